#pragma once
// The player thread's wake-ups on a busy machine, asked for without
// privileges and at the ordinary policy (never real time: the client must
// not outrank the sound server's threads). Timer slack of 1 ns ends a sleep
// at its deadline rather than up to 50 us after it; a short scheduler slice
// lets the kernel run the thread as soon as it wakes instead of after a
// running compiler's slice. Under two compiler loops per core they took
// the keys' p95 from +3.4 to +2.2 ms and the latest key from up to +18 to
// +8 ms (docs/measurements/audio-log.md). What is refused is done without;
// both are put back at the end. Made and ended on the same thread.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kivro {

constexpr unsigned long kPlayerTimerSlackNs = 1;
constexpr std::int64_t kPlayerSliceNs = 100'000;

class PromptWakeUps {
 public:
  PromptWakeUps();
  ~PromptWakeUps();
  PromptWakeUps(const PromptWakeUps&) = delete;
  PromptWakeUps& operator=(const PromptWakeUps&) = delete;

 private:
  int savedSlack_ = -1;                // -1: unknown, left as it is
  std::array<std::byte, 64> saved_{};  // the thread's sched_attr before
  bool sliceSet_ = false;
};

}  // namespace kivro
