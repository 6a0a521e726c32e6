#pragma once
// The player's speaker and clock: the audio device, opened at the first tone
// or wait, so a run that only prints a message never touches the sound
// system. Without a device or server it stays silent and waits on the
// fallback clock; WhyNoSound() then says why.

#include <cstdint>
#include <memory>
#include <string>

#include "console/devices.h"

namespace kivro {

class AudioSpeaker;

class SpeakerOnDemand : public Speaker, public Clock {
 public:
  explicit SpeakerOnDemand(Clock& fallbackClock);
  ~SpeakerOnDemand() override;

  void StartTone(std::uint16_t hz) override;
  void StopTone() override;
  void Silence() override;
  void DelayMs(std::uint16_t ms) override;

  // Closes the device (after the scheduled sound is heard, unless silenced).
  void Close();
  // Empty unless opening the device was tried and failed.
  const std::string& WhyNoSound() const { return whyNoSound_; }

 private:
  AudioSpeaker* Device();

  Clock& fallbackClock_;
  std::unique_ptr<AudioSpeaker> device_;
  bool tried_ = false;
  std::string whyNoSound_;
};

}  // namespace kivro
