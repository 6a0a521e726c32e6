/*
 * Walks the output frame by frame: due events first move the envelope's ends, onset_ and
 * soundEnd_, then the wave's sample is scaled by the gain those ends give. Begin leaves the end
 * open, End fixes it, and Render drops the wave on reaching it. position_ carries over between
 * calls, so frames keep counting across blocks.
 */
#include "host/sound/tone_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kivro {
namespace {
constexpr std::int64_t kOpenEnd = std::numeric_limits<std::int64_t>::max();
}

ToneRenderer::ToneRenderer(int rate)
    : gapFrames_(rate * kArticulationMs / 1000),
      rampFrames_(std::max(1, rate * kRampMs / 1000)),
      rampScale_(1.0f / static_cast<float>(rampFrames_)) {}

float ToneRenderer::Gain(std::int64_t frame) const {
  // The 1 added makes the onset frame itself audible: at 48 kHz the ramp is 48 frames, so gain
  // runs from 1/48 at onset_ to full at onset_ + 47.
  const std::int64_t in = frame - onset_ + 1;
  const std::int64_t left = soundEnd_ - frame;
  const std::int64_t edge = std::min(in, left);
  if (edge >= rampFrames_) return 1.0f;
  if (edge <= 0) return 0.0f;
  return static_cast<float>(edge) * rampScale_;
}

void ToneRenderer::Begin(const SquareWavetable& wave, std::int64_t frame) {
  if (wave_ != nullptr && frame < soundEnd_) {
    // A new pitch while the old one still sounds: keep the level, no click.
    const float gain = Gain(frame);
    // Gain solved for the onset: with a 48-frame ramp and gain 0.5 this gives frame - 23, where
    // Gain is again 24/48. phase_ is kept too.
    onset_ =
        frame + 1 - static_cast<std::int64_t>(std::lround(gain * static_cast<float>(rampFrames_)));
  } else {
    onset_ = frame;
    phase_ = 0;
  }
  wave_ = &wave;
  soundEnd_ = kOpenEnd;
}

void ToneRenderer::End(std::int64_t stopFrame, std::int64_t now) {
  // A tone's end is fixed once; a second stop cannot move it.
  if (wave_ == nullptr || soundEnd_ != kOpenEnd) return;
  const std::int64_t length = std::max<std::int64_t>(0, stopFrame - onset_);
  // Very short tones keep at least half their time sounding.
  const std::int64_t gap = std::min<std::int64_t>(gapFrames_, length / 2);
  std::int64_t end = onset_ + length - gap;
  // Late news of the stop: ramp out from the present level instead of cutting.
  const float gainNow = Gain(now);
  const std::int64_t earliest =
      now + static_cast<std::int64_t>(std::ceil(gainNow * static_cast<float>(rampFrames_)));
  if (gainNow > 0.0f && end < earliest) end = earliest;
  soundEnd_ = end;
}

void ToneRenderer::Render(std::span<float> out, ToneEventQueue& events) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::int64_t frame = position_ + static_cast<std::int64_t>(i);
    while (const auto event = events.Peek()) {
      // Taken ahead of its frame, because End places the gap before the stop.
      if (event->wave == nullptr) {
        End(event->frame, frame);
      } else if (event->frame <= frame) {
        Begin(*event->wave, frame);
      } else {
        break;
      }
      events.Pop();
    }
    float sample = 0.0f;
    if (wave_ != nullptr) {
      if (frame >= soundEnd_) {
        wave_ = nullptr;
      } else {
        sample = wave_->At(phase_) * Gain(frame) * kLevel;
        phase_ += wave_->PhaseStep();
      }
    }
    out[i] = sample;
  }
  position_ += static_cast<std::int64_t>(out.size());
}

}  // namespace kivro
