/*
 * Unwinds to RunProgram by a thrown ProgramEnd, then runs the handler chain and hands a fatal
 * report to the caller last. The two file-level variables let code inside a handler see that the
 * end is under way and with which code.
 */
#include "console/exit_chain.h"

#include "errors/runtime_error.h"

namespace kivro {

ExitHandler ExitProc = nullptr;

namespace {
bool exitInProgress = false;
int endingExitCode = 0;

void RunExitHandlers() {
  exitInProgress = true;
  while (ExitProc != nullptr) {
    const ExitHandler handler = ExitProc;
    ExitProc = nullptr;  // a handler that forgets to put its predecessor back ends the chain
    try {
      handler();
    } catch (const ProgramEnd&) {
      // An end requested while ending changes nothing.
    }
  }
  exitInProgress = false;
}
}  // namespace

void EndProgram(int exitCode) { throw ProgramEnd{.exitCode = exitCode}; }

void RaiseFatalError(int errorNumber, std::uint32_t place) {
  throw ProgramEnd{.exitCode = errorNumber & 0xFF, .errorNumber = errorNumber, .errorPlace = place};
}

bool ExitInProgress() { return exitInProgress; }
int EndingExitCode() { return endingExitCode; }

int RunProgram(const std::function<void()>& body,
               const std::function<void(std::string_view)>& writeReport) {
  ProgramEnd end;
  try {
    body();
  } catch (const ProgramEnd& ended) {
    end = ended;
  }
  // Set before the handlers run, since they may read it through EndingExitCode. An exception of
  // another type leaves RunProgram before this point, with no handler run.
  endingExitCode = end.exitCode;
  RunExitHandlers();
  if (end.errorNumber != 0) writeReport(FormatFatalReport(end.errorNumber, end.errorPlace));
  return end.exitCode;
}

}  // namespace kivro
