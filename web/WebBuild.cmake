# The browser build, included by the top-level CMakeLists.txt under
# emscripten. Exceptions must be on: the program's end unwinds to the top.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_subdirectory(errors)
add_subdirectory(console)
add_subdirectory(panels)
add_subdirectory(engine)
add_subdirectory(player)
add_subdirectory(export EXCLUDE_FROM_ALL)
# Only what the web host links is built: no shell (`*_os`) library is.
add_subdirectory(host EXCLUDE_FROM_ALL)
set(KIVRO_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_subdirectory(web)
