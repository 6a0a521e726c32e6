#include "console/stop_key.h"

#include <csignal>

#include "console/console.h"
#include "console/exit_chain.h"

namespace kivro {
namespace {
volatile std::sig_atomic_t breakPending = 0;
}

void RequestUserBreak() noexcept { breakPending = 1; }
bool UserBreakPending() noexcept { return breakPending != 0; }
void ClearUserBreak() noexcept { breakPending = 0; }

void CheckUserBreak() {
  if (breakPending == 0 || ExitInProgress()) return;
  breakPending = 0;
  WriteText("^C");
  WriteLineEnd();
  EndProgram(255);
}

}  // namespace kivro
