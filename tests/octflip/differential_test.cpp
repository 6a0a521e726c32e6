// Random inputs, rich in the bytes that matter, cut into reads of random
// sizes: the buffered run agrees with the whole-string reference.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/octflip/differential_check.h"

namespace kivro::octflip::testing {
namespace {

TEST(OctflipDifferential, AgreesWithTheReferenceOnRandomInputsAndReadSizes) {
  std::mt19937 random(20240601);  // fixed: a failure can be repeated
  const std::string alphabet = "<<>>;;\r\r\n\nab\x1a\x83\xff ";
  for (int round = 0; round < 3000; ++round) {
    std::string input(std::uniform_int_distribution<std::size_t>(0, 600)(random), ' ');
    // The end-of-text mark is kept rare so that most inputs run to the end.
    for (char& byte : input) {
      byte = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
      if (byte == '\x1a' && random() % 8 != 0) byte = 'c';
    }
    std::vector<std::size_t> readSizes(4);
    for (auto& size : readSizes) size = std::uniform_int_distribution<std::size_t>(1, 128)(random);
    const bool terminal = round % 4 == 0;
    const std::string difference = DifferenceFromReference(input, readSizes, terminal);
    ASSERT_EQ(difference, "") << "round " << round << ", terminal " << terminal;
  }
}

}  // namespace
}  // namespace kivro::octflip::testing
