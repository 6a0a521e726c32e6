#pragma once
// The player's waits while the sound plays, on one thread: each wakes at the
// earlier of the next top-up and the next screen, shows the screen that is
// due, then tops up if that is due or soon will be (kTopUpAlongNs): a top-up
// rides on a screen's wake-up rather than waking the thread again shortly
// after, which on a busy passage halves the wake-ups. Pure: on the abstract
// clock.

#include <cstdint>
#include <functional>
#include <optional>

#include "host/present/audio_timeline.h"
#include "host/sound/audio_stream.h"

namespace kivro {

class PlaybackLoop {
 public:
  // Writes what is due at `nowNs`; returns when to write next, or nullopt
  // once the wait is over. Called at once, then when it asked.
  using TopUp = std::function<std::optional<std::int64_t>(std::int64_t nowNs)>;
  // A top-up due within this long is made at a screen's wake-up; the sound
  // is written hundreds of ms ahead, so it is as good as on time.
  static constexpr std::int64_t kTopUpAlongNs = 50'000'000;

  // `clock` must outlive the loop.
  explicit PlaybackLoop(WaitClock& clock) : clock_(clock) {}

  void SetPresenter(AudioTimeline::Presenter present) { present_ = std::move(present); }
  // Runs until `topUp` says the wait is over; false when a signal cut a
  // sleep short.
  bool Run(const TopUp& topUp);
  // The most a sleep woke after its deadline.
  std::int64_t LatestWakeNs() const { return latestWakeNs_; }

 private:
  std::int64_t Present(std::int64_t nowNs);

  WaitClock& clock_;
  AudioTimeline::Presenter present_;
  std::int64_t latestWakeNs_ = 0;
};

}  // namespace kivro
