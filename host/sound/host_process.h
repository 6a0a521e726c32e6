#pragma once
// Small RAII helpers for talking to the audio library from a terminal
// program: its threads must not take the signals meant for the player
// thread.

#include <csignal>
#include <cstdint>

#include "host/sound/audio_stream.h"

namespace kivro {

// Blocks every signal in the calling thread for its lifetime, so that threads
// started meanwhile (the audio library's) inherit the blocked mask and
// signals keep going to the player thread, interrupting its waits.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_{};
};

// CLOCK_MONOTONIC in nanoseconds.
std::int64_t MonotonicNs();
// Sleeps until CLOCK_MONOTONIC reaches `deadlineNs` (absolute, no drift from
// repeated sleeps). Returns early, false, when a signal interrupts it.
bool SleepUntilNs(std::int64_t deadlineNs);

// For the calling thread: timers without slack, and a short scheduler slice
// of `sliceNs` (0.1 to 100 ms), so that on a busy machine it runs as soon as
// it wakes. Best effort: a kernel that does not offer it changes nothing.
void AskForPromptWakeUps(std::int64_t sliceNs);

// The speaker's clock: CLOCK_MONOTONIC, sleeping to absolute deadlines.
class SystemWaitClock : public WaitClock {
 public:
  std::int64_t NowNs() override { return MonotonicNs(); }
  void SleepUntilNs(std::int64_t deadlineNs) override { kivro::SleepUntilNs(deadlineNs); }
};

}  // namespace kivro
