#pragma once
// A playback stream on the sound server through libpulse's asynchronous API
// (PulseAudio, or PipeWire's pulse server): mono float at 48 kHz, named
// "kivro" with the media role "music", on the default sink (PULSE_SERVER and
// PULSE_SINK are honoured by libpulse). The clock is the server's timing
// information (its read position, the sink's latency, the moment it
// answered), asked for every 500 ms, dated by the least delayed of the recent
// answers (StreamClockFilter) and run on at the stream's rate in between.
// Nothing waits on the server: opening gives up at its deadline, and a
// stream whose timing update goes unanswered for 600 ms counts as lost. A
// lost stream is reopened on the same loop, a new connection at a time, each
// moved on in the sleeps.
//
// It is also the player's clock: the library's main loop runs in its sleeps,
// on the player's thread, so the library has no thread of its own.

#include <cstdint>
#include <memory>
#include <string>

#include "host/sound/audio_stream.h"

namespace kivro {

struct PulseStreamOptions {
  // The buffer the server is asked to keep (the speaker decides how far
  // ahead it writes).
  int targetMs = 300;
  // The whole of connecting and starting the stream.
  int openTimeoutMs = 1000;
};

class PulseStream : public AudioStream, public WaitClock {
 public:
  struct Impl;
  // nullptr, with the reason in `whyNot`, when there is no server, it does
  // not answer in time, or the stream cannot be made.
  static std::unique_ptr<PulseStream> Open(const PulseStreamOptions& options, std::string& whyNot);
  explicit PulseStream(std::unique_ptr<Impl> impl);
  ~PulseStream() override;
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

  int Rate() const override;
  std::optional<StreamPosition> Position(std::int64_t nowNs) override;
  StreamLoss Loss() const override;
  void Write(std::int64_t at, std::span<const float> frames) override;
  void Drop() override;
  void Discard() override;
  void BeginReopen() override;
  Reopening PollReopen() override;
  void AbandonReopen() override;
  std::int64_t NowNs() override;
  // Sleeps until `deadlineNs`, taking what the server sends meanwhile;
  // false when a signal cut it short.
  bool SleepUntilNs(std::int64_t deadlineNs) override;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kivro
