#pragma once
// A Standard MIDI File of a score's timeline: format 0, one track, 20160
// ticks a quarter (tick_position.h). Tempo changes are tempo events, each
// sounding note a note-on and a note-off at its exact ticks on channel 1
// with the square-wave lead (General MIDI program 81, "Lead 1 (square)"),
// rests are time, telop texts are lyric events in UTF-8. Pure.

#include <cstdint>
#include <string>
#include <string_view>

#include "export/score_timeline.h"

namespace kivro {

// Our note n is MIDI note n + 23: note 46, the A of octave 4, is MIDI 69.
inline constexpr int kMidiNoteOffset = 23;
// "Lead 1 (square)": program 81 in the General MIDI list, value 80 on the wire.
inline constexpr std::uint8_t kSquareLeadProgram = 80;
inline constexpr std::uint8_t kNoteVelocity = 100;

// The file's bytes. `title` (UTF-8) becomes the track name; the telop texts
// of `timeline` must be UTF-8 already.
std::string MidiFileBytes(const ScoreTimeline& timeline, std::string_view title);

// Microseconds per quarter note of an effective tempo and time base
// (1000 ms a second at the start values), rounded.
std::uint32_t MicrosecondsPerQuarter(std::int32_t tempo, std::int32_t timeBase);

}  // namespace kivro
