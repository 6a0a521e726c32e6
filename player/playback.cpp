/*
 * Drives the run from stored lines to panels and sound. LoadAndPlayScore fills TheScoreBuffer
 * first, SetUpScreen then draws the panels that playback writes into, and PlayScore walks the
 * buffer, sending each line to the telop row or to the MML engine. The order is fixed: PlayScore
 * dereferences TheScoreBuffer, which is null until LoadScore has taken it.
 */
#include "player/playback.h"

#include "console/console.h"
#include "console/exit_chain.h"
#include "engine/mml.h"
#include "engine/player_state.h"
#include "panels/keyboard_panel.h"
#include "player/player.h"
#include "player/score_buffer.h"
#include "player/score_line_kind.h"
#include "player/score_loader.h"
#include "player/screen_layout.h"

namespace kivro {

TelopPanel TheTelopPanel;
InfoPanel TheInfoPanel;

namespace {
constexpr std::uint16_t kWhite = 15;
constexpr std::uint16_t kSetUpPauseMs = 1000;
constexpr std::uint16_t kFinishedPauseMs = 500;

void ShowInfo(std::uint16_t row, std::string_view text) {
  ShowInfoLine(row, Text(text), TheInfoPanel);
}
}  // namespace

void SetUpScreen() {
  using namespace layout;
  ClearScreen();
  SetTextColor(kWhite);
  SetCursor(kParkX, kParkY);
  DrawKeyboardPanel(kKeyboardX, kKeyboardY, kPanelColor, kKeyColor, Text(kKeyboardTitle),
                    TheKeyboardPanel);
  InitTelopPanel(kTelopX, kTelopY, kTelopWidth, kPanelColor, Text(kTelopTitle), TheTelopPanel);
  InitTempoPanel(kTempoX, kTempoY, kTempoWidth, kPanelColor, Text(kTempoTitle), TheTempoPanel);
  DrawPanel(kInfoX, kInfoY, kInfoWidth, kInfoHeight, kPanelColor, Text(kInfoTitle), TheInfoPanel);
  ShowInfo(1, kInfoRow1);
  ShowInfo(2, kInfoRow2);
  ShowInfo(3, kInfoRow3);
  ShowInfo(4, kInfoRow4);
  ThePlayerState.AbortEnabled = true;
  DelayMs(kSetUpPauseMs);
  ShowInfo(kInfoStatusRow, kPlayingText);
}

void PlayScore() {
  for (std::int16_t k = 0; k < LineCount; ++k) {
    // Slots count from 1 in the headers but from 0 here: with LineCount 3, k takes 0, 1 and 2.
    const std::string_view line = TheScoreBuffer->Lines[static_cast<std::size_t>(k)].View();
    if (KindOfScoreLine(line) == ScoreLineKind::Telop) {
      ShowTelop(Text(TelopTextOf(line)), TheTelopPanel);
    } else {
      // StoreLines drops comments, so what arrives here is MML, empty lines included.
      PlayMmlLine(Text(line));
    }
  }
  ShowInfo(layout::kInfoStatusRow, layout::kFinishedText);
  DelayMs(kFinishedPauseMs);
}

void LoadAndPlayScore() {
  LoadScore();
  SetUpScreen();
  PlayScore();
  EndProgram(0);
}

}  // namespace kivro
