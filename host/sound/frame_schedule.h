#pragma once
// The speaker's schedule: milliseconds waited since playback started,
// turned into stream frames in one place. Positions come from the running
// total, so rounding never accumulates (44.1 frames a millisecond stay exact
// over any score). Pure arithmetic.

#include <cstdint>

namespace kivro {

class FrameSchedule {
 public:
  // `rate` in frames per second.
  explicit FrameSchedule(int rate) : rate_(rate) {}

  // Playback starts: schedule time 0 is stream frame `frame`.
  void Start(std::int64_t frame) {
    origin_ = frame;
    elapsedMs_ = 0;
  }
  void Advance(std::uint32_t ms) { elapsedMs_ += ms; }
  // The frame of the present schedule time (rounded to the nearest frame).
  std::int64_t Now() const { return origin_ + FramesOf(elapsedMs_); }

 private:
  std::int64_t FramesOf(std::uint64_t ms) const {
    return static_cast<std::int64_t>((ms * static_cast<std::uint64_t>(rate_) + 500) / 1000);
  }

  int rate_;
  std::int64_t origin_ = 0;
  std::uint64_t elapsedMs_ = 0;
};

}  // namespace kivro
