#pragma once
// What the screen needs of the sound: where the speaker's schedule stands
// (the stream frame a change made now belongs to), when a frame is heard, and
// a way to be woken during the sound's waits. Times are CLOCK_MONOTONIC ns.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace kivro {

class AudioTimeline {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
  // Shows what is due at `nowNs`; returns when it must run next (kNever: not
  // before the next change).
  using Presenter = std::function<std::int64_t(std::int64_t nowNs)>;

  virtual ~AudioTimeline() = default;
  // The frame of the schedule's present position; nullopt while no sound
  // runs (no device, or playback not yet started): a change then shows at once.
  virtual std::optional<std::int64_t> ScheduleFrame() const = 0;
  // When `frame` is heard, as the stream's latest timing predicts.
  virtual std::int64_t HeardNs(std::int64_t frame) const = 0;
  // `present` runs whenever the sound's waits wake, and the waits wake in
  // time for the deadline it returned.
  virtual void SetPresenter(Presenter present) = 0;
};

}  // namespace kivro
