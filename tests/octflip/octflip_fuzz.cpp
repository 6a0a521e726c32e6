// libFuzzer target: the first four bytes choose the read sizes and whether the
// output is a terminal, the rest is the input; the run must agree with the
// reference and exit 0.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/octflip/differential_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::vector<std::size_t> readSizes{data[0] % 128u + 1, data[1] % 128u + 1,
                                           data[2] % 128u + 1};
  const bool terminal = (data[3] & 1) != 0;
  const std::string input(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::string difference =
      kivro::octflip::testing::DifferenceFromReference(input, readSizes, terminal);
  if (!difference.empty()) {
    std::fprintf(stderr, "%s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
