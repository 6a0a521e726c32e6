#pragma once
// Renders the speaker's square-wave tone as mono float frames from a queue
// of tone events placed at exact frame positions. Pure: no device, no clock;
// the live speaker, the exporter and the tests drive it the same way.
//
// Times are frames of the stream (a 64-bit count from the stream's start).
// A start event sounds from its frame on; a stop event ends the tone at its
// frame. The last kArticulationMs of every tone are silent (the tone is
// ramped out over kRampMs just before), so two equal notes in a row are
// heard as two while every onset stays exactly on its frame.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "host/sound/square_wavetable.h"

namespace kivro {

struct ToneEvent {
  std::int64_t frame = 0;
  const SquareWavetable* wave = nullptr;  // nullptr: stop the tone
};

// Tone events in the order they are to be rendered, oldest first.
class ToneEventQueue {
 public:
  void Push(const ToneEvent& event) { events_.push_back(event); }
  std::optional<ToneEvent> Peek() const {
    if (events_.empty()) return std::nullopt;
    return events_.front();
  }
  void Pop() {
    if (!events_.empty()) events_.pop_front();
  }
  std::size_t Size() const { return events_.size(); }

 private:
  std::deque<ToneEvent> events_;
};

class ToneRenderer {
 public:
  // Amplitude of the square's plateau; the band-limited overshoot peaks at
  // about 1.18 times this, far from clipping.
  static constexpr float kLevel = 0.2f;
  static constexpr int kArticulationMs = 4;
  static constexpr int kRampMs = 1;

  // `rate` in frames per second (8000..192000).
  explicit ToneRenderer(int rate);

  // Renders the frames [Position(), Position() + out.size()) and advances.
  // A stop event is taken as soon as it is queued, so the articulation gap
  // can begin before the stop's frame; a start event is taken when its frame
  // is reached. Events whose frame has passed take effect at once (a late
  // stop still ramps out, never cuts).
  void Render(std::span<float> out, ToneEventQueue& events);

  std::int64_t Position() const { return position_; }
  bool Sounding() const { return wave_ != nullptr; }
  int ArticulationFrames() const { return gapFrames_; }
  int RampFrames() const { return rampFrames_; }

 private:
  void Begin(const SquareWavetable& wave, std::int64_t frame);
  void End(std::int64_t stopFrame, std::int64_t now);
  float Gain(std::int64_t frame) const;

  int gapFrames_;
  int rampFrames_;
  float rampScale_;
  std::int64_t position_ = 0;
  const SquareWavetable* wave_ = nullptr;
  std::uint32_t phase_ = 0;
  std::int64_t onset_ = 0;
  std::int64_t soundEnd_ = 0;  // the first silent frame of the current tone
};

}  // namespace kivro
