#include "host/sound/audio_speaker.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <span>

#include "host/sound/frame_schedule.h"
#include "host/sound/host_process.h"
#include "host/sound/square_wavetable.h"
#include "host/sound/stream_anchor.h"
#include "host/sound/stream_clock.h"
#include "host/sound/tone_renderer.h"
#include "console/exit_chain.h"
#include "console/stop_key.h"

namespace kivro {
namespace {

constexpr int kPreferredRate = 48000;
// Measured through PulseAudio: buffers of about 21 ms keep the audio
// library's own wake-ups under 1 % of a core (7.5 ms buffers cost 2 %), and
// with them the least latency asked gives two buffers, about 42 ms, from the
// callback to the sink, which did not drop out under load.
constexpr double kSuggestedLatencySeconds = 0.020;
constexpr double kBufferSeconds = 1024.0 / 48000.0;
constexpr std::int64_t kMs = 1'000'000;
// Time the player may take from a wait's end to its StopTone before the
// schedule moves; the next StartTone has the articulation gap on top.
constexpr std::int64_t kSlackNs = 4 * kMs;
// Longest sleep between two looks at the stream's health and the STOP key.
constexpr std::int64_t kSliceNs = 50 * kMs;
// Callbacks come every few ms; this long without one means the server is gone.
constexpr std::int64_t kStallNs = 250 * kMs;

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

struct PaLibrary {
  bool open = false;
  PaLibrary() {
    snd_lib_error_set_handler(SilentAlsaError);
    open = Pa_Initialize() == paNoError;
  }
  ~PaLibrary() {
    if (!open) return;
    QuietStderr quiet;
    Pa_Terminate();
  }
  PaLibrary(const PaLibrary&) = delete;
  PaLibrary& operator=(const PaLibrary&) = delete;
};

struct StreamCloser {
  void operator()(PaStream* stream) const {
    QuietStderr quiet;
    Pa_AbortStream(stream);
    Pa_CloseStream(stream);
  }
};

}  // namespace

struct AudioSpeaker::Impl {
  Impl(int streamRate, std::int64_t startNs, std::int64_t bufferFrames)
      : rate(streamRate),
        renderer(streamRate),
        schedule(streamRate),
        clock(streamRate, startNs, static_cast<std::int64_t>(kSuggestedLatencySeconds * 1e9), bufferFrames) {}

  // Shared with the callback.
  int rate;
  ToneRenderer renderer;  // callback only
  std::int64_t callbacks = 0;  // callback only
  ToneEventQueue queue;
  StreamAnchor anchor;

  // The player thread only.
  FrameSchedule schedule;
  std::map<std::uint16_t, std::unique_ptr<SquareWavetable>> waves;
  StreamClock clock;
  std::optional<ToneEvent> pendingStart;
  std::int64_t seenCallbacks = 0;
  std::int64_t lastProgressNs = 0;
  bool healthy = true;
  bool silenced = false;
  bool sounding = false;

  // Declared last: closed first, before anything the callback touches goes.
  // The library reports failures of its own threads (a server that went
  // away) on stderr at any moment, so fd 2 stays quiet while it is open.
  std::unique_ptr<QuietStderr> quiet;
  std::unique_ptr<PaLibrary> library;
  std::unique_ptr<PaStream, StreamCloser> stream;

  static int Callback(const void*, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags, void* user) {
    auto& self = *static_cast<Impl*>(user);
    const std::int64_t now = MonotonicNs();
    double ahead = time->outputBufferDacTime - time->currentTime;
    if (!(ahead > 0.0 && ahead < 1.0)) ahead = kSuggestedLatencySeconds;
    const std::int64_t first = self.renderer.Position();
    self.renderer.Render(std::span<float>(static_cast<float*>(output), frames), self.queue);
    const auto latencyNs = static_cast<std::int64_t>(ahead * 1e9);
    self.anchor.Publish({first, now + latencyNs, latencyNs, static_cast<std::int64_t>(frames),
                         ++self.callbacks});
    return paContinue;
  }

  // The stream's clock, brought up to date with the callback's latest report.
  const StreamClock& Clock() {
    clock.Observe(anchor.Read(), MonotonicNs());
    return clock;
  }
  // The least lead of an event, plus 1 ms. A stop must be known earlier
  // than its frame by the articulation gap and the ramp; a start need not.
  std::int64_t MinimumLeadNs(bool forStop) const {
    const int early = forStop ? renderer.ArticulationFrames() + renderer.RampFrames() : 0;
    return clock.MinimumLeadNs(early) + kMs;
  }

  // Starts the schedule, or moves it when the player was held up.
  void CatchUp(bool forStop) {
    const std::int64_t earliest = Clock().FrameHeardAt(MonotonicNs() + MinimumLeadNs(forStop));
    if (!schedule.Started()) {
      schedule.Start(earliest);
    } else {
      schedule.NotBefore(earliest);
    }
  }

  void Push(const ToneEvent& event) {
    // The queue holds far more than the lead ever needs; it fills only if the
    // callback stalls, and then waiting a little is all that can be done.
    for (int tries = 0; tries < 20 && healthy; ++tries) {
      if (queue.Push(event)) return;
      SleepUntilNs(MonotonicNs() + kMs);
      CheckHealth();
    }
  }
  void FlushPendingStart() {
    if (pendingStart) Push(*pendingStart);
    pendingStart.reset();
  }

  void CheckHealth() {
    if (!healthy) return;
    const std::int64_t now = MonotonicNs();
    const std::int64_t count = anchor.Read().callbacks;
    if (count != seenCallbacks) {
      seenCallbacks = count;
      lastProgressNs = now;
      return;
    }
    // Asking the library costs more than reading the counter: only when the
    // callbacks seem to have stopped.
    if (now - lastProgressNs > kStallNs || Pa_IsStreamActive(stream.get()) != 1) healthy = false;
  }

