#pragma once
// The stream's own clock as the player thread sees it: when a frame will be
// heard, from the latest report of the audio callback. Every deadline is
// extrapolated from the newest report only, so a device clock that runs fast
// or slow is followed within one buffer and never accumulates. Pure.

#include <algorithm>
#include <cstdint>

#include "host/sound/stream_anchor.h"

namespace kivro {

class StreamClock {
 public:
  // Before the first report: frame 0 is heard `assumedLatencyNs` after
  // `startNs`, in buffers of `bufferFrames`.
  StreamClock(int rate, std::int64_t startNs, std::int64_t assumedLatencyNs, std::int64_t bufferFrames)
      : rate_(rate), latencyPeakNs_(assumedLatencyNs), bufferFrames_(bufferFrames), lastNs_(startNs) {
    latest_.heardNs = startNs + assumedLatencyNs;
  }

  // Takes the callback's latest report (ignored before its first callback).
  // The latency peak rises at once and decays by 1 ms a second: through
  // PulseAudio the callbacks come in a saw-tooth of about 10 ms a few times
  // a second, which the peak must ride out, while a late moment of the
  // server is forgotten within seconds.
  void Observe(const AnchorSnapshot& report, std::int64_t nowNs) {
    if (report.callbacks == 0) return;
    latest_ = report;
    latencyPeakNs_ = std::max(report.latencyNs, latencyPeakNs_ - (nowNs - lastNs_) / 1000);
    lastNs_ = nowNs;
    bufferFrames_ = std::max(bufferFrames_, report.bufferFrames);
  }

  // CLOCK_MONOTONIC ns at which `frame` is heard.
  std::int64_t HeardNs(std::int64_t frame) const { return latest_.heardNs + FramesToNs(frame - latest_.frame); }
  // The frame heard at `ns`.
  std::int64_t FrameHeardAt(std::int64_t ns) const {
    return latest_.frame + (ns - latest_.heardNs) * rate_ / 1'000'000'000;
  }
  // The least time before a frame is heard at which an event for it still
  // reaches the callback, when the event must be known `extraFrames` early.
  std::int64_t MinimumLeadNs(std::int64_t extraFrames) const {
    return latencyPeakNs_ + FramesToNs(bufferFrames_ + extraFrames);
  }
  std::int64_t FramesToNs(std::int64_t frames) const { return frames * 1'000'000'000 / rate_; }

 private:
  int rate_;
  AnchorSnapshot latest_;
  std::int64_t latencyPeakNs_;
  std::int64_t bufferFrames_;
  std::int64_t lastNs_;
};

}  // namespace kivro
