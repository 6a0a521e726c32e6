/*
 * Orders the steps after a resume or resize: foreground first, then take-back, then redraw.
 */
#include "host/terminal/resume_and_resize.h"

namespace kivro {

void ActOnResumeAndResize(bool resumed, bool resized, bool ending, ResumableTerminal& terminal) {
  if (resumed && !ending) {
    if (!terminal.InForeground()) terminal.StopUntilForeground();
    // Leaving here also skips the redraw for a resize.
    if (!terminal.InForeground()) return;
    terminal.TakeBack();
  }
  if (resized || resumed) terminal.RedrawAtSize();
}

}  // namespace kivro
