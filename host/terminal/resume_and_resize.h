#pragma once
// What the console does when it learns that the program went on after a
// stop or that the terminal was resized. Going on, and not on its way out,
// it takes the terminal back (raw mode and the screen), but only as the
// foreground job: sent on in the background it first waits stopped until the
// shell gives it the terminal, and if it still is not the foreground the
// terminal is left alone until the next resume. A stopped program that is
// ended leaves the terminal to the shell. A resume or resize then draws the
// whole screen at the terminal's size. Pure: the calls are the caller's.

namespace kivro {

class ResumableTerminal {
 public:
  virtual ~ResumableTerminal() = default;
  virtual bool InForeground() = 0;
  virtual void StopUntilForeground() = 0;
  // Raw mode and the screen again.
  virtual void TakeBack() = 0;
  // The terminal's size read again and the whole screen drawn.
  virtual void RedrawAtSize() = 0;
};

void ActOnResumeAndResize(bool resumed, bool resized, bool ending, ResumableTerminal& terminal);

}  // namespace kivro
