#include "host/sound/write_ahead_speaker.h"

#include <algorithm>
#include <span>

#include "console/exit_chain.h"
#include "console/stop_key.h"

namespace kivro {
namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// A whole top-up (the depth, at 48 kHz) goes to the server as one write.
constexpr std::size_t kChunkFrames = 16384;
constexpr std::int64_t kOddMs = 2;
// A screen due within this long is shown before the stream is touched...
constexpr std::int64_t kScreenFirstNs = 30'000'000;
// ...while more than this is written ahead of the server.
constexpr std::int64_t kLeastAheadMs = 100;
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
      chunk_(kChunkFrames) {
  anchorNs_ = clock_.NowNs();
  Observe(anchorNs_);
}

void WriteAheadSpeaker::Observe(std::int64_t nowNs) {
  if (!Sounding()) return;
  const auto position = stream_.Position(nowNs);
  if (!position) {
    // From here on the last known clock runs on by itself.
    lost_ = true;
    const StreamLoss loss = stream_.Loss();
    const std::int64_t heard = started_ ? HeardFrameAt(loss.sinceNs) - offset_ : 0;
    loss_ = SoundLoss{std::max<std::int64_t>(0, heard) * 1000 / rate_, loss.reason};
    return;
  }
  // The server's time comes with jitter: the way there and back, and on a
  // busy machine answers that lag the stream by up to tens of ms (the
  // server's thread held up between taking its position and dating its
  // answer). So a fresh answer within 2 ms moves the clock a quarter of the
  // way (a drifting sink is still followed within seconds); one further off
  // is set aside, and taken whole only when the next answer agrees with it
  // (the stream really moved); the same answer seen again tells nothing new.
  const std::int64_t predicted = HeardFrameAt(nowNs);
  const std::int64_t error = position->heardFrame - predicted;
  const bool fresh = position->answer != lastAnswer_;
  lastAnswer_ = position->answer;
  const auto odd = [this](std::int64_t frames) {
    return frames > FramesOfMs(kOddMs) || frames < -FramesOfMs(kOddMs);
  };
  std::int64_t anchor = predicted;
  if (!anchored_) {
    anchor = position->heardFrame;
  } else if (fresh && !odd(error)) {
    anchor = predicted + error / 4;
    setAsideError_.reset();
  } else if (fresh && setAsideError_ && !odd(error - *setAsideError_)) {
    anchor = position->heardFrame;
    setAsideError_.reset();
  } else if (fresh) {
    setAsideError_ = error;
  }
  {
    const std::lock_guard lock(clockLock_);
    anchorFrame_ = anchor;
    anchorNs_ = nowNs;
  }
  anchored_ = true;
  readAheadFrames_ = std::max<std::int64_t>(0, position->readFrame - position->heardFrame);
}

std::int64_t WriteAheadSpeaker::HeardFrameAt(std::int64_t nowNs) const {
  return anchorFrame_ + (nowNs - anchorNs_) * rate_ / kNsPerSecond;
}

std::int64_t WriteAheadSpeaker::HeardNs(std::int64_t frame) const {
  const std::lock_guard lock(clockLock_);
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
  const std::int64_t offset = HeardFrameAt(now) + readAheadFrames_ + FramesOfMs(options_.startLeadMs);
  {
    const std::lock_guard lock(clockLock_);
    offset_ = offset;
  }
  started_ = true;
}

void WriteAheadSpeaker::StartTone(std::uint16_t hz) {
  if (hz != 0) StartIfNeeded();  // 0 Hz is a stop: playback has not begun
  if (Sounding()) tones_.StartTone(hz);
}

void WriteAheadSpeaker::StopTone() {
  if (Sounding()) tones_.StopTone();
}

void WriteAheadSpeaker::Silence() {
  if (silenced_) return;
  silenced_ = true;
  tones_.Silence();
  if (!lost_) stream_.Drop();
}

void WriteAheadSpeaker::TopUp(std::int64_t nowNs, std::int64_t goal) {
  if (goal <= written_) return;
  const std::int64_t read = HeardFrameAt(nowNs) + readAheadFrames_;
  if (written_ + offset_ < read) {
    // The player was held up longer than the stream was filled: the rest of
    // the score moves later, so nothing is lost or crammed.
    if (Sounding()) ++figures_.underruns;
    const std::lock_guard lock(clockLock_);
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
  if (!Sounding()) {
    written_ = end;
    return;
  }
  while (written_ < end) {
    const auto frames =
        static_cast<std::size_t>(std::min<std::int64_t>(end - written_, kChunkFrames));
    const std::span<float> out(chunk_.data(), frames);
    renderer_.Render(out, events_);
    stream_.Write(written_ + offset_, out);
    written_ += static_cast<std::int64_t>(frames);
  }
}

std::int64_t WriteAheadSpeaker::AheadFrames(std::int64_t nowNs) const {
  return written_ + offset_ - (HeardFrameAt(nowNs) + readAheadFrames_);
}

std::int64_t WriteAheadSpeaker::LowMarkNs() const {
  const std::int64_t lowMark = FramesOfMs(options_.depthMs - options_.refillMs);
  const std::int64_t heard = written_ + offset_ - lowMark - readAheadFrames_;
  return anchorNs_ + (heard - anchorFrame_) * kNsPerSecond / rate_;
}

std::int64_t WriteAheadSpeaker::RunPresenter(std::int64_t nowNs) {
  const std::int64_t due = presenter_ ? presenter_(nowNs) : kNever;
  if (dueListener_) dueListener_(due);
  return due;
}

void WriteAheadSpeaker::DelayMs(std::uint16_t ms) {
  if (ms == 0) {
    EndOnBreak();
    return;
  }
  StartIfNeeded();
  tones_.Wait(ms);
  // A stop at the wait's end must reach the renderer before its
  // articulation gap and ramp are rendered.
  const std::int64_t goal = tones_.Now() - renderer_.ArticulationFrames() - renderer_.RampFrames();
  for (;;) {
    const std::int64_t now = clock_.NowNs();
    // A due screen first: asking the server and writing to it take the
    // library's lock, which its own thread may hold while a busy machine
    // keeps it from running. So a screen due shortly is waited for before
    // the stream is touched, while what is written holds out; the sound is
    // far enough ahead to wait.
    const std::int64_t screenDue = RunPresenter(now);
    if (screenDue - now < kScreenFirstNs && AheadFrames(now) > FramesOfMs(kLeastAheadMs)) {
      clock_.SleepUntilNs(screenDue);
      figures_.latestWakeNs = std::max(figures_.latestWakeNs, clock_.NowNs() - screenDue);
      EndOnBreak();
      continue;
    }
    Observe(now);
    TopUp(now, goal);
    const std::int64_t nextShow = RunPresenter(now);  // on the clock as corrected
    if (written_ >= goal) break;
    const std::int64_t deadline = std::min(LowMarkNs(), nextShow);
    clock_.SleepUntilNs(deadline);
    figures_.latestWakeNs = std::max(figures_.latestWakeNs, clock_.NowNs() - deadline);
    EndOnBreak();
  }
  EndOnBreak();
}

void WriteAheadSpeaker::Finish() {
  // A lost stream still keeps the score's time to its end; a silenced one
  // has nothing left to be heard.
  if (!started_ || silenced_) return;
  tones_.DropPendingStart();  // a tone started and never waited for is not heard
  const std::int64_t end = tones_.Now() + renderer_.RampFrames();
  const std::int64_t latest =
      clock_.NowNs() + static_cast<std::int64_t>(options_.depthMs + 500) * 1'000'000;
  for (;;) {
    const std::int64_t now = clock_.NowNs();
    Observe(now);
    if (silenced_) return;
    TopUp(now, end);
    const std::int64_t heardAt = HeardNs(end);
    if (now >= latest || (written_ >= end && now >= heardAt)) return;
    const std::int64_t refill = written_ < end ? LowMarkNs() : kNever;
    clock_.SleepUntilNs(std::min({refill, heardAt, latest, RunPresenter(now)}));
    if (UserBreakPending()) return;
  }
}

void WriteAheadSpeaker::EndOnBreak() {
  // The program is about to end: the rest of the sound must not be heard.
  if (UserBreakPending() && !ExitInProgress()) Silence();
  CheckUserBreak();
}

}  // namespace kivro
