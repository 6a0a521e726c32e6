#include "host/sound/offline_speaker.h"

#include <algorithm>

namespace kivro {

namespace {
constexpr std::size_t kChunkFrames = 8192;
}

OfflineSpeaker::OfflineSpeaker(int rate, Sink sink)
    : sink_(std::move(sink)),
      renderer_(rate),
      tones_(rate, [this](const ToneEvent& event) { Take(event); }),
      chunk_(kChunkFrames) {}

void OfflineSpeaker::Take(const ToneEvent& event) {
  queue_.Push(event);
  // The stop is known before any frame of its tone is rendered, as it is
  // live, where the player runs far ahead of the sound.
  if (event.wave == nullptr) RenderTo(event.frame);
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

void OfflineSpeaker::StartTone(std::uint16_t hz) { tones_.StartTone(hz); }

void OfflineSpeaker::StopTone() { tones_.StopTone(); }

void OfflineSpeaker::DelayMs(std::uint16_t ms) {
  if (ms == 0) return;
  // Silence up to here is final (a held-back start means a tone is on).
  if (!tones_.Sounding()) RenderTo(tones_.Now());
  tones_.Wait(ms);
}

bool OfflineSpeaker::Finish() {
  // A tone still on at the end: the live speaker lets it sound to the end
  // of the schedule; here it stops there.
  tones_.FlushPendingStart();
  tones_.StopTone();
  RenderTo(tones_.Now());
  return !sinkFailed_;
}

}  // namespace kivro
