#pragma once
// The player's speaker, clock and audio timeline on the host's sound server:
// the stream and the write-ahead speaker on it, opened on demand (Open, or
// the first tone or wait) and closed as one. Without a server it is silent,
// the waits run on the fallback clock and every screen change shows at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/devices.h"
#include "host/present/audio_timeline.h"
#include "host/sound/prompt_wake_ups.h"
#include "host/sound/pulse_stream.h"
#include "host/sound/sound_loss.h"
#include "host/sound/write_ahead_speaker.h"

namespace kivro {

struct SoundOptions {
  WriteAheadOptions writeAhead;
  int openTimeoutMs = 1000;
};

class SpeakerOnDemand : public Speaker, public Clock, public AudioTimeline {
 public:
  // `fallbackClock` must outlive the speaker.
  explicit SpeakerOnDemand(Clock& fallbackClock, SoundOptions options = {});
  // Lets the scheduled sound be heard (unless silenced or lost), then closes.
  ~SpeakerOnDemand() override;
  SpeakerOnDemand(const SpeakerOnDemand&) = delete;
  SpeakerOnDemand& operator=(const SpeakerOnDemand&) = delete;

  // Opens the sound output unless that was tried already; true when it plays.
  bool Open();
  // Closes the output (after the scheduled sound is heard, unless silenced).
  void Close();
  // Empty unless opening the output was tried and failed.
  const std::string& WhyNoSound() const { return whyNoSound_; }
  // Every loss of the sound while playing, each with its return if any
  // (known for certain once closed).
  std::vector<SoundLoss> Losses() const;
  // Told of each loss while playing as it happens, and of its return.
  void SetLossListener(WriteAheadSpeaker::LossListener listener);
  // The speaker on the open stream (its figures); nullptr while none is open.
  WriteAheadSpeaker* Playing() { return playing_ ? &*playing_ : nullptr; }

  void StartTone(std::uint16_t hz) override;
  void StopTone() override;
  void Silence() override;
  void DelayMs(std::uint16_t ms) override;

  std::optional<std::int64_t> ScheduleFrame() const override;
  std::int64_t HeardNs(std::int64_t frame) const override;
  void SetPresenter(Presenter present) override;

 private:
  Clock& fallbackClock_;
  SoundOptions options_;
  bool tried_ = false;
  std::string whyNoSound_;
  std::vector<SoundLoss> closedLosses_;
  Presenter presenter_;
  WriteAheadSpeaker::LossListener lossListener_;
  std::optional<PromptWakeUps> wakeUps_;      // while the sound plays
  std::unique_ptr<PulseStream> stream_;       // the stream, and the clock the speaker sleeps on
  std::optional<WriteAheadSpeaker> playing_;  // goes before the stream
};

}  // namespace kivro
