#pragma once
// The MML engine's global state and start-up. The engine owns the player's
// keyboard and tempo panels: the driver draws them, the engine updates them.

#include <cstdint>

#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"

namespace kivro {

struct PlayerState {
  std::int16_t Transpose = 0;       // semitones added to every note number
  std::int16_t TempoOffset = 0;     // added to Tempo
  std::int16_t TimeBaseOffset = 0;  // added to TimeBase
  bool AbortEnabled = false;        // while true, ESC ends the program
  std::uint16_t TimeBase = 1000;    // milliseconds per second in the duration formula
  std::uint16_t Tempo = 120;        // quarter notes per minute
  std::int16_t NoteNumber = 0;      // the note handed to PlaySound; 0 for a rest
  std::int16_t Octave = 5;
  std::int16_t Semitone = 0;    // 1..12, of the last note letter
  std::int16_t Accidental = 0;  // -1, 0 or +1
  std::int16_t NoteLength = 0;  // length digits after the last note or rest; 0 for none
  std::int16_t DefaultLength = 4;
  std::int16_t SavedDefaultLength = 0;
  bool NoteDotted = false;
  bool NoteTriplet = false;
  bool DefaultDotted = false;
  bool DefaultTriplet = false;
  bool SavedDefaultDotted = false;
  bool SavedDefaultTriplet = false;

  friend bool operator==(const PlayerState&, const PlayerState&) = default;
};

// The one instance of each, for the whole run.
extern PlayerState ThePlayerState;
extern KeyboardPanel TheKeyboardPanel;
extern TempoPanel TheTempoPanel;

// AbortEnabled := false, both panels inactive, ResetPlayerState.
void InitEngine();
// The start values of every field that has one, except AbortEnabled.
void ResetPlayerState();

}  // namespace kivro
