# The whole build under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer, for `make test-sanitize`:
#   cmake -S . -B build-sanitize -DKIVRO_SANITIZE=ON
# Every finding ends the process (-fno-sanitize-recover=all), so a report can
# never scroll past as a warning. Every test run by ctest gets the runtime
# options from sanitizer-options.cmake (read by ctest before it starts a
# test), and the processes a test starts inherit them.
option(KIVRO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(KIVRO_SANITIZE)
  if(KIVRO_FUZZ)
    message(FATAL_ERROR "KIVRO_SANITIZE and KIVRO_FUZZ are separate builds")
  endif()
  # float-cast-overflow is undefined behaviour that -fsanitize=undefined
  # leaves out in gcc; it guards the float-to-sample conversions.
  set(kivro_sanitizers -fsanitize=address,undefined,float-cast-overflow
    -fno-sanitize-recover=all)
  # The standard library's own checks (an index past a container's end, front()
  # of an empty one) catch what ASan cannot see inside a container's capacity.
  add_compile_options(${kivro_sanitizers} -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  # -O1 with line tables only: about half the compile time of -O2 -g, code fast
  # enough for the sound, reports that name file and line. No NDEBUG: the
  # asserts check here too.
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1")
  add_link_options(${kivro_sanitizers})

  # The exit code of a process that a sanitizer ended: none of the programs'
  # own (0, 1, error numbers, 128 + a signal, 255), so a test that accepts
  # exit code 1 (ESC) cannot mistake a report for it.
  set(KIVRO_SANITIZER_EXIT_CODE 86)
  set(KIVRO_SANITIZER_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp")
  configure_file("${PROJECT_SOURCE_DIR}/tests/sanitizers/sanitizer-options.cmake.in"
    "${CMAKE_BINARY_DIR}/sanitizer-options.cmake" @ONLY)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES
    "${CMAKE_BINARY_DIR}/sanitizer-options.cmake")
endif()
