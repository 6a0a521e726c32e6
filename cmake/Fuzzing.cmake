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
function(kivro_add_fuzzer name)
  if(NOT KIVRO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${FUZZ_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBRARIES})
  add_dependencies(fuzzers ${name})
endfunction()
