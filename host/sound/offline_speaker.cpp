#include "host/sound/offline_speaker.h"

#include <algorithm>
#include <cassert>

namespace kivro {

namespace {
constexpr std::size_t kChunkFrames = 8192;
}

OfflineSpeaker::OfflineSpeaker(int rate, Sink sink)
    : rate_(rate), sink_(std::move(sink)), schedule_(rate), renderer_(rate), chunk_(kChunkFrames) {}

const SquareWavetable* OfflineSpeaker::WaveFor(std::uint16_t hz) {
  auto& wave = waves_[hz];
  if (!wave) wave = std::make_unique<SquareWavetable>(hz, rate_);
  return wave.get();
}

void OfflineSpeaker::Push(const ToneEvent& event) {
  // At most a start and its stop wait in the queue: each stop renders them.
  const bool pushed = queue_.Push(event);
  assert(pushed && "the offline queue never holds more than two events");
  (void)pushed;
}

void OfflineSpeaker::RenderTo(std::int64_t frame) {
  while (!sinkFailed_ && renderer_.Position() < frame) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
        frame - renderer_.Position(), static_cast<std::int64_t>(kChunkFrames)));
    const std::span<float> out(chunk_.data(), count);
    renderer_.Render(out, queue_);
    if (!sink_(out)) sinkFailed_ = true;
  }
}

void OfflineSpeaker::StartTone(std::uint16_t hz) {
  if (hz == 0) {
    StopTone();
    return;
  }
  if (!schedule_.Started()) schedule_.Start(0);
  // Held back until time passes, as the live speaker does.
  pendingStart_ = ToneEvent{schedule_.Now(), WaveFor(hz)};
  sounding_ = true;
}

void OfflineSpeaker::StopTone() {
  if (!sounding_) return;
  sounding_ = false;
  if (pendingStart_) {
    pendingStart_.reset();
    return;
  }
  const std::int64_t frame = schedule_.Now();
  Push(ToneEvent{frame, nullptr});
  // The stop is known before any frame of its tone is rendered, as it is
  // live, where the player runs far ahead of the sound.
  RenderTo(frame);
}

void OfflineSpeaker::DelayMs(std::uint16_t ms) {
  if (ms == 0) return;
  if (!schedule_.Started()) schedule_.Start(0);
  if (pendingStart_) Push(*pendingStart_);
  pendingStart_.reset();
  if (!sounding_) RenderTo(schedule_.Now());  // silence up to here is final
  schedule_.Advance(ms);
}

bool OfflineSpeaker::Finish() {
  if (pendingStart_) {
    Push(*pendingStart_);
    pendingStart_.reset();
  }
  if (sounding_) {
    // A tone still on at the end: the live speaker lets it sound to the end
    // of the schedule; here it stops there.
    sounding_ = false;
    Push(ToneEvent{schedule_.Now(), nullptr});
  }
  RenderTo(schedule_.Now());
  return !sinkFailed_;
}

}  // namespace kivro
