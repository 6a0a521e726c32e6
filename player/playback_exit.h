#pragma once
// The player's exit handler, installed once the score is loaded.

#include "console/exit_chain.h"

namespace kivro {

// The first handler of the chain when RestoreOnExit was installed.
extern ExitHandler PreviousExitHandler;

// Puts PreviousExitHandler back first (so the console's own shutdown still
// runs after it), silences the speaker, clears the screen and releases the
// ScoreBuffer.
void RestoreOnExit();

// PreviousExitHandler := ExitProc; RestoreOnExit becomes the first handler.
void InstallRestoreOnExit();

}  // namespace kivro
