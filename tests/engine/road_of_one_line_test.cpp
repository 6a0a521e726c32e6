// One score line on its way through the engine to the speaker, the clock and
// the player's panels on screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/mml.h"
#include "engine/player_state.h"
#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"
#include "tests/engine/engine_trace.h"

namespace kivro {
namespace {

// Screen columns `from`..`to` of `row` as text.
std::string Row(const TextScreen& screen, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) {
    text += static_cast<char>(screen.At(column, row).byte);
  }
  return text;
}

TEST(RoadOfOneLine, Tempo150Eighth) {
  testing::EngineTrace trace;
  DrawKeyboardPanel(1, 1, 3, 5, "Kivrotal Keyboard Indicator", TheKeyboardPanel);
  InitTempoPanel(41, 6, 16, 3, "Tempo", TheTempoPanel);
  trace.Play("C");  // the score so far, at tempo 120
  trace.Clear();

  Cell keyWhileSounding;
  std::string tempoWhileSounding;
  trace.DuringDelay([&] {
    keyWhileSounding = trace.Screen().At(30, 3);
    tempoWhileSounding = Row(trace.Screen(), 7, 42, 57);
  });
  trace.Play("T150 L8 C");

  EXPECT_EQ(trace.Lines(),
            "PlaySound 49 8\n"
            "start 523\n"
            "PressKey 49\n"
            "ShowTempo 150\n"
            "delay 200\n"
            "stop\n"
            "ReleaseKey\n");
  EXPECT_EQ(keyWhileSounding.byte, 0x8E);
  EXPECT_EQ(keyWhileSounding.attributes.color, 5);
  EXPECT_EQ(tempoWhileSounding, "      150       ");
  const Cell keyAfter = trace.Screen().At(30, 3);
  EXPECT_EQ(keyAfter.byte, 0x8E);
  EXPECT_EQ(keyAfter.attributes.color, 15);
  EXPECT_EQ(TheKeyboardPanel.LastNote, 49);
  EXPECT_EQ(TheTempoPanel.LastTempo, 150);
}

// The interpreter as the player calls it: straight to the real PlaySound.
TEST(RoadOfOneLine, PlayMmlLineSoundsThroughPlaySound) {
  testing::EngineTrace trace;
  DrawKeyboardPanel(1, 1, 3, 5, "Kivrotal Keyboard Indicator", TheKeyboardPanel);
  InitTempoPanel(41, 6, 16, 3, "Tempo", TheTempoPanel);
  PlayMmlLine("T150 L8 C");
  EXPECT_EQ(trace.Lines(), "start 523\ndelay 200\nstop\n");
  EXPECT_EQ(Row(trace.Screen(), 7, 48, 50), "150");
  EXPECT_EQ(TheKeyboardPanel.LastNote, 49);
}

// While the panels are not drawn, the notes still reach them, which draw nothing.
TEST(RoadOfOneLine, PanelsNotDrawnStayBlank) {
  testing::EngineTrace trace;
  trace.Play("T150 C");
  EXPECT_EQ(trace.Only("PressKey") + trace.Only("ShowTempo"), "PressKey 49\nShowTempo 150\n");
  EXPECT_EQ(TheKeyboardPanel.LastNote, 49);
  EXPECT_EQ(TheTempoPanel.LastTempo, 0);
  EXPECT_EQ(Row(trace.Screen(), 3, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Row(trace.Screen(), 7, 1, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace kivro
