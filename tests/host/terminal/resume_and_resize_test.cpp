// What a resume or a resize does to the terminal, as the calls it makes.

#include "host/terminal/resume_and_resize.h"

#include <gtest/gtest.h>

#include <string>

namespace kivro {
namespace {

// In the foreground as `foreground` says, until a stop makes it `afterStop`.
class RecordedTerminal : public ResumableTerminal {
 public:
  RecordedTerminal(bool foreground, bool afterStop)
      : foreground_(foreground), afterStop_(afterStop) {}
  bool InForeground() override { return foreground_; }
  // The foreground changes during the stop, as when a shell brings the job back, so an
  // InForeground() asked afterwards gives the new answer and one asked before gives the old.
  void StopUntilForeground() override {
    calls += "stop ";
    foreground_ = afterStop_;
  }
  void TakeBack() override { calls += "take "; }
  void RedrawAtSize() override { calls += "redraw "; }
  // Each call appends its word and a space, so one string comparison checks which calls came, how
  // often and in what order.
  std::string calls;

 private:
  bool foreground_;
  bool afterStop_;
};

TEST(ActOnResumeAndResize, TakesTheTerminalBackOnlyAsTheForegroundAndNotOnTheWayOut) {
  struct Case {
    const char* name;
    bool resumed, resized, ending, foreground, foregroundAfterStop;
    const char* calls;
  };
  // A resume in the background stops first and then depends on the foreground again: if it was
  // gained, "stop take redraw ", otherwise just "stop ", even with a resize pending. With `ending`
  // set, the same background resume neither stops nor takes the terminal, it only redraws.
  const Case cases[] = {
      {"nothing came", false, false, false, true, true, ""},
      {"resized", false, true, false, true, true, "redraw "},
      {"resized in the background", false, true, false, false, false, "redraw "},
      {"resumed in the foreground", true, false, false, true, true, "take redraw "},
      {"resumed and resized", true, true, false, true, true, "take redraw "},
      {"resumed in the background, then brought to the front", true, false, false, false, true,
       "stop take redraw "},
      {"resumed in the background and left there", true, true, false, false, false, "stop "},
      {"resumed on the way out", true, false, true, false, false, "redraw "},
  };
  for (const Case& test : cases) {
    RecordedTerminal terminal(test.foreground, test.foregroundAfterStop);
    ActOnResumeAndResize(test.resumed, test.resized, test.ending, terminal);
    EXPECT_EQ(terminal.calls, test.calls) << test.name;
  }
}

}  // namespace
}  // namespace kivro
