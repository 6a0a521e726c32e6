#include "host/sound/host_process.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>

#include <linux/capability.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kivro {

SignalsBlocked::SignalsBlocked() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved_);
}

SignalsBlocked::~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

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
constexpr std::uint64_t kResetOnFork = 0x01;  // SCHED_FLAG_RESET_ON_FORK
constexpr int kCapSysNice = 23;               // CAP_SYS_NICE

bool SetAttributes(const SchedulingAttributes& attributes) {
  return syscall(SYS_sched_setattr, 0, &attributes, 0U) == 0;
}

// The scheduler for the calling thread.
class OwnThreadScheduler : public ThreadScheduler {
 public:
  bool SetRealTime(int priority) override {
    // Threads and programs started from it run at the ordinary policy.
    SchedulingAttributes attributes;
    attributes.policy = SCHED_FIFO;
    attributes.flags = kResetOnFork;
    attributes.priority = static_cast<std::uint32_t>(priority);
    return SetAttributes(attributes);
  }
  bool SetSlice(std::int64_t sliceNs) override {
    // A short slice gives a waking thread an early deadline, so the scheduler
    // lets it run at once on a busy machine instead of after the running
    // task's slice. Allowed without privileges; the nice value is kept.
    SchedulingAttributes attributes;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0) attributes.nice = nice;
    attributes.runtimeNs = static_cast<std::uint64_t>(sliceNs);
    return SetAttributes(attributes);
  }
};

bool HasEffectiveCapability(int capability) {
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
  if (syscall(SYS_capget, &header, data.data()) != 0) return false;
  const auto word = static_cast<std::size_t>(capability / 32);
  return ((data[word].effective >> (capability % 32)) & 1U) != 0;
}

// Unknown counts as not throttled: real time is then not asked for.
bool RealTimeThrottled() {
  std::FILE* file = std::fopen("/proc/sys/kernel/sched_rt_runtime_us", "re");
  if (file == nullptr) return false;
  long long runtimeUs = -1;
  const bool read = std::fscanf(file, "%lld", &runtimeUs) == 1;
  std::fclose(file);
  return read && runtimeUs >= 0;
}
}  // namespace

SchedulingLimits ReadSchedulingLimits() {
  SchedulingLimits limits;
  rlimit rtprio{};
  if (getrlimit(RLIMIT_RTPRIO, &rtprio) == 0) {
    limits.realTimePriorityLimit =
        rtprio.rlim_cur == RLIM_INFINITY ? 99 : static_cast<std::uint64_t>(rtprio.rlim_cur);
  }
  limits.maySetAnyPriority = HasEffectiveCapability(kCapSysNice);
  limits.realTimeThrottled = RealTimeThrottled();
  return limits;
}

PromptWakeUps::PromptWakeUps(const WakeUpWishes& wishes) {
  // Timers for this thread fire at their deadline, not up to 50 us after.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  static_assert(sizeof(SchedulingAttributes) <= sizeof(saved_));
  restore_ = syscall(SYS_sched_getattr, 0, saved_.data(),
                     static_cast<unsigned>(sizeof(SchedulingAttributes)), 0U) == 0;
  OwnThreadScheduler scheduler;
  granted_ = AskForWakeUps(PlanWakeUps(ReadSchedulingLimits(), wishes), scheduler);
}

PromptWakeUps::~PromptWakeUps() {
  if (!restore_ || (granted_.realTimePriority == 0 && granted_.sliceNs == 0)) return;
  SchedulingAttributes saved;
  std::memcpy(&saved, saved_.data(), sizeof saved);
  saved.size = sizeof saved;
  SetAttributes(saved);
}

}  // namespace kivro
