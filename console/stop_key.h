#pragma once
// The STOP key (Ctrl-C on the host) and termination signals. The host's
// signal handlers only record them; the console acts on them at its next
// output, or while ReadKey or DelayMs waits.

namespace kivro {

// Records a user break. Async-signal-safe.
void RequestUserBreak() noexcept;
// Records a termination signal (SIGTERM, SIGHUP): the program ends through the
// exit handlers with exit code 128 + `signalNumber`. Async-signal-safe.
void RequestTermination(int signalNumber) noexcept;
bool UserBreakPending() noexcept;
// True from the first recorded break or termination on, also once it was
// acted on: the program is on its way out, so the host waits for nothing
// (a terminal nobody reads) longer than it must. Async-signal-safe.
bool EndRequested() noexcept;
// Forgets breaks and terminations, pending or acted on (a fresh start in
// tests).
void ClearUserBreak() noexcept;

// With a user break pending: writes "^C" and a line end, then ends the program
// with exit code 255. With a termination pending: ends the program with its
// code. Does nothing while the exit handlers run.
void CheckUserBreak();

}  // namespace kivro
