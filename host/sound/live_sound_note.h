#pragma once
// What the user is shown while the sound is lost and when it is back, outside
// the emulated screen: the terminal's title, or a line of the plain log.
// Pure.

#include <cstdint>
#include <string>

#include "host/sound/sound_loss.h"

namespace kivro {

struct LiveSoundNote {
  std::string title;     // "kivro: no sound since 0:03.4 (REASON)"
  std::int64_t atMs;     // the playback time it is about
  std::string logWords;  // "lost: REASON", or "back, silent since 0:03.4"
};

// The note for `loss` as it stands: lost, or back once it has `backMs`.
LiveSoundNote LiveNoteOf(const SoundLoss& loss);

}  // namespace kivro
