#include "host/sound/write_ahead_speaker.h"

#include <algorithm>
#include <span>

namespace kivro {
namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// A whole top-up (the depth, at 48 kHz) goes to the server as one write.
constexpr std::size_t kChunkFrames = 16384;
constexpr std::int64_t kStandingLookNs = 100'000'000;
}  // namespace

WriteAheadSpeaker::WriteAheadSpeaker(AudioStream& stream, WaitClock& clock,
                                     WriteAheadOptions options)
    : stream_(stream),
      clock_(clock),
      options_(options),
      rate_(stream.Rate()),
      renderer_(rate_),
      // The renderer takes every event at the next top-up: the queue never
      // holds more than a few.
      tones_(rate_, [this](const ToneEvent& event) { events_.Push(event); }),
      chunk_(kChunkFrames),
      loop_(clock),
      reconnect_(options.reconnect) {
  anchorNs_ = clock_.NowNs();
  Observe(anchorNs_);
}

void WriteAheadSpeaker::Observe(std::int64_t nowNs) {
  if (silenced_) return;
  if (lost_) {
    Reconnect(nowNs);
    return;
  }
  const auto position = stream_.Position(nowNs);
  if (!position) {
    // From here on the last known clock runs on by itself; a stream that
    // stood and now fails is the same stretch of silence.
    lost_ = true;
    const StreamLoss loss = stream_.Loss();
    if (!stood_) NoteLoss(started_ ? HeardFrameAt(loss.sinceNs) : 0, loss.reason);
    stood_ = false;
    standingSeenNs_.reset();
    reconnect_.Lost(nowNs);
    Reconnect(nowNs);
    return;
  }
  if (stood_) {
    if (!position->standing) GoOn(*position, nowNs);
    return;
  }
  inDoubt_ = position->inDoubt;
  if (!position->standing) {
    standingSeenNs_.reset();
  } else if (!standingSeenNs_) {
    standingSeenNs_ = nowNs;
  }
  constexpr std::int64_t kNsPerMs = 1'000'000;
  if (position->standing &&
      nowNs - position->standing->sinceNs > options_.standingHoldMs * kNsPerMs &&
      nowNs - *standingSeenNs_ >= options_.standingSeenMs * kNsPerMs) {
    // Held long enough: the score goes on silently from the frame it stood
    // at, and what the stream holds is not heard late.
    stood_ = true;
    NoteLoss(started_ ? position->heardFrame : 0, position->standing->reason);
    stream_.Discard();
    Anchor(*position, nowNs);
    return;
  }
  Anchor(*position, nowNs);
}

void WriteAheadSpeaker::NoteLoss(std::int64_t heardFrame, std::string reason) {
  const std::int64_t heard = started_ ? heardFrame - offset_ : 0;
  losses_.push_back(
      SoundLoss{std::max<std::int64_t>(0, heard) * 1000 / rate_, std::move(reason), std::nullopt});
  if (lossListener_) lossListener_(losses_.back());
}

void WriteAheadSpeaker::Anchor(const StreamPosition& position, std::int64_t nowNs) {
  // The stream's clock is already filtered: it is taken as it is.
  anchorFrame_ = position.heardFrame;
  anchorNs_ = nowNs;
  readAheadFrames_ = std::max<std::int64_t>(0, position.readFrame - position.heardFrame);
}

void WriteAheadSpeaker::Reconnect(std::int64_t nowNs) {
  if (reconnect_.Due(nowNs)) {
    stream_.BeginReopen();
    reconnect_.Began(nowNs);
  }
  if (!reconnect_.Attempting()) return;
  switch (stream_.PollReopen()) {
    case Reopening::kReady: Resume(nowNs); return;
    case Reopening::kFailed: reconnect_.Failed(nowNs); return;
    case Reopening::kUnderWay:
      if (reconnect_.Overdue(nowNs)) {
        stream_.AbandonReopen();
        reconnect_.Failed(nowNs);
      }
      return;
  }
}

void WriteAheadSpeaker::Resume(std::int64_t nowNs) {
  const std::optional<StreamPosition> position = stream_.Position(nowNs);
  if (!position) {
    reconnect_.Failed(nowNs);
    return;
  }
  reconnect_.Succeeded();
  GoOn(*position, nowNs);
}

void WriteAheadSpeaker::GoOn(const StreamPosition& position, std::int64_t nowNs) {
  // The frame the last known clock says is heard now goes on (what the
  // renderer took in already is never taken back), a start lead after the
  // first frame the stream still takes in, as at the first start.
  const std::int64_t present =
      started_ ? std::max(renderer_.Position(), HeardFrameAt(nowNs) - offset_) : 0;
  RenderTo(present, false);
  lost_ = false;
  stood_ = false;
  standingSeenNs_.reset();
  Anchor(position, nowNs);
  if (started_) {
    offset_ = HeardFrameAt(nowNs) + readAheadFrames_ + FramesOfMs(options_.startLeadMs) - present;
    written_ = present;
  }
  losses_.back().backMs = present * 1000 / rate_;
  ++figures_.returns;
  if (lossListener_) lossListener_(losses_.back());
}

void WriteAheadSpeaker::RenderTo(std::int64_t end, bool write) {
  while (renderer_.Position() < end) {
    const auto frames =
        static_cast<std::size_t>(std::min<std::int64_t>(end - renderer_.Position(), kChunkFrames));
    const std::span<float> out(chunk_.data(), frames);
    const std::int64_t at = renderer_.Position() + offset_;
    renderer_.Render(out, events_);
    if (write) stream_.Write(at, out);
  }
}

