#pragma once
// The rules for the server's timing answers: how often one is asked for,
// when an unanswered one means a frozen server, and how an answer is dated
// on CLOCK_MONOTONIC. Pure: the stream asks and reads the clocks.

#include <cstdint>

#include "host/sound/stream_clock_filter.h"

namespace kivro {

struct TimingAskOptions {
  // One ask at most this often.
  std::int64_t intervalNs = 500'000'000;
  // While the stream's clock stands: its return is seen this soon.
  std::int64_t standingIntervalNs = 100'000'000;
  // An ask unanswered this long means the server is frozen: longer than
  // the write-ahead with room for a loaded server's late answers, so a
  // stall the written sound covers is never taken for a loss.
  std::int64_t frozenNs = 600'000'000;
};

class TimingAsks {
 public:
  explicit TimingAsks(TimingAskOptions options = {}) : options_(options) {}

  // Whether to ask now: none awaited, and the last answer old enough.
  bool Due(std::int64_t nowNs, bool standing = false) const {
    const std::int64_t interval = standing ? options_.standingIntervalNs : options_.intervalNs;
    return !awaited_ && nowNs - answeredNs_ > interval;
  }
  void Asked(std::int64_t nowNs) {
    askedNs_ = nowNs;
    awaited_ = true;
  }
  void Answered(std::int64_t nowNs) {
    answeredNs_ = nowNs;
    awaited_ = false;
    ever_ = true;
  }
  bool Awaited() const { return awaited_; }
  bool EverAnswered() const { return ever_; }
  // The server is frozen, since the ask it never answered.
  bool Frozen(std::int64_t nowNs) const { return awaited_ && nowNs - askedNs_ > options_.frozenNs; }
  std::int64_t AskedNs() const { return askedNs_; }
  // Changes with every answer.
  std::int64_t LastAnswerNs() const { return answeredNs_; }

 private:
  TimingAskOptions options_;
  std::int64_t askedNs_ = 0;
  std::int64_t answeredNs_ = 0;
  bool awaited_ = false;
  bool ever_ = false;
};

// A timing answer as the server gives it, with our two clocks read side by
// side (the wall clock first) when it arrived.
struct ServerTiming {
  std::int64_t serverWallNs = 0;  // the server's own date, by the wall clock
  std::int64_t readIndexBytes = 0;
  std::int64_t sinkUsec = 0;
  std::int64_t transportUsec = 0;
  std::int64_t wallNowNs = 0;
  std::int64_t monotonicNowNs = 0;
};

// The answer for the clock filter, dated by the server's date taken to
// CLOCK_MONOTONIC: a hold-up between our two reads can only make it look
// late, which the filter allows for.
TimingAnswer DatedAnswer(const ServerTiming& timing, std::int64_t askedNs, int bytesPerFrame);

}  // namespace kivro
