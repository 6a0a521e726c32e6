#include "host/sound/tone_scheduler.h"

namespace kivro {

ToneScheduler::ToneScheduler(int rate, Emit emit)
    : rate_(rate), emit_(std::move(emit)), schedule_(rate) {
  schedule_.Start(0);
}

void ToneScheduler::StartTone(std::uint16_t hz) {
  if (hz == 0) {
    StopTone();
    return;
  }
  // Held back until time passes: a tone stopped at its own frame never
  // needs to reach the renderer.
  pendingStart_ = ToneEvent{schedule_.Now(), WaveFor(hz)};
  sounding_ = true;
}

void ToneScheduler::StopTone() {
  if (!sounding_) return;
  sounding_ = false;
  const bool heldBack = pendingStart_.has_value();
  pendingStart_.reset();
  // A new pitch dropped unheard must still end the one the renderer plays.
  if (heldBack && !renderedOn_) return;
  emit_(ToneEvent{schedule_.Now(), nullptr});
  renderedOn_ = false;
}

void ToneScheduler::Wait(std::uint16_t ms) {
  if (ms == 0) return;
  FlushPendingStart();
  schedule_.Advance(ms);
}

void ToneScheduler::FlushPendingStart() {
  if (!pendingStart_) return;
  emit_(*pendingStart_);
  pendingStart_.reset();
  renderedOn_ = true;
}

void ToneScheduler::Silence() {
  sounding_ = false;
  renderedOn_ = false;
  pendingStart_.reset();
}

const SquareWavetable* ToneScheduler::WaveFor(std::uint16_t hz) {
  auto& wave = waves_[hz];
  if (!wave) wave = std::make_unique<SquareWavetable>(hz, rate_);
  return wave.get();
}

}  // namespace kivro
