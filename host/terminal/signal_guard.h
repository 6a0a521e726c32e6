#pragma once
// The console's signal handlers. They only record: Ctrl-C (SIGINT) a user
// break, SIGTERM and SIGHUP a termination, SIGWINCH a resize, SIGCONT a
// resume; the console acts on these at its next output or wake. A signal that
// another thread (an audio thread) catches is passed on to the thread that
// made the guard, so its sleeps and waits are cut short.
//
// Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGQUIT) give the
// terminal back with async-signal-safe calls only (the emergency restore
// text and the saved terminal modes), then end the process by the signal's
// default action.

#include <termios.h>

#include <string_view>

namespace kivro {

class SignalGuard {
 public:
  // Installs the handlers; the destructor puts the former ones back.
  SignalGuard();
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
};

// True once after each SIGWINCH.
bool TakeResizeRequest() noexcept;
// True once after each SIGCONT.
bool TakeResumeRequest() noexcept;

// What a crash writes to terminal `fd` (at most 120 bytes) before it puts
// `modes` back (null: leave the modes).
void ArmEmergencyRestore(int fd, std::string_view text, const termios* modes) noexcept;
void DisarmEmergencyRestore() noexcept;

}  // namespace kivro
