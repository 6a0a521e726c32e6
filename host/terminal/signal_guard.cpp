#include "host/terminal/signal_guard.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

#include "console/stop_key.h"

namespace kivro {
namespace {

constexpr std::array kRecordedSignals{SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGQUIT};

volatile std::sig_atomic_t resizePending = 0;
volatile std::sig_atomic_t resumePending = 0;
pthread_t ownerThread;

struct EmergencyRestore {
  volatile std::sig_atomic_t armed = 0;
  int fd = -1;
  std::array<char, 120> text{};
  std::size_t length = 0;
  bool haveModes = false;
  termios modes{};
} emergency;

std::array<struct sigaction, kRecordedSignals.size()> formerRecorded{};
std::array<struct sigaction, kCrashSignals.size()> formerCrash{};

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
  if (!pthread_equal(pthread_self(), ownerThread)) pthread_kill(ownerThread, signalNumber);
  errno = savedErrno;
}

void Crash(int signalNumber) {
  if (emergency.armed) {
    if (emergency.length > 0) {
      [[maybe_unused]] const ssize_t ignored =
          write(emergency.fd, emergency.text.data(), emergency.length);
    }
    if (emergency.haveModes) tcsetattr(emergency.fd, TCSANOW, &emergency.modes);
    emergency.armed = 0;
  }
  raise(signalNumber);  // the handler was reset to the default on entry
}

template <std::size_t N>
void Install(const std::array<int, N>& signals, void (*handler)(int), int flags,
             std::array<struct sigaction, N>& former) {
  for (std::size_t i = 0; i < N; ++i) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signals[i], &action, &former[i]);
  }
}

template <std::size_t N>
void Uninstall(const std::array<int, N>& signals, const std::array<struct sigaction, N>& former) {
  for (std::size_t i = 0; i < N; ++i) sigaction(signals[i], &former[i], nullptr);
}

}  // namespace

SignalGuard::SignalGuard() {
  ownerThread = pthread_self();
  // No SA_RESTART: a wait in poll() or a sleep returns so the console can act.
  Install(kRecordedSignals, Record, 0, formerRecorded);
  Install(kCrashSignals, Crash, SA_RESETHAND | SA_NODEFER, formerCrash);
}

SignalGuard::~SignalGuard() {
  Uninstall(kCrashSignals, formerCrash);
  Uninstall(kRecordedSignals, formerRecorded);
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
  emergency.length = std::min(text.size(), emergency.text.size());
  std::copy_n(text.data(), emergency.length, emergency.text.data());
  emergency.haveModes = modes != nullptr;
  if (modes != nullptr) emergency.modes = *modes;
  emergency.armed = 1;
}

void DisarmEmergencyRestore() noexcept { emergency.armed = 0; }

}  // namespace kivro
