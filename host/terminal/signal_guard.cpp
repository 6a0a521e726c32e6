#include "host/terminal/signal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

#include "console/stop_key.h"

namespace kivro {
namespace {

// CAN first: it ends an escape sequence that a write cut short left open.
constexpr char kCancel = '\x18';

volatile std::sig_atomic_t resizePending = 0;
volatile std::sig_atomic_t resumePending = 0;
volatile std::sig_atomic_t givenBack = 0;

struct EmergencyRestore {
  volatile std::sig_atomic_t armed = 0;
  int fd = -1;
  std::array<char, 121> text{};
  std::size_t length = 0;
  bool haveModes = false;
  termios modes{};
} emergency;

std::array<struct sigaction, NSIG> former{};
std::array<bool, NSIG> installed{};

bool IsFault(int signalNumber) {
  switch (signalNumber) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
    case SIGABRT: return true;
    default: return false;
  }
}

bool InForeground(int fd) {
  const pid_t foreground = tcgetpgrp(fd);  // -1 for a terminal that is not the controlling one
  return foreground <= 0 || foreground == getpgrp();
}

// Only while the program owns the terminal (is in its foreground): stopped
// and sent to the background, it has given the terminal back already, and
// the terminal is now the shell's.
void GiveTerminalBack() {
  if (emergency.armed == 0) return;
  const int fd = emergency.fd;
  if (!InForeground(fd)) return;
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (emergency.length > 0) {
    [[maybe_unused]] const ssize_t once = write(fd, emergency.text.data(), emergency.length);
  }
  if (emergency.haveModes) tcsetattr(fd, TCSANOW, &emergency.modes);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags);
}

void Record(int signalNumber) {
  const int savedErrno = errno;
  switch (signalNumber) {
    case SIGINT: RequestUserBreak(); break;
    case SIGTERM:
    case SIGHUP: RequestTermination(signalNumber); break;
    case SIGWINCH: resizePending = 1; break;
    case SIGCONT: resumePending = 1; break;
    default: break;
  }
  errno = savedErrno;
}

// Stops the process by `signalNumber`'s default action (a process group that
// no shell looks after is not stopped), with the handler put back after.
void StopByDefault(int signalNumber) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction ours {};
  sigaction(signalNumber, &byDefault, &ours);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signalNumber);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &just, &before);
  raise(signalNumber);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(signalNumber, &ours, nullptr);
}

void Stop(int signalNumber) {
  const int savedErrno = errno;
  if (emergency.armed != 0) {
    GiveTerminalBack();
    givenBack = 1;
  }
  StopByDefault(signalNumber);
  resumePending = 1;
  errno = savedErrno;
}

// The disposition found before the guard comes back first, so a handler that
// was there (a sanitizer's, a debugger's) still reports. A fault the system
// raised happens again when the handler returns, now with its own context
// (a core dump shows where it was); a signal that was sent is sent again.
void End(int signalNumber, siginfo_t* info, void* /*context*/) {
  GiveTerminalBack();
  emergency.armed = 0;
  const struct sigaction& before = former[static_cast<std::size_t>(signalNumber)];
  const bool hadHandler = (before.sa_flags & SA_SIGINFO) != 0 ||
                          (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, hadHandler ? &before : &byDefault, nullptr);
  const bool systemFault =
      info != nullptr && info->si_code > 0 && IsFault(signalNumber) && signalNumber != SIGABRT;
  if (systemFault) return;
  raise(signalNumber);
}

}  // namespace

SignalAnswer AnswerTo(int signalNumber) noexcept {
  switch (signalNumber) {
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
    case SIGWINCH:
    case SIGCONT: return SignalAnswer::Record;
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU: return SignalAnswer::GiveBackAndStop;
    case SIGQUIT:
    case SIGUSR1:
    case SIGUSR2:
    case SIGALRM:
    case SIGPIPE:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGVTALRM:
    case SIGPROF:
    case SIGIO:
    case SIGPWR:
#ifdef SIGSTKFLT
    case SIGSTKFLT:
#endif
      return SignalAnswer::GiveBackAndEnd;
    default: break;
  }
  if (IsFault(signalNumber)) return SignalAnswer::GiveBackAndEnd;
  if (signalNumber >= SIGRTMIN && signalNumber <= SIGRTMAX) return SignalAnswer::GiveBackAndEnd;
  return SignalAnswer::Leave;  // SIGKILL, SIGSTOP, SIGCHLD, SIGURG, the C library's own
}

bool KeepsInheritedIgnore(int signalNumber) noexcept {
  return !IsFault(signalNumber) && signalNumber != SIGWINCH && signalNumber != SIGCONT;
}

SignalGuard::SignalGuard() {
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    const SignalAnswer answer = AnswerTo(signalNumber);
    const auto slot = static_cast<std::size_t>(signalNumber);
    installed[slot] = false;
    if (answer == SignalAnswer::Leave) continue;
    if (sigaction(signalNumber, nullptr, &former[slot]) != 0) continue;
    if (former[slot].sa_handler == SIG_IGN && KeepsInheritedIgnore(signalNumber)) continue;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // No SA_RESTART anywhere: a wait in poll() or a sleep returns so the
    // console can act. The terminal's own stop signals wait while a handler
    // gives the terminal back, which then works from the background too.
    sigaddset(&action.sa_mask, SIGTTOU);
    sigaddset(&action.sa_mask, SIGTTIN);
    switch (answer) {
      case SignalAnswer::Record: action.sa_handler = Record; break;
      case SignalAnswer::GiveBackAndStop: action.sa_handler = Stop; break;
      default:
        action.sa_sigaction = End;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        break;
    }
    installed[slot] = sigaction(signalNumber, &action, nullptr) == 0;
  }
}

SignalGuard::~SignalGuard() {
  for (int signalNumber = NSIG - 1; signalNumber >= 1; --signalNumber) {
    const auto slot = static_cast<std::size_t>(signalNumber);
    if (installed[slot]) sigaction(signalNumber, &former[slot], nullptr);
    installed[slot] = false;
  }
}

bool TakeResizeRequest() noexcept {
  if (resizePending == 0) return false;
  resizePending = 0;
  return true;
}

bool TakeResumeRequest() noexcept {
  if (resumePending == 0) return false;
  resumePending = 0;
  return true;
}

void ArmEmergencyRestore(int fd, std::string_view text, const termios* modes) noexcept {
  emergency.armed = 0;
  emergency.fd = fd;
  emergency.length = 0;
  if (!text.empty()) {
    emergency.text[0] = kCancel;
    const std::size_t length = std::min(text.size(), emergency.text.size() - 1);
    std::copy_n(text.data(), length, emergency.text.data() + 1);
    emergency.length = length + 1;
  }
  emergency.haveModes = modes != nullptr;
  if (modes != nullptr) emergency.modes = *modes;
  emergency.armed = 1;
}

void DisarmEmergencyRestore() noexcept { emergency.armed = 0; }

bool TerminalGivenBack() noexcept { return givenBack != 0; }
void TerminalTakenBack() noexcept { givenBack = 0; }
bool InForegroundOf(int fd) noexcept { return InForeground(fd); }
void StopUntilForeground() noexcept { StopByDefault(SIGTTOU); }

}  // namespace kivro
