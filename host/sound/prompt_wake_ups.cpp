/*
 * The constructor records the calling thread's timer slack and scheduling attributes before
 * replacing them, and the destructor writes the records back. The two settings are handled
 * independently, so one can be refused while the other still takes effect.
 */
#include "host/sound/prompt_wake_ups.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kivro {
namespace {

// The kernel's sched_attr (its first version); the C library has no wrapper.
struct SchedulingAttributes {
  std::uint32_t size = sizeof(SchedulingAttributes);
  std::uint32_t policy = SCHED_OTHER;
  std::uint64_t flags = 0;
  std::int32_t nice = 0;
  std::uint32_t priority = 0;
  std::uint64_t runtimeNs = 0;  // for SCHED_OTHER: the slice asked for
  std::uint64_t deadlineNs = 0;
  std::uint64_t periodNs = 0;
};

bool SetAttributes(const SchedulingAttributes& attributes) {
  return syscall(SYS_sched_setattr, 0, &attributes, 0U) == 0;
}

}  // namespace

PromptWakeUps::PromptWakeUps() {
  savedSlack_ = prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
  prctl(PR_SET_TIMERSLACK, kPlayerTimerSlackNs, 0UL, 0UL, 0UL);

  // The fields add up to 48 bytes, which fit the 64 that the header reserves without knowing this
  // struct.
  static_assert(sizeof(SchedulingAttributes) <= sizeof(saved_));
  SchedulingAttributes before;
  if (syscall(SYS_sched_getattr, 0, &before, static_cast<unsigned>(sizeof before), 0U) != 0 ||
      before.policy != SCHED_OTHER)
    return;  // a policy chosen by whoever started us is theirs
  std::memcpy(saved_.data(), &before, sizeof before);
  SchedulingAttributes wanted;
  // -1 is also a valid nice value, so only errno, cleared first, tells a failure apart.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  wanted.nice = errno == 0 ? nice : before.nice;
  wanted.runtimeNs = static_cast<std::uint64_t>(kPlayerSliceNs);
  sliceSet_ = SetAttributes(wanted);
}

PromptWakeUps::~PromptWakeUps() {
  // Set only after saved_ was filled and the new slice accepted.
  if (sliceSet_) {
    SchedulingAttributes saved;
    std::memcpy(&saved, saved_.data(), sizeof saved);
    saved.size = sizeof saved;
    SetAttributes(saved);
  }
  // Passing 0 would select the thread's default slack, and -1 marks a failed read.
  if (savedSlack_ > 0)
    prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(savedSlack_), 0UL, 0UL, 0UL);
}

}  // namespace kivro
