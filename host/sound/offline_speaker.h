#pragma once
// The live speaker's sound in virtual time: the same frame schedule, the
// same rules for turning tones and waits into tone events (a tone stopped
// before any time passed is never sounded) and the same renderer, but no
// device and no waiting. Each frame is rendered once its events are known,
// as the live renderer sees them far ahead, and handed to a sink. Pure.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "console/devices.h"
#include "host/sound/frame_schedule.h"
#include "host/sound/square_wavetable.h"
#include "host/sound/tone_renderer.h"

namespace kivro {

class OfflineSpeaker : public Speaker, public Clock {
 public:
  // Takes rendered frames; returns false to stop (a failed write).
  using Sink = std::function<bool(std::span<const float>)>;

  // `rate` in frames per second (8000..192000). The schedule starts at
  // frame 0 with the first tone or wait.
  OfflineSpeaker(int rate, Sink sink);

  void StartTone(std::uint16_t hz) override;
  void StopTone() override;
  void DelayMs(std::uint16_t ms) override;

  // Renders the rest, up to the end of the last wait. False when the sink
  // refused frames (then or before).
  bool Finish();

  std::int64_t FramesRendered() const { return renderer_.Position(); }

 private:
  void Push(const ToneEvent& event);
  void RenderTo(std::int64_t frame);
  const SquareWavetable* WaveFor(std::uint16_t hz);

  int rate_;
  Sink sink_;
  FrameSchedule schedule_;
  ToneRenderer renderer_;
  ToneEventQueue queue_;
  std::map<std::uint16_t, std::unique_ptr<SquareWavetable>> waves_;
  std::optional<ToneEvent> pendingStart_;
  bool sounding_ = false;
  bool sinkFailed_ = false;
  std::vector<float> chunk_;
};

}  // namespace kivro
