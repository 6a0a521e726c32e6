#pragma once
// The rules that turn the player's StartTone/StopTone/DelayMs into tone
// events on the frame schedule, shared by the live and the offline speaker
// so both sound alike by construction. Schedule frame 0 is the first tone
// or wait. A tone is held back until time passes, so a tone stopped before
// any time passed is never sounded; a stop lands at the schedule's present
// frame. Owns the wavetables the events point to. Pure.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "host/sound/frame_schedule.h"
#include "host/sound/square_wavetable.h"
#include "host/sound/tone_renderer.h"

namespace kivro {

class ToneScheduler {
 public:
  // Takes each event as it becomes final.
  using Emit = std::function<void(const ToneEvent&)>;

  // `rate` in frames per second (8000..192000).
  ToneScheduler(int rate, Emit emit);
  ToneScheduler(const ToneScheduler&) = delete;
  ToneScheduler& operator=(const ToneScheduler&) = delete;

  // `hz` 1..65535; 0 is taken as StopTone.
  void StartTone(std::uint16_t hz);
  void StopTone();
  // Time passes: the held-back start becomes final, then the schedule moves
  // on. A wait of 0 passes no time.
  void Wait(std::uint16_t ms);
  // The held-back start becomes final without time passing.
  void FlushPendingStart();
  // The held-back start is never heard (the end of playback).
  void DropPendingStart() { pendingStart_.reset(); }
  // Nothing more sounds: the held-back start and the tone are forgotten.
  void Silence();

  std::int64_t Now() const { return schedule_.Now(); }
  // A tone is on (held back or emitted) and not stopped.
  bool Sounding() const { return sounding_; }

 private:
  const SquareWavetable* WaveFor(std::uint16_t hz);

  int rate_;
  Emit emit_;
  FrameSchedule schedule_;
  std::map<std::uint16_t, std::unique_ptr<SquareWavetable>> waves_;
  std::optional<ToneEvent> pendingStart_;
  bool sounding_ = false;
  bool renderedOn_ = false;  // the last event emitted was a start
};

}  // namespace kivro
