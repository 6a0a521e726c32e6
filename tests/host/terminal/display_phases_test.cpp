// The display phases without a terminal: which view the console's output
// goes to before, while and after the screen is taken; and the undo stack
// that ends them.

#include "host/terminal/display_phases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/emulated_console.h"
#include "host/terminal/undo_stack.h"

namespace kivro {
namespace {

class DisplayPhasesTest : public testing::Test {
 protected:
  DisplayPhasesTest() { console.SetListener(&display); }
  // The output since the last call.
  std::string Taken() { return std::exchange(output, {}); }

  std::string output;
  CellGlyphs glyphs;
  DisplayPhases display{glyphs, TeletypeStyle::Terminal, ColorDepth::Ansi16,
                        [this](std::string_view bytes) { output += bytes; }};
  EmulatedConsole console;
};

TEST_F(DisplayPhasesTest, ClearScreenEndsALineUntilTheScreenIsOffered) {
  console.WriteText("usage", false);
  console.ClearScreen();
  EXPECT_EQ(Taken(), "usage\r\n");
  EXPECT_FALSE(display.FullScreen());
  EXPECT_EQ(display.EmergencyText(), "");
}

TEST_F(DisplayPhasesTest, OfferedScreenIsTakenByTheNextClearAndGivenBackAtTheEnd) {
  int taken = 0;
  display.OfferScreen([&] { ++taken; });
  console.WriteText("line", false);
  EXPECT_EQ(Taken(), "line");
  console.ClearScreen();
  EXPECT_TRUE(display.FullScreen());
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(display.EmergencyText(), DisplayPhases::kGiveScreenBack);
  EXPECT_EQ(Taken().rfind(std::string(DisplayPhases::kTakeScreen) + "\x1b[0;40m\x1b[2J", 0), 0u);
  console.ClearScreen();
  EXPECT_EQ(taken, 1);  // taken once
  Taken();

  display.End();
  EXPECT_FALSE(display.FullScreen());
  EXPECT_EQ(Taken(), DisplayPhases::kGiveScreenBack);  // no line end: the alternate screen had it
  console.ClearScreen();
  EXPECT_FALSE(display.FullScreen());
  console.WriteText("after", false);
  EXPECT_EQ(Taken(), "\r\nafter");  // "line" is still open on the terminal's own screen
}

TEST_F(DisplayPhasesTest, EndWithoutTheScreenEndsTheLastLine) {
  display.OfferScreen({});
  console.WriteText("abc", false);
  display.End();
  EXPECT_EQ(Taken(), "abc\r\n");
  console.ClearScreen();
  EXPECT_FALSE(display.FullScreen());
}

TEST(UndoStack, UnwindsLastInFirstOutEachOnce) {
  std::vector<int> order;
  {
    UndoStack undo;
    undo.Push([&] { order.push_back(1); });
    undo.Push([&] { order.push_back(2); });
    undo.Push([&] { order.push_back(3); });
    undo.Unwind();
    undo.Unwind();
    undo.Push([&] { order.push_back(4); });
  }
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 4}));
}

TEST(UndoStack, AnUndoThatUnwindsAgainFindsOnlyTheRest) {
  std::vector<int> order;
  UndoStack undo;
  undo.Push([&] { order.push_back(1); });
  undo.Push([&] {
    order.push_back(2);
    undo.Unwind();
  });
  undo.Unwind();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace kivro
