# Each library sees the headers of its own folder and of the libraries it
# links, and nothing else: a folder is exposed through an include tree of its
# own under build/include, so including a folder that a library does not link
# fails to compile. There is no include path for the whole source tree.
#
#   kivro_library_headers(TARGET FOLDER)   FOLDER relative to the source root
function(kivro_library_headers target folder)
  string(REPLACE "/" "_" tree "${folder}")
  set(root "${CMAKE_BINARY_DIR}/include/${tree}")
  if(NOT EXISTS "${root}/${folder}")
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
