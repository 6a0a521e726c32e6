#include "host/sound/host_process.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>

namespace kivro {

SignalsBlocked::SignalsBlocked() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved_);
}

SignalsBlocked::~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

std::int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool SleepUntilNs(std::int64_t deadlineNs) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(deadlineNs / 1'000'000'000);
  t.tv_nsec = static_cast<long>(deadlineNs % 1'000'000'000);
  for (;;) {
    const int rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
    if (rc == 0) return true;
    if (rc == EINTR) return false;
    if (rc != 0) return true;  // a bad deadline: do not spin
  }
}

}  // namespace kivro
