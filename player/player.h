#pragma once
// The player driver: start-up and score file resolution, then loading and
// the playback sequence.

#include <vector>

#include "console/text.h"
#include "player/dos_system.h"

namespace kivro {

// The whole driver, after InitConsole and InitEngine: StartPlayer, then
// LoadAndPlayScore. Ends the program (EndProgram) or returns at the end.
void RunPlayer(const std::vector<Text>& words, DosSystem& dos);

// Tests the command line (`words`, Shift-JIS), sets the name parts and opens
// the score file; ends the program after the usage banner (0) or the
// not-found message (1).
void StartPlayer(const std::vector<Text>& words, DosSystem& dos);

// Loads the open score file into the ScoreBuffer, sets up the screen and
// plays every stored line; ends the program with exit code 0 at the end.
void LoadAndPlayScore();

}  // namespace kivro
