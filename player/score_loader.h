#pragma once
// Loading: the open ScoreFile into the ScoreBuffer.

namespace kivro {

// Takes the ScoreBuffer, writes the loading message at the cursor, stores
// every telop and MML line of ScoreFile in file order (the first 80 bytes of
// each; comments dropped) up to 700 lines, writes the too-long message when
// text is left after the 700th, closes ScoreFile and installs RestoreOnExit.
// A failed read or close, or no memory for the buffer, ends the program with
// the fatal-error report of its error number, before RestoreOnExit is
// installed (so the screen stays as it is).
void LoadScore();

}  // namespace kivro
