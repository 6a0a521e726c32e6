#include "player/playback_exit.h"

#include "console/console.h"
#include "player/score_buffer.h"

namespace kivro {

ExitHandler PreviousExitHandler = nullptr;

void RestoreOnExit() {
  ExitProc = PreviousExitHandler;
  // A user break can end the program while a note sounds; nothing may keep
  // sounding once the player is gone.
  ActiveSpeaker().Silence();
  ClearScreen();
  ReleaseScoreBuffer();
}

void InstallRestoreOnExit() {
  PreviousExitHandler = ExitProc;
  ExitProc = RestoreOnExit;
}

}  // namespace kivro
