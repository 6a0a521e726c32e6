#include "tests/support/run_wide_guard.h"

#include <cstdint>
#include <utility>

#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "engine/player_state.h"
#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"
#include "player/dos_system.h"
#include "player/playback.h"
#include "player/playback_exit.h"
#include "player/score_buffer.h"
#include "player/score_names.h"

namespace kivro::test {

struct RunWideGuard::Records {
  ExitHandler exitProc = nullptr;
  ExitHandler previousExitHandler = nullptr;
  bool kanjiMode = true;
  PlayerState playerState;
  KeyboardPanel keyboardPanel;
  TempoPanel tempoPanel;
  TelopPanel telopPanel;
  InfoPanel infoPanel;
  Text scoreDir, scoreName, scoreExt, scoreBase;
  std::unique_ptr<DosFile> scoreFile;
  bool fileFound = false;
  std::unique_ptr<ScoreBuffer> scoreBuffer;
  std::int16_t lineCount = 0;

  // Exchanges every record with the program's own.
  static void Swap(Records& records) {
    using std::swap;
    swap(records.exitProc, ExitProc);
    swap(records.previousExitHandler, PreviousExitHandler);
    swap(records.kanjiMode, KanjiMode);
    swap(records.playerState, ThePlayerState);
    swap(records.keyboardPanel, TheKeyboardPanel);
    swap(records.tempoPanel, TheTempoPanel);
    swap(records.telopPanel, TheTelopPanel);
    swap(records.infoPanel, TheInfoPanel);
    swap(records.scoreDir, ScoreDir);
    swap(records.scoreName, ScoreName);
    swap(records.scoreExt, ScoreExt);
    swap(records.scoreBase, ScoreBase);
    swap(records.scoreFile, ScoreFile);
    swap(records.fileFound, FileFound);
    swap(records.scoreBuffer, TheScoreBuffer);
    swap(records.lineCount, LineCount);
  }
};

// The records are swapped with a fresh set: the run's go into the snapshot,
// and coming back swaps them out again. A pending break or termination
// cannot be read back, so none is left on either side.
RunWideGuard::RunWideGuard() : saved_(std::make_unique<Records>()) {
  Records::Swap(*saved_);
  ClearUserBreak();
  binding_ = std::make_unique<ConsoleBinding>(console_, keyboard_, speaker_, clock_);
}

RunWideGuard::~RunWideGuard() {
  binding_.reset();
  ClearUserBreak();
  Records::Swap(*saved_);
}

}  // namespace kivro::test
