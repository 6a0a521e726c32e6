#pragma once
// When a lost stream is tried again: the first attempt at once, then every
// `steadyDelayNs` for `steadyAttempts`, then backing off to `longestDelayNs`;
// an attempt not ready by `attemptNs` is abandoned, and after `attempts`
// failures the sound stays off for good. An attempt under way is looked at
// every `pollNs`, so a server that answers is taken up at once. Pure: the
// speaker drives it from its playback loop.

#include <cstdint>

namespace kivro {

struct ReconnectOptions {
  std::int64_t steadyDelayNs = 250'000'000;
  int steadyAttempts = 16;  // a server's restart takes a few seconds
  std::int64_t longestDelayNs = 1'000'000'000;
  std::int64_t attemptNs = 1'000'000'000;
  std::int64_t pollNs = 10'000'000;
  // About two minutes of trying.
  int attempts = 128;
};

// At open, a server whose queue of connections is full (many players
// starting at once) refuses as one that is not there does: a refused
// connection is tried three times more, 50, 100 and 200 ms later.
constexpr ReconnectOptions RefusedAtOpen() {
  ReconnectOptions options;
  options.steadyDelayNs = 50'000'000;
  options.steadyAttempts = 1;
  options.longestDelayNs = 200'000'000;
  options.attempts = 4;
  return options;
}

class ReconnectPolicy {
 public:
  explicit ReconnectPolicy(ReconnectOptions options = {}) : options_(options) {}

  // The stream was lost: a new series of attempts begins.
  void Lost(std::int64_t nowNs);
  // Whether to begin an attempt now.
  bool Due(std::int64_t nowNs) const;
  void Began(std::int64_t nowNs);
  // Whether the attempt under way has run past its deadline.
  bool Overdue(std::int64_t nowNs) const;
  // The attempt failed or was abandoned: the next one after the back-off.
  void Failed(std::int64_t nowNs);
  void Succeeded();
  // Nothing more is tried (the sound was silenced).
  void Stop() { Succeeded(); }

  bool Attempting() const { return attempting_; }
  bool GaveUp() const { return trying_ && failures_ >= options_.attempts; }
  // When to look next, from `nowNs` (to begin an attempt or to see how one
  // stands), or never when nothing is tried.
  std::int64_t NextNs(std::int64_t nowNs) const;

 private:
  std::int64_t DelayAfter(int failures) const;

  ReconnectOptions options_;
  bool trying_ = false;
  bool attempting_ = false;
  int failures_ = 0;
  std::int64_t nextNs_ = 0;  // the next attempt, or the deadline of the one under way
};

}  // namespace kivro
