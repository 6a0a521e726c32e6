/*
 * Puts the player's global records back to their starting values, so that a run in the same
 * process inherits nothing from the last. Call it between runs: it drops the score file and
 * buffer. A new run-wide global needs its line here too.
 */
#include "web/session/fresh_run.h"

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "engine/player_state.h"
#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"
#include "player/playback.h"
#include "player/playback_exit.h"
#include "player/score_buffer.h"
#include "player/score_names.h"

namespace kivro::web {

void ResetRunWideRecords() {
  ExitProc = nullptr;
  PreviousExitHandler = nullptr;
  KanjiMode = true;
  ThePlayerState = PlayerState{};
  TheKeyboardPanel = KeyboardPanel{};
  TheTempoPanel = TempoPanel{};
  TheTelopPanel = TelopPanel{};
  TheInfoPanel = InfoPanel{};
  ScoreDir.clear();
  ScoreName.clear();
  ScoreExt.clear();
  ScoreBase.clear();
  ScoreFile.reset();
  FileFound = false;
  TheScoreBuffer.reset();
  LineCount = 0;
  ClearUserBreak();
}

}  // namespace kivro::web