std::int64_t WriteAheadSpeaker::HeardFrameAt(std::int64_t nowNs) const {
  return anchorFrame_ + (nowNs - anchorNs_) * rate_ / kNsPerSecond;
}

std::int64_t WriteAheadSpeaker::HeardNs(std::int64_t frame) const {
  return anchorNs_ + (frame + offset_ - anchorFrame_) * kNsPerSecond / rate_;
}

std::optional<std::int64_t> WriteAheadSpeaker::ScheduleFrame() const {
  if (!started_) return std::nullopt;
  return tones_.Now();
}

void WriteAheadSpeaker::StartIfNeeded() {
  if (started_) return;
  const std::int64_t now = clock_.NowNs();
  Observe(now);
  // Schedule frame 0 lies a little after the first frame a write still reaches.
  offset_ = HeardFrameAt(now) + readAheadFrames_ + FramesOfMs(options_.startLeadMs);
  started_ = true;
}

// While lost the tones are still followed, so that a return goes on with
// the one sounding.
void WriteAheadSpeaker::StartTone(std::uint16_t hz) {
  if (hz != 0) StartIfNeeded();  // 0 Hz is a stop: playback has not begun
  if (!silenced_) tones_.StartTone(hz);
}

void WriteAheadSpeaker::StopTone() {
  if (!silenced_) tones_.StopTone();
}

void WriteAheadSpeaker::Silence() {
  if (silenced_) return;
  silenced_ = true;
  tones_.Silence();
  if (!lost_) {
    stream_.Drop();
  } else if (reconnect_.Attempting()) {
    stream_.AbandonReopen();
  }
  reconnect_.Stop();
}

void WriteAheadSpeaker::TopUp(std::int64_t nowNs, std::int64_t goal) {
  if (goal <= written_) return;
  const std::int64_t read = HeardFrameAt(nowNs) + readAheadFrames_;
  if (written_ + offset_ < read) {
    // The player was held up longer than the stream was filled: the rest of
    // the score moves later, so nothing is lost or crammed.
    if (Sounding()) ++figures_.underruns;
    offset_ = read - written_;
  }
  const std::int64_t end = std::min(goal, read + FramesOfMs(options_.depthMs) - offset_);
  if (end <= written_) return;
  const std::int64_t ahead = written_ + offset_ - read;
  const bool playing = written_ > 0;  // the first top-up starts from nothing
  if (playing && (figures_.leastAheadFrames < 0 || ahead < figures_.leastAheadFrames)) {
    figures_.leastAheadFrames = ahead;
  }
  ++figures_.topUps;
  if (Lost()) {
    // Nothing is written, and the renderer keeps up with the frame heard.
    RenderTo(std::min(end, HeardFrameAt(nowNs) - offset_), false);
  } else if (!silenced_) {
    RenderTo(end, true);
  }
  written_ = end;
}

std::int64_t WriteAheadSpeaker::LowMarkNs() const {
  const std::int64_t lowMark = FramesOfMs(options_.depthMs - options_.refillMs);
  const std::int64_t heard = written_ + offset_ - lowMark - readAheadFrames_;
  return anchorNs_ + (heard - anchorFrame_) * kNsPerSecond / rate_;
}

std::int64_t WriteAheadSpeaker::NextLookNs(std::int64_t nowNs) const {
  const std::int64_t lowMark = LowMarkNs();
  if (lost_) return std::min(lowMark, reconnect_.NextNs(nowNs));
  // A clock that stands, or may, is looked at often: the fill says nothing
  // then.
  if (standingSeenNs_ || inDoubt_) return std::min(lowMark, nowNs + kStandingLookNs);
  return lowMark;
}

WriteAheadSpeaker::Figures WriteAheadSpeaker::Stats() const {
  Figures figures = figures_;
  figures.latestWakeNs = loop_.LatestWakeNs();
  return figures;
}

void WriteAheadSpeaker::DelayMs(std::uint16_t ms) {
  cutShort_ = false;
  if (ms == 0) return;
  StartIfNeeded();
  tones_.Wait(ms);
  // A stop at the wait's end must reach the renderer before its
  // articulation gap and ramp are rendered.
  const std::int64_t goal = tones_.Now() - renderer_.ArticulationFrames() - renderer_.RampFrames();
  cutShort_ = !loop_.Run([&](std::int64_t now) -> std::optional<std::int64_t> {
    Observe(now);
    TopUp(now, goal);
    if (written_ >= goal) return std::nullopt;
    return NextLookNs(now);
  });
}

void WriteAheadSpeaker::Finish() {
  // A lost stream still keeps the score's time to its end; a silenced one
  // has nothing left to be heard.
  if (!started_ || silenced_) return;
  tones_.DropPendingStart();  // a tone started and never waited for is not heard
  const std::int64_t end = tones_.Now() + renderer_.RampFrames();
  const std::int64_t latest =
      clock_.NowNs() + static_cast<std::int64_t>(options_.depthMs + 500) * 1'000'000;
  cutShort_ = !loop_.Run([&](std::int64_t now) -> std::optional<std::int64_t> {
    Observe(now);
    if (silenced_) return std::nullopt;
    TopUp(now, end);
    const std::int64_t heardAt = HeardNs(end);
    if (now >= latest || (written_ >= end && now >= heardAt)) return std::nullopt;
    const std::int64_t refill = written_ < end ? NextLookNs(now)
                                : lost_        ? reconnect_.NextNs(now)
                                               : AudioTimeline::kNever;
    return std::min({refill, heardAt, latest});
  });
}

}  // namespace kivro
