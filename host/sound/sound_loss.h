#pragma once
// A sound lost in the middle of playback, as the user is told of it at the
// end: "sound lost at 0:12.3: the sound server went away: ...", or with its
// return "sound lost at 0:12.3, back at 0:14.0: ...".

#include <cstdint>
#include <optional>
#include <string>

namespace kivro {

// The playback time being heard when the sound was lost (from the first
// speaker call, the opening pause included), why it was lost, and the
// playback time at which it was heard again.
struct SoundLoss {
  std::int64_t scoreMs = 0;
  std::string reason;
  std::optional<std::int64_t> backMs;
};

// Minutes, seconds and the tenth reached: 12345 ms is "0:12.3", 3723000 ms
// "62:03.0".
std::string ScoreTimeText(std::int64_t ms);

// "sound lost at M:SS.T: REASON", or "sound lost at M:SS.T, back at M:SS.T:
// REASON".
std::string SoundLostText(const SoundLoss& loss);

}  // namespace kivro
