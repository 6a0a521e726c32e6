#pragma once
// The STOP key (Ctrl-C on the host). The host's signal handler only records
// the break; the console notices it at its next output, or while ReadKey or
// DelayMs waits.

namespace kivro {

// Records a user break. Async-signal-safe.
void RequestUserBreak() noexcept;
bool UserBreakPending() noexcept;
// Forgets a pending break (a fresh start in tests).
void ClearUserBreak() noexcept;

// With a break pending: writes "^C" and a line end, then ends the program with
// exit code 255. Does nothing while the exit handlers run.
void CheckUserBreak();

}  // namespace kivro
