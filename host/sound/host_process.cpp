#include "host/sound/host_process.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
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

namespace {
// The kernel's sched_attr (its first version); the C library has no wrapper.
struct SchedulingAttributes {
  std::uint32_t size = sizeof(SchedulingAttributes);
  std::uint32_t policy = SCHED_OTHER;
  std::uint64_t flags = 0;
  std::int32_t nice = 0;
  std::uint32_t priority = 0;
  std::uint64_t runtimeNs = 0;  // for SCHED_OTHER: the time slice asked for
  std::uint64_t deadlineNs = 0;
  std::uint64_t periodNs = 0;
};
}  // namespace

void AskForPromptWakeUps(std::int64_t sliceNs) {
  // Timers for this thread fire at their deadline, not up to 50 us after.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  // A short slice gives a waking thread an early deadline, so the scheduler
  // lets it run at once on a busy machine instead of after the running
  // task's slice. Allowed without privileges; the nice value is kept.
  SchedulingAttributes attributes;
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  if (errno == 0) attributes.nice = nice;
  attributes.runtimeNs = static_cast<std::uint64_t>(sliceNs);
  syscall(SYS_sched_setattr, 0, &attributes, 0U);
}

}  // namespace kivro
