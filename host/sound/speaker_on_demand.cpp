/*
 * Puts a stream opened at first need behind the speaker, clock and timeline calls. Tones and waits
 * go through Open, which tries the server once and remembers the outcome, while Silence,
 * ScheduleFrame and HeardNs only use what is already open. A presenter or loss listener set early
 * is kept and handed over at opening, and Close copies the losses out before it takes the output
 * down.
 */
#include "host/sound/speaker_on_demand.h"

namespace kivro {

SpeakerOnDemand::SpeakerOnDemand(Clock& fallbackClock, SoundOptions options)
    : fallbackClock_(fallbackClock), options_(options) {}

SpeakerOnDemand::~SpeakerOnDemand() { Close(); }

bool SpeakerOnDemand::Open() {
  if (!tried_) {
    // Set before the attempt and not reset by Close, so a failed or closed output is not opened
    // again: later tones do nothing and waits use the fallback clock.
    tried_ = true;
    PulseStreamOptions streamOptions;
    // The server keeps the least the speaker has written ahead.
    streamOptions.targetMs = options_.writeAhead.depthMs - options_.writeAhead.refillMs;
    streamOptions.openTimeoutMs = options_.openTimeoutMs;
    stream_ = PulseStream::Open(streamOptions, whyNoSound_);
    if (stream_) {
      wakeUps_.emplace();
      whyNoSound_.clear();
      playing_.emplace(*stream_, *stream_, options_.writeAhead);
      playing_->SetPresenter(presenter_);
      playing_->SetLossListener(lossListener_);
    } else if (whyNoSound_.empty()) {
      // An empty reason would look like no failure to a caller of WhyNoSound, so one is filled in.
      whyNoSound_ = "no sound output";
    }
  }
  return playing_.has_value();
}

void SpeakerOnDemand::StartTone(std::uint16_t hz) {
  if (Open()) playing_->StartTone(hz);
}

void SpeakerOnDemand::StopTone() {
  if (Open()) playing_->StopTone();
}

// Nothing was ever heard when the output was never opened.
void SpeakerOnDemand::Silence() {
  if (playing_) playing_->Silence();
}

void SpeakerOnDemand::DelayMs(std::uint16_t ms) {
  if (Open()) {
    playing_->DelayMs(ms);
  } else {
    fallbackClock_.DelayMs(ms);
  }
}

std::optional<std::int64_t> SpeakerOnDemand::ScheduleFrame() const {
  if (!playing_) return std::nullopt;
  return playing_->ScheduleFrame();
}

std::int64_t SpeakerOnDemand::HeardNs(std::int64_t frame) const {
  return playing_ ? playing_->HeardNs(frame) : 0;
}

void SpeakerOnDemand::SetPresenter(Presenter present) {
  presenter_ = std::move(present);
  if (playing_) playing_->SetPresenter(presenter_);
}

void SpeakerOnDemand::SetLossListener(WriteAheadSpeaker::LossListener listener) {
  lossListener_ = std::move(listener);
  if (playing_) playing_->SetLossListener(lossListener_);
}

std::vector<SoundLoss> SpeakerOnDemand::Losses() const {
  return playing_ ? playing_->Losses() : closedLosses_;
}

void SpeakerOnDemand::Close() {
  // A second call, such as the destructor's after an explicit Close, stops here and leaves
  // closedLosses_ as it was.
  if (!playing_) return;
  // The sound may be found lost while the last notes are heard out.
  playing_->Finish();
  closedLosses_ = playing_->Losses();
  playing_.reset();
  stream_.reset();
  wakeUps_.reset();
}

}  // namespace kivro
