/*
 * Plays the input as a script of short reads, runs the filter over it and compares what was stored
 * with the reference. The exit code is looked at first, then the output, then the size of each
 * write, and the first mismatch is returned as text.
 */
#include "tests/octflip/differential_check.h"

#include <algorithm>

#include "octflip/filter_run.h"
#include "tests/octflip/fake_std_handles.h"
#include "tests/octflip/reference_flip.h"

namespace kivro::octflip::testing {

std::string DifferenceFromReference(const std::string& input,
                                    const std::vector<std::size_t>& readSizes, bool terminal) {
  FakeStdHandles handles;
  handles.terminal = terminal;
  std::size_t position = 0;
  for (std::size_t i = 0; position < input.size(); ++i) {
    // A size of 0 is raised to 1 so that the loop always moves on. Sizes 3 and 0 over five bytes
    // give reads of 3, 1 and 1, the last one cut by substr.
    const std::size_t size =
        readSizes.empty() ? 128 : std::max<std::size_t>(1, readSizes[i % readSizes.size()]);
    handles.reads.push_back({input.substr(position, size)});
    position += size;
  }
  const int exitCode = RunFilter(handles);
  const std::string expected = ReferenceFlip(input);
  if (exitCode != 0) return "exit code " + std::to_string(exitCode);
  if (handles.stored != expected) return "output differs from the reference";
  for (const auto& call : handles.writeCalls) {
    if (call.size() > 128) return "a write of more than 128 bytes";
    if (terminal && call.size() > 1 && call != "\r\n")
      return "a terminal write of more than one byte";
  }
  return {};
}

}  // namespace kivro::octflip::testing
