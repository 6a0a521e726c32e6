#pragma once
// The player's speaker on the host's sound server: a PulseStream (also the
// clock the speaker sleeps on) and the write-ahead speaker on it, opened and
// closed as one.

#include <memory>
#include <optional>
#include <string>

#include "host/sound/host_process.h"
#include "host/sound/presenter_wakers.h"
#include "host/sound/pulse_stream.h"
#include "host/sound/write_ahead_speaker.h"

namespace kivro {

struct SoundOutputOptions {
  WriteAheadOptions writeAhead;
  int openTimeoutMs = 1000;
  // How the player thread asks to be woken on time once the sound plays, so
  // that its wake-ups for the screen are on time on a busy machine.
  WakeUpWishes playerWakeUps;
};

class SoundOutput {
 public:
  // nullptr, with the reason in `whyNot`, when there is no sound server or it
  // does not answer within the open timeout. Nothing is written to the terminal.
  static std::unique_ptr<SoundOutput> Open(const SoundOutputOptions& options, std::string& whyNot);
  // Made on the player thread, whose scheduling it sets for its lifetime.
  SoundOutput(std::unique_ptr<PulseStream> stream, const SoundOutputOptions& options);
  // Lets the scheduled sound be heard (unless silenced or lost), then closes.
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  WriteAheadSpeaker& Speaker() { return speaker_; }
  // The screen's presenter: run by the speaker's waits, and, where the
  // process has two CPUs or more, by a thread beside the player
  // (PresenterWakers) just after the same deadlines. So it must lock what it
  // draws.
  void SetPresenter(AudioTimeline::Presenter present);
  // From here on the speaker's waits alone run the presenter.
  void StopPresenterThreads();
  const GrantedWakeUps& WakeUps() const { return wakeUps_.Granted(); }

 private:
  PromptWakeUps wakeUps_;  // put back last, once the sound is heard out
  std::unique_ptr<PulseStream> stream_;  // the stream, and the clock the speaker sleeps on
  WriteAheadSpeaker speaker_;
  WakeUpWishes wishes_;
  static constexpr std::int64_t kWakerLagNs = 300'000;
  std::optional<PresenterWakers> wakers_;  // stopped first, before the speaker goes
};

}  // namespace kivro
