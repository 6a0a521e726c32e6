#pragma once
// The screen set-up and the playback of the stored score. LoadAndPlayScore
// (player/player.h) is loading followed by these two.

#include "panels/text_panels.h"

namespace kivro {

// The driver's own panels, one for the whole run.
extern TelopPanel TheTelopPanel;
extern InfoPanel TheInfoPanel;

// Clears the screen and draws the four panels with the information texts,
// parks the cursor at column 1, row 9, sets AbortEnabled, waits one second
// and shows the playing text.
void SetUpScreen();

// Plays slots 1..LineCount in order: telop lines go to ShowTelop (without
// their two marker bytes), every other line to PlayMmlLine. Then the
// finished text and half a second's wait.
void PlayScore();

}  // namespace kivro
