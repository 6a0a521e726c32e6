/*
 * Owns the engine's global state and panels; InitEngine prepares all three, while ResetPlayerState
 * leaves the panels alone.
 */
#include "engine/player_state.h"

namespace kivro {

PlayerState ThePlayerState;
KeyboardPanel TheKeyboardPanel;
TempoPanel TheTempoPanel;

void InitEngine() {
  ThePlayerState.AbortEnabled = false;
  DeactivatePanel(TheKeyboardPanel);
  DeactivatePanel(TheTempoPanel);
  ResetPlayerState();
}

void ResetPlayerState() {
  // Fields not set here, such as NoteLength and the saved defaults, are rewritten by the
  // interpreter before it reads them.
  PlayerState& s = ThePlayerState;
  s.TimeBase = 1000;
  s.Tempo = 120;
  s.TempoOffset = 0;
  s.Transpose = 0;
  s.TimeBaseOffset = 0;
  s.NoteNumber = 0;
  s.Octave = 5;
  s.Accidental = 0;
  s.DefaultLength = 4;
  s.DefaultDotted = false;
  s.DefaultTriplet = false;
}

}  // namespace kivro
