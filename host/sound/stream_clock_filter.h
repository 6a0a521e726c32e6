#pragma once
// Dates a playback stream by the server's least delayed timing answers.
//
// An answer says: the server had taken in frames up to `readFrame`, and the
// sink still held `sinkDelayNs` of them, at `datedNs`. Its thread can be held
// up between taking the position and dating the answer, so an answer can only
// make the stream look late, never early: the date of frame 0 an answer gives
// is the truth or later. Over a window of recent answers the earliest such
// date is the best. An old answer's date is made later by the most a sink may
// drift in the time since, so it stays an upper bound of the truth, and the
// window is then just how long one prompt answer is trusted.
//
// A stream that runs ahead of the estimate is followed at once (an answer
// cannot look early). One that falls behind it is followed as soon as an
// answer proves it: dated even at the moment it was asked (the earliest the
// server can have taken its position), it puts frame 0 later than the
// estimate. Otherwise, once the window has passed over the old answers.
//
// Times are CLOCK_MONOTONIC ns; pure, so that it runs in virtual time.

#include <cstdint>
#include <deque>
#include <optional>

namespace kivro {

struct TimingAnswer {
  std::int64_t askedNs = 0;     // just before the request went out
  std::int64_t answeredNs = 0;  // when the answer reached us
  std::int64_t datedNs = 0;     // the server's own date of its answer
  std::int64_t readFrame = 0;
  std::int64_t sinkDelayNs = 0;
};

struct StreamClockOptions {
  std::int64_t windowNs = 4'000'000'000;
  // The most a sink's clock is taken to drift from CLOCK_MONOTONIC.
  std::int64_t driftPpm = 100;
  // How far behind the estimate an answer must prove the stream before the
  // old answers are dropped.
  std::int64_t fallBehindNs = 1'000'000;
};

class StreamClockFilter {
 public:
  explicit StreamClockFilter(int rate, StreamClockOptions options = {});

  void Add(const TimingAnswer& answer);
  // The frame heard at `nowNs`; nullopt before the first answer.
  std::optional<std::int64_t> HeardFrameAt(std::int64_t nowNs) const;

 private:
  struct Dated {
    std::int64_t answeredNs;
    std::int64_t originNs;  // by the server's date of the answer
  };
  std::int64_t FrameNs(std::int64_t frames) const;
  std::int64_t AgedOrigin(const Dated& dated, std::int64_t nowNs) const;
  void Estimate(std::int64_t nowNs);

  int rate_;
  StreamClockOptions options_;
  std::deque<Dated> window_;
  std::optional<std::int64_t> originNs_;
};

}  // namespace kivro