  const SquareWavetable* WaveFor(std::uint16_t hz) {
    auto& wave = waves[hz];
    if (!wave) wave = std::make_unique<SquareWavetable>(hz, rate);
    return wave.get();
  }
};

AudioSpeaker::AudioSpeaker(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioSpeaker::~AudioSpeaker() {
  Impl& s = *impl_;
  if (s.healthy && !s.silenced && s.schedule.Started()) {
    // Let what is scheduled be heard before the stream goes.
    s.FlushPendingStart();
    // Never more than the lead: a wait cut short leaves its note unheard.
    const std::int64_t now = MonotonicNs();
    const std::int64_t end = s.Clock().HeardNs(s.schedule.Now()) + 10 * kMs;
    SleepUntilNs(std::min(end, now + s.MinimumLeadNs(true) + kSlackNs + 10 * kMs));
  }
}

void AudioSpeaker::StartTone(std::uint16_t hz) {
  Impl& s = *impl_;
  if (hz == 0) {
    StopTone();
    return;
  }
  if (s.silenced) return;
  s.CatchUp(false);
  // Held back until time passes: a tone stopped at its own frame never
  // needs to reach the callback.
  s.pendingStart = ToneEvent{s.schedule.Now(), s.WaveFor(hz)};
  s.sounding = true;
}

void AudioSpeaker::StopTone() {
  Impl& s = *impl_;
  if (s.silenced || !s.sounding) return;
  s.sounding = false;
  s.CatchUp(true);
  if (s.pendingStart) {
    s.pendingStart.reset();
    return;
  }
  s.Push(ToneEvent{s.schedule.Now(), nullptr});
}

void AudioSpeaker::Silence() {
  Impl& s = *impl_;
  if (s.silenced) return;
  s.silenced = true;
  s.sounding = false;
  s.pendingStart.reset();
  QuietStderr quiet;
  Pa_AbortStream(s.stream.get());
}

void AudioSpeaker::DelayMs(std::uint16_t ms) {
  Impl& s = *impl_;
  if (ms == 0) {
    EndOnBreak();
    return;
  }
  s.CatchUp(false);
  if (s.pendingStart && s.pendingStart->frame != s.schedule.Now()) {
    s.pendingStart->frame = s.schedule.Now();  // moved by CatchUp
  }
  s.FlushPendingStart();
  s.schedule.Advance(ms);
  const std::int64_t target = s.schedule.Now();
  for (;;) {
    // Returning this early leaves the player kSlackNs for the stop that
    // follows, and the gap besides for its drawing before the next start.
    const std::int64_t returnLead = s.MinimumLeadNs(true) + kSlackNs;
    const std::int64_t deadline = s.Clock().HeardNs(target) - returnLead;
    const std::int64_t now = MonotonicNs();
    if (now >= deadline) break;
    SleepUntilNs(std::min(deadline, now + kSliceNs));
    EndOnBreak();
    s.CheckHealth();
  }
  EndOnBreak();
}

void AudioSpeaker::EndOnBreak() {
  // The program is about to end: the rest of the note must not be heard.
  if (UserBreakPending() && !ExitInProgress()) Silence();
  CheckUserBreak();
}

int AudioSpeaker::Rate() const { return impl_->rate; }
bool AudioSpeaker::Healthy() const { return impl_->healthy && !impl_->silenced; }

std::int64_t AudioSpeaker::ScheduleHeardNs() const {
  Impl& s = *impl_;
  return s.Clock().HeardNs(s.schedule.Now());
}

std::unique_ptr<AudioSpeaker> OpenAudioSpeaker(std::string& whyNot) {
  auto quiet = std::make_unique<QuietStderr>();
  SignalsBlocked blocked;
  auto library = std::make_unique<PaLibrary>();
  if (!library->open) {
    whyNot = "the audio library could not start";
    return nullptr;
  }
  PaStreamParameters out{};
  out.device = Pa_GetDefaultOutputDevice();
  if (out.device == paNoDevice) {
    whyNot = "no audio output device";
    return nullptr;
  }
  const PaDeviceInfo* device = Pa_GetDeviceInfo(out.device);
  out.channelCount = 1;
  out.sampleFormat = paFloat32;
  out.suggestedLatency = kSuggestedLatencySeconds;
  int rate = kPreferredRate;
  if (Pa_IsFormatSupported(nullptr, &out, rate) != paFormatIsSupported && device != nullptr) {
    rate = static_cast<int>(device->defaultSampleRate);
  }

  const auto bufferFrames = static_cast<unsigned long>(std::lround(kBufferSeconds * rate));
  auto impl = std::make_unique<AudioSpeaker::Impl>(rate, MonotonicNs(), static_cast<std::int64_t>(bufferFrames));
  PaStream* raw = nullptr;
  PaError error = Pa_OpenStream(&raw, nullptr, &out, rate, bufferFrames, paNoFlag,
                                &AudioSpeaker::Impl::Callback, impl.get());
  if (error != paNoError) {
    whyNot = std::string("cannot open the audio output: ") + Pa_GetErrorText(error);
    return nullptr;
  }
  impl->quiet = std::move(quiet);
  impl->library = std::move(library);
  impl->stream.reset(raw);
  impl->lastProgressNs = MonotonicNs();
  error = Pa_StartStream(raw);
  if (error != paNoError) {
    whyNot = std::string("cannot start the audio output: ") + Pa_GetErrorText(error);
    return nullptr;
  }
  return std::make_unique<AudioSpeaker>(std::move(impl));
}

}  // namespace kivro
