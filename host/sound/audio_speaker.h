#pragma once
// The speaker and the clock of the player on the host's default audio output
// (PulseAudio or PipeWire through PortAudio): one mono stream at 48 kHz (or
// the device's rate) in buffers of about 21 ms, about 42 ms of output latency.
//
// Timing is exact to the frame: the sum of the DelayMs waits since playback
// started is the schedule, and every StartTone/StopTone becomes a tone event
// at the stream frame of the present schedule time. DelayMs returns shortly
// before its end is heard, sleeping to absolute deadlines taken from the
// stream's own clock, so the screen is never behind the sound and
// device-clock drift cannot accumulate. The lead is the latency plus one
// buffer plus the articulation gap and a few ms: 74-83 ms measured through
// PulseAudio. If the player spends more than 4 ms between two waits, the
// rest of the schedule moves later by the excess (no event lands in the past).
//
// If the sound server goes away mid-score, waits keep their deadlines and
// playback goes on in silence. Ctrl-C and termination signals cut a wait
// short: the speaker falls silent and CheckUserBreak acts on them at once.
//
// While the speaker is open, fd 2 points at /dev/null: the audio library
// writes its own threads' failures there at any moment, and they must not
// garble the screen. It is given back when the speaker closes.

#include <cstdint>
#include <memory>
#include <string>

#include "console/devices.h"

namespace kivro {

class AudioSpeaker : public Speaker, public Clock {
 public:
  struct Impl;
  explicit AudioSpeaker(std::unique_ptr<Impl> impl);
  // Lets the scheduled sound finish (unless Silence was called), then closes
  // the stream and the audio library.
  ~AudioSpeaker() override;
  AudioSpeaker(const AudioSpeaker&) = delete;
  AudioSpeaker& operator=(const AudioSpeaker&) = delete;

  // `hz` 1..65535 (callers pass 33..7902); 0 is taken as StopTone.
  void StartTone(std::uint16_t hz) override;
  void StopTone() override;
  // Stops the stream at once; tones not yet heard are dropped. Later tones
  // are not sounded; DelayMs goes on waiting on the monotonic clock.
  void Silence() override;
  void DelayMs(std::uint16_t ms) override;

  // Frames per second of the stream.
  int Rate() const;
  // False once the stream has stopped or its callbacks stopped coming.
  bool Healthy() const;
  // The monotonic time (ns) at which the present schedule time will be heard,
  // as the stream's latest timing predicts. For measurements.
  std::int64_t ScheduleHeardNs() const;

 private:
  // Silences the speaker when a break or termination is pending, then acts on it.
  void EndOnBreak();

  std::unique_ptr<Impl> impl_;
};

// Opens the default output device. Returns nullptr, with the reason in
// `whyNot`, when there is no device or no sound server; nothing is written to
// the terminal either way.
std::unique_ptr<AudioSpeaker> OpenAudioSpeaker(std::string& whyNot);

}  // namespace kivro
