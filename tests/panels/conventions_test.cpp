// Every panel operation puts the caller's cursor back; those that draw glyphs
// leave KanjiMode on, those that set a colour leave colour 15 behind.
#include <functional>
#include <ostream>
#include <string>

#include "panels/keyboard_panel.h"
#include "panels/text_panels.h"
#include "tests/panels/panel_fixture.h"

namespace kivro::test {
namespace {

// One of each kind, handed to every operation; each row uses just the one it is about.
struct Panels {
  KeyboardPanel keyboard;
  TelopPanel telop;
  TempoPanel tempo;
  InfoPanel info;
};

struct ConventionCase {
  const char* name;
  std::function<void(Panels&)> operation;
  // When true, colour 15 is expected afterwards in place of the caller's 4.
  bool leavesWhite;  // false: the caller's colour stays
  bool drawsGlyphs;  // switches KanjiMode off and on again; otherwise leaves it alone
  friend void PrintTo(const ConventionCase& row, std::ostream* out) { *out << row.name; }
};

class ConventionTest : public PanelTest, public ::testing::WithParamInterface<ConventionCase> {
 protected:
  // Draws all the panels first, so that the operations that update a panel find one set up. The
  // key pressed last gives ReleaseKey something to release.
  ConventionTest() {
    DrawKeyboardPanel(1, 1, 3, 5, "K", panels.keyboard);
    InitTelopPanel(1, 6, 38, 3, "T", panels.telop);
    InitTempoPanel(41, 6, 16, 3, "t", panels.tempo);
    DrawPanel(59, 1, 20, 6, 3, "I", panels.info);
    PressKey(2, panels.keyboard);
  }
  Panels panels;
};

TEST_P(ConventionTest, CursorKanjiModeAndColour) {
  // The left edge, the last cell of the screen and a place near the top. The panels are kept
  // between rounds, so an operation also runs on what its previous round left behind.
  for (const auto& [x, y] : {std::pair{1, 9}, std::pair{80, 25}, std::pair{35, 3}}) {
    SetCursor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    SetTextColor(4);
    // Off beforehand, so that an operation that switches it off and on again shows up as on, and
    // one that leaves it alone as off.
    KanjiMode = false;
    GetParam().operation(panels);
    EXPECT_EQ(CursorX(), x);
    EXPECT_EQ(CursorY(), y);
    EXPECT_EQ(console.Attributes().color, GetParam().leavesWhite ? 15 : 4);
    EXPECT_EQ(KanjiMode, GetParam().drawsGlyphs) << "the caller had it off";
    // Undoes the setting above, so that it does not outlast the round.
    KanjiMode = true;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Operations, ConventionTest,
    ::testing::Values(
        ConventionCase{"DrawPanel",
                       [](Panels& p) { DrawPanel(59, 1, 20, 6, 3, "I", p.info); }, true, true},
        ConventionCase{"DrawKeyboardPanel",
                       [](Panels& p) { DrawKeyboardPanel(1, 1, 3, 5, "K", p.keyboard); }, true,
                       true},
        ConventionCase{"PressKey", [](Panels& p) { PressKey(50, p.keyboard); }, true, true},
        ConventionCase{"ReleaseKey", [](Panels& p) { ReleaseKey(p.keyboard); }, true, true},
        ConventionCase{"InitTelopPanel",
                       [](Panels& p) { InitTelopPanel(1, 6, 38, 3, "T", p.telop); }, true, true},
        ConventionCase{"ShowTelop", [](Panels& p) { ShowTelop("$2Fx", p.telop); }, true, false},
        ConventionCase{"InitTempoPanel",
                       [](Panels& p) { InitTempoPanel(41, 6, 16, 3, "t", p.tempo); }, true, true},
        ConventionCase{"ShowTempo",
                       [](Panels& p) {
                         // Differs from LastTempo in every round, so the call is not a repeat of
                         // that value. The sum is an int, hence the cast.
                         ShowTempo(static_cast<std::uint16_t>(p.tempo.LastTempo + 1), p.tempo);
                       },
                       false, false},
        ConventionCase{"ShowInfoLine",
                       [](Panels& p) { ShowInfoLine(2, "info", p.info); }, false, false}),
    CaseName());
// clang-format on

}  // namespace
}  // namespace kivro::test
