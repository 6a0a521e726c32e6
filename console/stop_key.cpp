/*
 * Carries a break or termination from signal handlers to ordinary code through flags: the Request
 * functions just store, and CheckUserBreak later turns what it finds into EndProgram.
 */
#include "console/stop_key.h"

#include <csignal>

#include "console/console.h"
#include "console/exit_chain.h"

namespace kivro {
namespace {
volatile std::sig_atomic_t breakPending = 0;
volatile std::sig_atomic_t terminationSignal = 0;
volatile std::sig_atomic_t endRequested = 0;
}  // namespace

void RequestUserBreak() noexcept {
  endRequested = 1;
  breakPending = 1;
}
void RequestTermination(int signalNumber) noexcept {
  endRequested = 1;
  terminationSignal = signalNumber;
}
bool UserBreakPending() noexcept { return breakPending != 0 || terminationSignal != 0; }
bool EndRequested() noexcept { return endRequested != 0; }

void ClearUserBreak() noexcept {
  breakPending = 0;
  terminationSignal = 0;
  endRequested = 0;
}

void CheckUserBreak() {
  if (ExitInProgress()) return;
  if (terminationSignal != 0) {
    // A termination is handled before a break; SIGTERM, 15 on Linux, gives 143.
    const int code = 128 + terminationSignal;
    breakPending = 0;
    terminationSignal = 0;
    EndProgram(code);
  }
  if (breakPending == 0) return;
  // Cleared before WriteText, because console output checks for breaks itself and would find this
  // one again.
  breakPending = 0;
  WriteText("^C");
  WriteLineEnd();
  EndProgram(255);
}

}  // namespace kivro
