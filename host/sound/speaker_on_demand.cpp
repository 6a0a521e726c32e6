#include "host/sound/speaker_on_demand.h"

#include "host/sound/audio_speaker.h"

namespace kivro {

SpeakerOnDemand::SpeakerOnDemand(Clock& fallbackClock) : fallbackClock_(fallbackClock) {}

SpeakerOnDemand::~SpeakerOnDemand() = default;

AudioSpeaker* SpeakerOnDemand::Device() {
  if (!tried_) {
    tried_ = true;
    device_ = OpenAudioSpeaker(whyNoSound_);
    if (device_) whyNoSound_.clear();
    else if (whyNoSound_.empty()) whyNoSound_ = "no audio output device";
  }
  return device_.get();
}

void SpeakerOnDemand::StartTone(std::uint16_t hz) {
  if (AudioSpeaker* device = Device()) device->StartTone(hz);
}

void SpeakerOnDemand::StopTone() {
  if (AudioSpeaker* device = Device()) device->StopTone();
}

// Nothing was ever heard when the device was never opened.
void SpeakerOnDemand::Silence() {
  if (device_) device_->Silence();
}

void SpeakerOnDemand::DelayMs(std::uint16_t ms) {
  if (AudioSpeaker* device = Device()) {
    device->DelayMs(ms);
  } else {
    fallbackClock_.DelayMs(ms);
  }
}

void SpeakerOnDemand::Close() { device_.reset(); }

}  // namespace kivro
