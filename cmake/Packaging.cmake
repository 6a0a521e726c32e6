# What `cmake --install` puts where, and the Debian package `cpack -G DEB`
# makes of it: the programs, every man page in man/ (gzipped, as Debian
# keeps them), the documentation with the licence and Debian's copyright
# file, the demo scores and the bash completion of score files. A program
# added elsewhere installs itself with
# install(TARGETS ... RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}).
include(GNUInstallDirs)
# Installing and packaging take what is built; they never build the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS kivro octflip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB kivro_man_pages CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/man/*.1")
set(kivro_gzipped_pages "")
foreach(page IN LISTS kivro_man_pages)
  get_filename_component(name "${page}" NAME)
  set(gzipped "${CMAKE_BINARY_DIR}/man/${name}.gz")
  add_custom_command(OUTPUT "${gzipped}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/man"
    COMMAND gzip -9 -n -c "${page}" > "${gzipped}"
    DEPENDS "${page}" VERBATIM)
  list(APPEND kivro_gzipped_pages "${gzipped}")
endforeach()
add_custom_target(kivro_man_pages ALL DEPENDS ${kivro_gzipped_pages})
install(FILES ${kivro_gzipped_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

file(GLOB kivro_docs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/docs/*.md")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" ${kivro_docs}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian's machine-readable copyright file, its licence text taken from
# LICENSE: the paragraphs indented by one space, a blank line written " .".
# Expat is Debian's name for this MIT licence.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" kivro_license)
string(FIND "${kivro_license}" "Permission is hereby granted" kivro_terms_start)
string(SUBSTRING "${kivro_license}" ${kivro_terms_start} -1 kivro_terms)
string(STRIP "${kivro_terms}" kivro_terms)
string(REPLACE "\n\n" "\n.\n" kivro_terms "${kivro_terms}")
string(REPLACE "\n" "\n " kivro_terms "${kivro_terms}")
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/copyright" @ONLY CONTENT
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kivro

Files: *
Copyright: 2026 the kivro authors
License: Expat

License: Expat
 @kivro_terms@
")
install(FILES "${CMAKE_BINARY_DIR}/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})

file(GLOB kivro_examples CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/examples/*.mml")
install(FILES ${kivro_examples} DESTINATION ${CMAKE_INSTALL_DATADIR}/kivro/examples)

install(FILES "${PROJECT_SOURCE_DIR}/scripts/completion/kivro.bash"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kivro)

set(CPACK_PACKAGE_NAME kivro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_CONTACT "kivro maintainers <kivro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for MML scores of the NEC PC-9801 era")
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "kivro plays MML (music macro language) scores of the NEC PC-9801 era on a"
  "UTF-8 terminal: a keyboard panel that lights each key, a telop row for"
  "lyrics, the tempo and an information box, and the notes as one square-wave"
  "voice through the sound system. octflip exchanges the octave signs of a"
  "score, and kivro-export turns a score into a sound file, a MIDI file, a"
  "piano-roll picture or an event list, timed as kivro plays it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are what the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pulseaudio | pipewire-pulse, bash-completion")
include(CPack)
