#include "host/sound/speaker_on_demand.h"

#include "host/sound/sound_output.h"

namespace kivro {

SpeakerOnDemand::SpeakerOnDemand(Clock& fallbackClock) : fallbackClock_(fallbackClock) {}

SpeakerOnDemand::~SpeakerOnDemand() {
  if (output_) output_->StopPresenterThreads();
}

bool SpeakerOnDemand::Open() {
  if (!tried_) {
    tried_ = true;
    output_ = SoundOutput::Open(SoundOutputOptions{}, whyNoSound_);
    if (output_) {
      whyNoSound_.clear();
      output_->SetPresenter(presenter_);
    } else if (whyNoSound_.empty()) {
      whyNoSound_ = "no sound output";
    }
  }
  return output_ != nullptr;
}

void SpeakerOnDemand::StartTone(std::uint16_t hz) {
  if (Open()) output_->Speaker().StartTone(hz);
}

void SpeakerOnDemand::StopTone() {
  if (Open()) output_->Speaker().StopTone();
}

// Nothing was ever heard when the output was never opened.
void SpeakerOnDemand::Silence() {
  if (output_) output_->Speaker().Silence();
}

void SpeakerOnDemand::DelayMs(std::uint16_t ms) {
  if (Open()) {
    output_->Speaker().DelayMs(ms);
  } else {
    fallbackClock_.DelayMs(ms);
  }
}

std::optional<std::int64_t> SpeakerOnDemand::ScheduleFrame() const {
  if (!output_) return std::nullopt;
  return output_->Speaker().ScheduleFrame();
}

std::int64_t SpeakerOnDemand::HeardNs(std::int64_t frame) const {
  return output_ ? output_->Speaker().HeardNs(frame) : 0;
}

void SpeakerOnDemand::SetPresenter(Presenter present) {
  presenter_ = std::move(present);
  if (output_) output_->SetPresenter(presenter_);
}

std::optional<SoundLoss> SpeakerOnDemand::Loss() const {
  return output_ ? output_->Speaker().Loss() : closedLoss_;
}

void SpeakerOnDemand::Close() {
  if (!output_) return;
  // The sound may be found lost while the last notes are heard out.
  output_->Speaker().Finish();
  closedLoss_ = output_->Speaker().Loss();
  // The presenter's threads read the timeline through output_: they stop
  // before it changes.
  output_->StopPresenterThreads();
  output_.reset();
}

}  // namespace kivro
