#pragma once
// The console's signal handlers; every signal whose default action would
// end or stop the program is answered.
//
// - Recorded only: Ctrl-C (SIGINT) a user break, SIGTERM and SIGHUP a
//   termination, SIGWINCH a resize, SIGCONT a resume; the console acts on
//   these at its next output or wake (the signal cuts its sleeps and waits
//   short).
// - Stops (SIGTSTP, SIGTTIN, SIGTTOU): the terminal is given back (the
//   emergency restore text and the saved modes), the program stops by the
//   signal's default action, and when it goes on a resume is recorded, so
//   the console takes the terminal back and redraws it.
// - Every other signal that would end the program (the crashes SIGSEGV,
//   SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGTRAP, SIGSYS; SIGQUIT; SIGUSR1,
//   SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
//   SIGPWR, SIGSTKFLT and the real-time signals): the terminal is given
//   back, then the signal goes where it went before the guard: the process
//   ends by its default action, so its status shows the signal, or a
//   handler that was there (a sanitizer's) gets it. A fault the system
//   raised is not sent again but happens again, with its own context.
//
// A signal that whoever started the program ignored (SIGHUP under nohup,
// SIGINT and SIGQUIT of a background job) stays ignored; only the faults,
// which the system delivers even when ignored, are always caught. The
// handlers use async-signal-safe calls only, and the terminal writes in them
// never wait (a terminal nobody reads cannot hold the program).

#include <termios.h>

#include <string_view>

namespace kivro {

enum class SignalAnswer {
  Leave,            // not handled (its default does not end the program, or cannot be caught)
  Record,           // recorded for the console
  GiveBackAndStop,  // terminal given back, stopped, taken back on going on
  GiveBackAndEnd,   // terminal given back, ended by the signal
};

// How the guard answers `signalNumber` (any number; Leave outside 1..SIGRTMAX).
SignalAnswer AnswerTo(int signalNumber) noexcept;
// Whether a signal found ignored at start is left ignored.
bool KeepsInheritedIgnore(int signalNumber) noexcept;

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
// True once after each SIGCONT (and after each stop the guard made).
bool TakeResumeRequest() noexcept;

// What a signal that gives the terminal back writes to terminal `fd` (at
// most 120 bytes) before it puts `modes` back (null: leave the modes).
void ArmEmergencyRestore(int fd, std::string_view text, const termios* modes) noexcept;
void DisarmEmergencyRestore() noexcept;

// True from a stop that gave the terminal back until TerminalTakenBack.
bool TerminalGivenBack() noexcept;
void TerminalTakenBack() noexcept;
// Whether this process group is the foreground of terminal `fd` (true for a
// terminal that is not the controlling one).
bool InForegroundOf(int fd) noexcept;
// Stops as a background job that touches the terminal is stopped (SIGTTOU's
// default action, whatever the program was given), until it goes on.
void StopUntilForeground() noexcept;

}  // namespace kivro
