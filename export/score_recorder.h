#pragma once
// Plays a score through the player's loading rules and the real engine in
// virtual time, and records its timeline. Waits take no time, so a score of
// any length is recorded in milliseconds.

#include <string>
#include <vector>

#include "console/text.h"
#include "export/score_timeline.h"
#include "player/dos_system.h"

namespace kivro {

struct RecordedScore {
  enum class Outcome { Recorded, NotFound, ReadFailed };
  Outcome outcome = Outcome::Recorded;
  std::string failure;  // the player's fatal-error report when reading failed
  ScoreTimeline timeline;
};

// Finds `scoreWord` (a command-line word as Shift-JIS) by the player's rules
// on `dos`, loads it as the player does and plays every stored line. With
// `keepPause` the player's one-second pause before the first note is part of
// the timeline. Uses the process-wide console and engine state, like the
// player; leaves nothing bound or loaded afterwards.
RecordedScore RecordScore(const Text& scoreWord, DosSystem& dos, bool keepPause);

}  // namespace kivro
