#pragma once
// What a score does when it plays, with the time of everything: each note and
// rest, each telop and the speaker and clock calls as the player makes them.
// Times are milliseconds of playback (the player's own waits, summed) and
// MIDI ticks (the exact musical position, tick_position.h).

#include <cstdint>
#include <string>
#include <vector>

#include "console/devices.h"

namespace kivro {

// A note or rest that took its time (one PlaySound that waited).
struct TimedNote {
  std::int64_t startMs = 0;
  std::int32_t ms = 0;      // as waited: 0 for a very short note
  std::int16_t note = 0;    // after Transpose; 0 for a rest
  std::int16_t length = 0;  // the length number, with its marks
  bool dotted = false;
  bool triplet = false;
  std::uint16_t hz = 0;          // the tone; 0 when none sounds (a rest, or outside 1..96)
  std::int32_t tempo = 0;        // the effective tempo in force
  std::int32_t timeBase = 1000;  // the effective time base in force
  std::int64_t startTick = 0;
  std::int64_t endTick = 0;

  bool Sounds() const { return hz != 0 && ms > 0; }
};

struct TimedTelop {
  std::int64_t atMs = 0;
  std::int64_t atTick = 0;
  std::string text;          // the text shown (prefix removed); CP932, then UTF-8
  std::uint16_t color = 15;  // console colour of the text
  std::uint8_t flags = 0;    // the attribute bits of its "$" prefix (panels/telop_prefix.h)
};

// A new effective tempo from this point on (the first note's tempo, and each change).
struct TimedTempo {
  std::int64_t atMs = 0;
  std::int64_t atTick = 0;
  std::int32_t tempo = 120;
  std::int32_t timeBase = 1000;
};

// One call of the speaker or the clock, in the order the player made it.
struct SpeakerCall {
  enum class Kind : std::uint8_t { Start, Stop, Wait };
  Kind kind = Kind::Wait;
  std::uint16_t value = 0;  // Hz for Start, milliseconds for Wait
};

struct ScoreTimeline {
  std::vector<TimedNote> notes;
  std::vector<TimedTelop> telops;
  std::vector<TimedTempo> tempos;
  std::vector<SpeakerCall> speakerCalls;
  std::int64_t pauseMs = 0;  // the pause before the first note, when kept
  std::int64_t endMs = 0;    // the end of the last note or rest
  std::int64_t endTick = 0;
  bool cutAt700Lines = false;  // the file had more lines than the player stores
};

// At least the frames at `rate` that `calls`' waits make (each wait rounds up
// once): the size a sound file of them is chosen by.
std::int64_t FramesBound(const std::vector<SpeakerCall>& calls, int rate);

// Makes `calls` again, in order, on `speaker` and `clock`.
void ReplaySpeakerCalls(const std::vector<SpeakerCall>& calls, Speaker& speaker, Clock& clock);

}  // namespace kivro
