#pragma once
// The live speaker's sound in virtual time: the same ToneScheduler turning
// tones and waits into tone events (a tone stopped before any time passed
// is never sounded) and the same renderer, but no device and no waiting. Each frame is rendered once its events are known,
// as the live renderer sees them far ahead, and handed to a sink. Pure.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "console/devices.h"
#include "host/sound/tone_renderer.h"
#include "host/sound/tone_scheduler.h"

namespace kivro {

class OfflineSpeaker : public Speaker, public Clock {
 public:
  // Takes rendered frames; returns false to stop (a failed write).
  using Sink = std::function<bool(std::span<const float>)>;

  // `rate` in frames per second (8000..192000). The schedule starts at
  // frame 0 with the first tone or wait.
  OfflineSpeaker(int rate, Sink sink);
  OfflineSpeaker(const OfflineSpeaker&) = delete;
  OfflineSpeaker& operator=(const OfflineSpeaker&) = delete;

  void StartTone(std::uint16_t hz) override;
  void StopTone() override;
  void DelayMs(std::uint16_t ms) override;

  // Renders the rest, up to the end of the last wait. False when the sink
  // refused frames (then or before).
  bool Finish();

  std::int64_t FramesRendered() const { return renderer_.Position(); }

 private:
  void Take(const ToneEvent& event);
  void RenderTo(std::int64_t frame);

  Sink sink_;
  ToneRenderer renderer_;
  ToneEventQueue queue_;
  ToneScheduler tones_;
  bool sinkFailed_ = false;
  std::vector<float> chunk_;
};

}  // namespace kivro
