#pragma once
// The player's speaker and clock on a playback stream that runs far ahead of
// what is heard. Every StartTone/StopTone becomes a tone event at the frame
// of the schedule (the sum of the waits since playback started), and DelayMs
// renders the tone into the stream up to the end of its wait, but never more
// than `depthMs` ahead of the server's read position: it returns as soon as
// its wait is written, so the player runs about that far ahead of the sound.
// A player held up for less than the depth never starves the stream, and
// the schedule never moves; the screen follows the sound through the
// AudioTimeline (ScheduleFrame, HeardNs).
//
// If the player is held up longer (the stream ran dry), the rest of the
// score moves later by the excess, so no note is lost or crammed. If the
// stream is lost (the server gone or frozen), playback goes on silently at
// its own pace on the last known clock, while the server is tried again in
// the background (ReconnectPolicy); once it answers, a new stream goes on
// from the frame being heard, mid-note, a start lead later. A stream whose
// clock stands (a suspended sink) holds the screen and the score's time with
// it for `standingHoldMs`; then it counts as lost, and playback goes on
// silently until its clock moves again. A signal cuts a
// wait short (what it means is the console's to act on); the schedule stays
// as it was.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/devices.h"
#include "host/present/audio_timeline.h"
#include "host/sound/audio_stream.h"
#include "host/sound/playback_loop.h"
#include "host/sound/reconnect_policy.h"
#include "host/sound/sound_loss.h"
#include "host/sound/tone_renderer.h"
#include "host/sound/tone_scheduler.h"

namespace kivro {

struct WriteAheadOptions {
  // How far ahead of the server's read position a top-up fills the stream:
  // with the sink's latency, within the score's closing pause (500 ms), all
  // of which is heard before the player silences the speaker at its end.
  int depthMs = 350;
  // A top-up comes when less than depthMs - refillMs is left: a server
  // stalled for less than that (300 ms) runs again with the sound it needs
  // already taken in, whichever of its threads runs first.
  int refillMs = 50;
  // The first event of playback lies this far after the frame heard then.
  int startLeadMs = 60;
  // A stream whose clock stands holds the score this long at most, so that
  // a device that pauses (a switch of output) costs nothing but the pause,
  // and one suspended for good costs only this.
  int standingHoldMs = 1000;
  // ... and once it has been seen standing this long (a sink takes its
  // frames in blocks of up to 150 ms, asked about every 100 ms then): a
  // stand learnt of only as it ends (a frozen server's first answers) is
  // none.
  int standingSeenMs = 400;
  ReconnectOptions reconnect;
};

class WriteAheadSpeaker : public Speaker, public Clock, public AudioTimeline {
 public:
  struct Figures {
    std::int64_t topUps = 0;
    std::int64_t underruns = 0;          // times the stream ran dry (the schedule moved)
    std::int64_t leastAheadFrames = -1;  // least written ahead of the read position, at a top-up
    std::int64_t latestWakeNs = 0;       // the most a wait woke after its deadline
    std::int64_t returns = 0;            // times the sound came back after a loss
  };

  // Told of each loss as it happens, and again when it is back.
  using LossListener = std::function<void(const SoundLoss&)>;

  // Both must outlive the speaker.
  WriteAheadSpeaker(AudioStream& stream, WaitClock& clock, WriteAheadOptions options = {});
  WriteAheadSpeaker(const WriteAheadSpeaker&) = delete;
  WriteAheadSpeaker& operator=(const WriteAheadSpeaker&) = delete;

  // `hz` 1..65535 (callers pass 33..7902); 0 is taken as StopTone.
  void StartTone(std::uint16_t hz) override;
  void StopTone() override;
  // Drops the sound not yet heard, at once; later tones are not sounded and
  // the waits go on at the same pace.
  void Silence() override;
  void DelayMs(std::uint16_t ms) override;

  std::optional<std::int64_t> ScheduleFrame() const override;
  std::int64_t HeardNs(std::int64_t frame) const override;
  void SetPresenter(Presenter present) override { loop_.SetPresenter(std::move(present)); }
  void SetLossListener(LossListener listener) { lossListener_ = std::move(listener); }
  // Whether a signal cut the last wait short.
  bool CutShort() const { return cutShort_; }

  // Waits until the scheduled sound has been heard (on the last known clock
  // when the stream is lost; not at all when silenced; never longer than the
  // depth and half a second, nor past a signal).
  void Finish();
  // False while the stream is lost, and once silenced.
  bool Sounding() const { return !Lost() && !silenced_; }
  // Lost now (and not back yet).
  bool Lost() const { return lost_ || stood_; }
  // Every loss while sounding, oldest first, each with its return if any.
  const std::vector<SoundLoss>& Losses() const { return losses_; }
  int Rate() const { return rate_; }
  Figures Stats() const;

 private:
  void Observe(std::int64_t nowNs);
  void Anchor(const StreamPosition& position, std::int64_t nowNs);
  // While lost: begins, follows or gives up an attempt to reach the server.
  void Reconnect(std::int64_t nowNs);
  void Resume(std::int64_t nowNs);
  // The sound goes on at `position` of the stream: the frame heard on the
  // last known clock, mapped a start lead later.
  void GoOn(const StreamPosition& position, std::int64_t nowNs);
  void NoteLoss(std::int64_t heardFrame, std::string reason);
  // Renders up to schedule frame `end`, written to the stream if `write`.
  void RenderTo(std::int64_t end, bool write);
  std::int64_t HeardFrameAt(std::int64_t nowNs) const;
  void StartIfNeeded();
  // Writes toward `goal` (a schedule frame); the frame written up to.
  void TopUp(std::int64_t nowNs, std::int64_t goal);
  // When the stream's fill falls to its low mark.
  std::int64_t LowMarkNs() const;
  // When the loop must look again: the low mark, or sooner for an attempt.
  std::int64_t NextLookNs(std::int64_t nowNs) const;
  std::int64_t FramesOfMs(std::int64_t ms) const { return ms * rate_ / 1000; }

  AudioStream& stream_;
  WaitClock& clock_;
  WriteAheadOptions options_;
  int rate_;
  ToneRenderer renderer_;
  ToneEventQueue events_;
  ToneScheduler tones_;
  std::vector<float> chunk_;
  PlaybackLoop loop_;
  Figures figures_;
  ReconnectPolicy reconnect_;
  std::vector<SoundLoss> losses_;
  LossListener lossListener_;

  // Schedule frames are the renderer's; stream frame = schedule frame + offset_.
  std::int64_t offset_ = 0;
  // The schedule frames the waits have gone through: rendered and written,
  // except while lost, when the renderer only keeps up with the frame heard.
  std::int64_t written_ = 0;
  // The clock: `anchorFrame_` (a stream frame) is heard at `anchorNs_`.
  std::int64_t anchorFrame_ = 0;
  std::int64_t anchorNs_ = 0;
  std::int64_t readAheadFrames_ = 0;  // the read position ahead of the heard one
  bool started_ = false;
  bool cutShort_ = false;
  bool silenced_ = false;
  bool lost_ = false;
  // The stream's clock stood too long: silent on the last known clock, the
  // stream watched until its clock moves again.
  bool stood_ = false;
  std::optional<std::int64_t> standingSeenNs_;  // when the stand was first seen
  bool inDoubt_ = false;
};

}  // namespace kivro
