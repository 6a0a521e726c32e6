# libFuzzer targets for every parser of outside bytes. They need clang:
#   make fuzz                      (configures build-fuzz with clang++ and runs them)
#   cmake -DCMAKE_CXX_COMPILER=clang++ -DKIVRO_FUZZ=ON ...
# With KIVRO_FUZZ the whole build is instrumented, so the fuzzers see the
# coverage of the libraries they call.
option(KIVRO_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(KIVRO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KIVRO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Undefined behaviour ends a run at its first report, as a crash does.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # Every target, for `make fuzz`: cmake --build build-fuzz --target fuzzers
  add_custom_target(fuzzers)
endif()

# kivro_add_fuzzer(NAME SOURCES src... LIBRARIES lib...)
# Without KIVRO_FUZZ each target is built as NAME_replay instead, and when it
# has seeds in tests/fuzz_seeds/NAME/ the test fuzz_replay.NAME runs it once
# on each: the ordinary build compiles every target with its warnings and
# replays the inputs (reproducers of faults found before among them).
function(kivro_add_fuzzer name)
  cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT KIVRO_FUZZ)
    add_executable(${name}_replay ${FUZZ_SOURCES}
                   "${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp")
    target_link_libraries(${name}_replay PRIVATE ${FUZZ_LIBRARIES})
    set(seeds "${PROJECT_SOURCE_DIR}/tests/fuzz_seeds/${name}")
    if(IS_DIRECTORY "${seeds}")
      add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay "${seeds}")
    endif()
    return()
  endif()
  add_executable(${name} ${FUZZ_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBRARIES})
  add_dependencies(fuzzers ${name})
endfunction()
