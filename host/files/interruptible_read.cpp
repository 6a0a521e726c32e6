#include "host/files/interruptible_read.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/exit_chain.h"
#include "console/stop_key.h"

namespace kivro {

namespace {

// A request the console would act on now (none while the exit handlers run).
bool RequestPending() { return UserBreakPending() && !ExitInProgress(); }

// Every signal but those a fault raises in this very thread.
sigset_t AsynchronousSignals() {
  sigset_t signals;
  sigfillset(&signals);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
    sigdelset(&signals, fault);
  return signals;
}

// Returns once `fd` has input (or an end, or an error for read to report),
// or a request is pending. Signals are held off between the check and the
// wait, and ppoll lets them in atomically, so none slips in between.
void WaitForInput(int fd) {
  const sigset_t held = AsynchronousSignals();
  sigset_t former;
  pthread_sigmask(SIG_BLOCK, &held, &former);
  while (!RequestPending()) {
    pollfd input{.fd = fd, .events = POLLIN, .revents = 0};
    if (ppoll(&input, 1, nullptr, &former) >= 0 || errno != EINTR) break;
  }
  pthread_sigmask(SIG_SETMASK, &former, nullptr);
}

}  // namespace

ssize_t ReadUnlessInterrupted(int fd, void* into, std::size_t size) {
  while (true) {
    // An endless file (/dev/zero) never waits: it stops here, at its next piece.
    CheckUserBreak();
    WaitForInput(fd);
    if (RequestPending()) continue;
    const ssize_t count = ::read(fd, into, size);
    if (count >= 0) return count;
    // EAGAIN: another reader took the input that woke the wait.
    if (errno != EINTR && errno != EAGAIN) return -1;
  }
}

}  // namespace kivro
