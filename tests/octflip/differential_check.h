#pragma once
// Runs octflip's buffered run over scripted handles, with the input cut into
// reads of the given sizes, and says where it differs from ReferenceFlip.

#include <string>
#include <vector>

namespace kivro::octflip::testing {

// An empty string when the run wrote the reference output and exited 0;
// otherwise what went wrong. readSizes repeat over the input (0 counts as 1).
std::string DifferenceFromReference(const std::string& input,
                                    const std::vector<std::size_t>& readSizes, bool terminal);

}  // namespace kivro::octflip::testing
