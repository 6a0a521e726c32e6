#pragma once
// The player's speaker, clock and audio timeline: the sound output once it
// is opened (Open, or the first tone or wait), otherwise silent, with the
// fallback clock for the waits and every screen change shown at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/devices.h"
#include "host/present/audio_timeline.h"
#include "host/sound/sound_loss.h"

namespace kivro {

class SoundOutput;

class SpeakerOnDemand : public Speaker, public Clock, public AudioTimeline {
 public:
  explicit SpeakerOnDemand(Clock& fallbackClock);
  ~SpeakerOnDemand() override;

  // Opens the sound output unless that was tried already; true when it plays.
  bool Open();
  // Closes the output (after the scheduled sound is heard, unless silenced).
  void Close();
  // Empty unless opening the output was tried and failed.
  const std::string& WhyNoSound() const { return whyNoSound_; }
  // Set when the sound was lost while playing (known for certain once closed).
  std::optional<SoundLoss> Loss() const;

  void StartTone(std::uint16_t hz) override;
  void StopTone() override;
  void Silence() override;
  void DelayMs(std::uint16_t ms) override;

  std::optional<std::int64_t> ScheduleFrame() const override;
  std::int64_t HeardNs(std::int64_t frame) const override;
  void SetPresenter(Presenter present) override;

 private:
  Clock& fallbackClock_;
  std::unique_ptr<SoundOutput> output_;
  bool tried_ = false;
  std::string whyNoSound_;
  std::optional<SoundLoss> closedLoss_;
  Presenter presenter_;
};

}  // namespace kivro
