// libFuzzer target: any bytes as score lines (split at LF) played one after
// another, each from the state the lines before it left: octave, default
// length, tempo, the last note's length and marks. Besides the device rules
// (see CheckingDevices) it checks after every line that no tone sounds, that
// the default length and the tempo never became 0, and that the interpreter
// left the transposition, time base and offsets alone.
//
// And that a line end changes nothing the notes would not: lines that each
// end in a blank (and hold no ";") play, from the same state, exactly what
// their concatenation plays as one line, up to the 255 bytes a line keeps,
// and leave the same state behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"
#include "engine/mml.h"
#include "engine/player_state.h"
#include "tests/engine/checked_engine.h"

namespace {

using kivro::test::Require;

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t end = bytes.find('\n'); end != std::string_view::npos;
       end = bytes.find('\n', start)) {
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(bytes.substr(start));
  return lines;
}

// A line whose end can be joined to the next one without changing what it
// plays: it ends in a blank, which ends every note's length digits, and no
// ";" cuts it short.
bool EndsLikeABlank(std::string_view line) {
  return (line.empty() || line.back() == ' ') && line.find(';') == std::string_view::npos;
}

void PlayAndCheck(std::string_view line, kivro::test::CheckingDevices& devices) {
  using kivro::ThePlayerState;
  kivro::PlayMmlLine(std::string(line));
  const kivro::PlayerState& s = ThePlayerState;
  Require(!devices.Sounding(), "a tone left sounding at the end of a line");
  Require(s.DefaultLength != 0, "the default length became 0");
  Require(s.Tempo != 0, "the tempo became 0");
  Require(s.Transpose == 0 && s.TempoOffset == 0 && s.TimeBaseOffset == 0 && s.TimeBase == 1000,
          "a score line changed the transposition, time base or offsets");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kivro;
  test::CheckedEngine engine;
  test::CheckingDevices& devices = engine.Devices();

  const std::vector<std::string_view> lines =
      SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<std::uint32_t>& calls = devices.Calls();
  for (std::size_t first = 0; first < lines.size();) {
    // The run of lines [first, end) that can be joined into one.
    std::size_t end = first + 1;
    std::size_t joinedLength = lines[first].size();
    while (end < lines.size() && EndsLikeABlank(lines[end - 1]) &&
           joinedLength + lines[end].size() <= kMaxTextLength) {
      joinedLength += lines[end].size();
      ++end;
    }
    const PlayerState before = ThePlayerState;
    const std::size_t mark = calls.size();
    for (std::size_t k = first; k < end; ++k) PlayAndCheck(lines[k], devices);
    if (end - first > 1) {
      const PlayerState after = ThePlayerState;
      const std::vector<std::uint32_t> apart(calls.begin() + static_cast<std::ptrdiff_t>(mark),
                                             calls.end());
      calls.resize(mark);
      std::string joined;
      for (std::size_t k = first; k < end; ++k) joined += lines[k];
      ThePlayerState = before;
      PlayAndCheck(joined, devices);
      Require(ThePlayerState == after, "joined lines leave another state than the lines apart");
      Require(std::equal(apart.begin(), apart.end(),
                         calls.begin() + static_cast<std::ptrdiff_t>(mark), calls.end()),
              "joined lines play otherwise than the lines apart");
    }
    first = end;
  }
  return 0;
}
