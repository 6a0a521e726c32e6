#include "host/sound/pulse_stream.h"

#include <pulse/pulseaudio.h>

#include <poll.h>
#include <sys/time.h>

#include <cerrno>

#include <algorithm>
#include <functional>
#include <vector>

#include "console/stop_key.h"
#include "host/common/monotonic_time.h"
#include "host/sound/read_ahead_estimate.h"
#include "host/sound/read_position_watch.h"
#include "host/sound/reconnect_policy.h"
#include "host/sound/server_timing.h"
#include "host/sound/stream_clock_filter.h"

namespace kivro {
namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kMs = 1'000'000;

std::int64_t WallNs(const timeval& wall) {
  return static_cast<std::int64_t>(wall.tv_sec) * 1'000'000'000 +
         static_cast<std::int64_t>(wall.tv_usec) * 1000;
}

struct ProplistDeleter {
  void operator()(pa_proplist* list) const { pa_proplist_free(list); }
};
using Proplist = std::unique_ptr<pa_proplist, ProplistDeleter>;

void Forget(pa_operation* operation) {
  if (operation != nullptr) pa_operation_unref(operation);
}

}  // namespace

// The library's main loop runs on the player's own thread, inside its waits
// and calls: no thread of the library's, no lock, and what the server sends
// is taken as soon as it arrives, while the player sleeps.
struct PulseStream::Impl {
  pa_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  TimingAsks asks;
  StreamClockFilter clock{kRate};
  ReadPositionWatch readWatch{kRate};
  ReadAheadEstimate readAhead{kRate};
  // The moment the context or the stream went bad.
  std::int64_t failedNs = 0;
  bool lost = false;
  StreamLoss loss;
  // The poll of the current loop iteration ends by this deadline at the
  // latest; a signal that cut it short is noted.
  std::int64_t pollDeadlineNs = 0;
  bool interrupted = false;
  // The loop's descriptors, as it last polled them.
  std::vector<pollfd> watched;
  // Connecting, begun by Connect and moved on by Advance; why the last
  // attempt failed.
  enum class Phase { kIdle, kContext, kStream, kTiming };
  Phase phase = Phase::kIdle;
  std::string why;
  bool refused = false;  // the last attempt's connection was refused
  int targetMs = 300;

  ~Impl() {
    if (loop == nullptr) return;
    Release();
    pa_mainloop_free(loop);
  }

  // Lets the stream and its connection go, their callbacks first.
  void Release() {
    if (stream != nullptr) {
      pa_stream_set_state_callback(stream, nullptr, nullptr);
      pa_stream_disconnect(stream);
      pa_stream_unref(stream);
      stream = nullptr;
    }
    if (context != nullptr) {
      pa_context_set_state_callback(context, nullptr, nullptr);
      pa_context_disconnect(context);
      pa_context_unref(context);
      context = nullptr;
    }
  }

  // Begins connecting afresh, on the same loop; false (with `why`) when
  // that fails at once.
  bool Connect() {
    Release();
    asks = TimingAsks();
    clock = StreamClockFilter(kRate);
    readWatch = ReadPositionWatch(kRate);
    readAhead = ReadAheadEstimate(kRate);
    failedNs = 0;
    Proplist props(pa_proplist_new());
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, "kivro");
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ID, "kivro");
    context = pa_context_new_with_proplist(pa_mainloop_get_api(loop), "kivro", props.get());
    if (context == nullptr) return Failed("no sound server: out of memory");
    pa_context_set_state_callback(context, &Impl::ContextState, this);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
      return Failed(std::string("no sound server: ") + pa_strerror(pa_context_errno(context)));
    phase = Phase::kContext;
    return true;
  }

  bool Failed(std::string reason) {
    why = std::move(reason);
    refused = context != nullptr && pa_context_errno(context) == PA_ERR_CONNECTIONREFUSED;
    phase = Phase::kIdle;
    Release();
    return false;
  }

  // Moves connecting on as far as the server has answered, without waiting.
  Reopening Advance() {
    if (phase == Phase::kIdle) return Reopening::kFailed;
    Pump();
    if (phase == Phase::kContext) {
      const pa_context_state_t state = pa_context_get_state(context);
      if (!PA_CONTEXT_IS_GOOD(state)) {
        Failed(std::string("no sound server: ") + pa_strerror(pa_context_errno(context)));
        return Reopening::kFailed;
      }
      if (state != PA_CONTEXT_READY) return Reopening::kUnderWay;
      if (!ConnectStream()) return Reopening::kFailed;
      phase = Phase::kStream;
    }
    if (phase == Phase::kStream) {
      const pa_stream_state_t state = pa_stream_get_state(stream);
      if (!PA_STREAM_IS_GOOD(state)) {
        Failed(std::string("cannot open the sound stream: ") +
               pa_strerror(pa_context_errno(context)));
        return Reopening::kFailed;
      }
      if (state != PA_STREAM_READY) return Reopening::kUnderWay;
      AskTiming(MonotonicNs());
      phase = Phase::kTiming;
    }
    if (!asks.EverAnswered()) {
      if (failedNs == 0) return Reopening::kUnderWay;
      Failed("the sound server went away");
      return Reopening::kFailed;
    }
    phase = Phase::kIdle;
    lost = false;
    loss = {};
    return Reopening::kReady;
  }

  bool ConnectStream() {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kRate, 1};
    Proplist props(pa_proplist_new());
    pa_proplist_sets(props.get(), PA_PROP_MEDIA_ROLE, "music");
    pa_proplist_sets(props.get(), PA_PROP_MEDIA_NAME, "kivro");
    stream = pa_stream_new_with_proplist(context, "kivro", &spec, nullptr, props.get());
    // No pre-buffering: the stream's time runs from the start, and a write
    // lands at its own frame (absolute) whatever happened before. The
    // speaker writes by its own clock, never on the server's requests, so
    // they are made rare (a request every half target); the latency asked
    // of the sink, the target less two requests, stays half the target.
    const auto bytes = static_cast<std::uint32_t>(targetMs * kRate / 1000 * sizeof(float));
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytes * 3 / 2;
    attr.prebuf = 0;
    attr.minreq = bytes / 2;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    if (stream != nullptr) pa_stream_set_state_callback(stream, &Impl::StreamState, this);
    if (stream == nullptr || pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_NOFLAGS,
                                                        nullptr, nullptr) < 0) {
      return Failed(std::string("cannot open the sound stream: ") +
                    pa_strerror(pa_context_errno(context)));
    }
    return true;
  }

  // The loop's poll, to the nanosecond: the library's own timeout (in ms)
  // or the wait's deadline, whichever comes first.
  static int Poll(pollfd* fds, unsigned long count, int timeoutMs, void* user) {
    auto& self = *static_cast<Impl*>(user);
    self.watched.assign(fds, fds + count);
    std::int64_t waitNs = std::max<std::int64_t>(0, self.pollDeadlineNs - MonotonicNs());
    if (timeoutMs >= 0) waitNs = std::min(waitNs, static_cast<std::int64_t>(timeoutMs) * kMs);
    const timespec wait = TimespecOfNs(waitNs);
    const int ready = ppoll(fds, static_cast<nfds_t>(count), &wait, nullptr);
    if (ready < 0 && errno == EINTR) self.interrupted = true;
    return ready;
  }

  // One turn of the loop: waits for the server (until `deadlineNs` at most)
  // and runs what came in.
  void RunOnce(std::int64_t deadlineNs) {
    pollDeadlineNs = deadlineNs;
    if (pa_mainloop_prepare(loop, -1) < 0) return;
    if (pa_mainloop_poll(loop) < 0) return;
    pa_mainloop_dispatch(loop);
  }

  // Runs what is waiting, without waiting: sends what was written and takes
  // the server's answers.
  void Pump() {
    for (int turn = 0; turn < 8 && pa_mainloop_iterate(loop, 0, nullptr) > 0; ++turn) {
    }
  }

  // False when a signal cut the sleep short. The connection is fully
  // watched only while a timing answer is awaited, so that it is dated as it
  // comes; otherwise only its hang-up wakes the sleep (so a server that goes
  // away is dated when it goes), and the server's other messages (its
  // requests for data, the release of what it has played) wait for the next
  // call, at no wake-up's cost. A lost server's connection is never polled.
  bool SleepUntil(std::int64_t deadlineNs) {
    interrupted = false;
    for (int hangUps = 0;;) {
      if (phase == Phase::kIdle && (lost || hangUps > 1)) return kivro::SleepUntilNs(deadlineNs);
      if (phase != Phase::kIdle || asks.Awaited()) {
        RunOnce(deadlineNs);
      } else {
        const int woken = SleepUnlessHungUp(deadlineNs);
        if (woken > 0) ++hangUps;
        if (woken != 0) Pump();
      }
      if (interrupted) return false;
      if (MonotonicNs() >= deadlineNs) return true;
    }
  }

  // Sleeps until the deadline, or until one of the loop's descriptors hangs
  // up or fails: > 0 then, 0 at the deadline, < 0 on a signal.
  int SleepUnlessHungUp(std::int64_t deadlineNs) {
    std::vector<pollfd> fds = watched;
    for (pollfd& fd : fds) fd.events = 0;
    const timespec wait = TimespecOfNs(std::max<std::int64_t>(0, deadlineNs - MonotonicNs()));
    const int ready = ppoll(fds.data(), static_cast<nfds_t>(fds.size()), &wait, nullptr);
    if (ready < 0 && errno == EINTR) interrupted = true;
    return ready;
  }

  static void TimingDone(pa_stream* s, int success, void* user) {
    auto& self = *static_cast<Impl*>(user);
    if (s != self.stream) return;  // a stream given up
    timeval wall{};
    gettimeofday(&wall, nullptr);
    const std::int64_t now = MonotonicNs();
    const std::int64_t askedNs = self.asks.AskedNs();
    self.asks.Answered(now);
    const pa_timing_info* timing = success ? pa_stream_get_timing_info(s) : nullptr;
    if (timing == nullptr) return;
    // Without pre-buffering the read position runs on even while nothing is
    // queued (the server then says it is not playing).
    const ServerTiming raw{WallNs(timing->timestamp),
                           timing->read_index,
                           static_cast<std::int64_t>(timing->sink_usec),
                           static_cast<std::int64_t>(timing->transport_usec),
                           WallNs(wall),
                           now};
    const TimingAnswer answer = DatedAnswer(raw, askedNs, sizeof(float));
    self.clock.Add(answer);
    self.readWatch.Answer(std::clamp(answer.datedNs, askedNs, now), answer.readFrame);
    self.readAhead.Answer(now, static_cast<std::int64_t>(timing->sink_usec) * 1000,
                          static_cast<std::int64_t>(timing->transport_usec) * 1000);
  }

  static void StateChanged(bool good, void* user) {
    auto& self = *static_cast<Impl*>(user);
    if (!good && self.failedNs == 0) self.failedNs = MonotonicNs();
  }
  static void ContextState(pa_context* c, void* user) {
    StateChanged(PA_CONTEXT_IS_GOOD(pa_context_get_state(c)), user);
  }
  static void StreamState(pa_stream* s, void* user) {
    StateChanged(PA_STREAM_IS_GOOD(pa_stream_get_state(s)), user);
  }

  void MarkLost(std::string reason, std::int64_t sinceNs) {
    lost = true;
    loss = StreamLoss{std::move(reason), sinceNs};
  }

  // `nowNs` is taken before the request goes out: the server's position
  // is never older than it.
  void AskTiming(std::int64_t nowNs) {
    asks.Asked(nowNs);
    Forget(pa_stream_update_timing_info(stream, &Impl::TimingDone, this));
  }

  // Runs the loop until `ready` holds or the deadline passes (or the user
  // breaks off).
  bool WaitUntil(const std::function<bool()>& ready, std::int64_t deadlineNs) {
    for (;;) {
      if (ready()) return true;
      if (MonotonicNs() >= deadlineNs || UserBreakPending()) return false;
      interrupted = false;
      RunOnce(deadlineNs);
    }
  }
};

PulseStream::PulseStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PulseStream::~PulseStream() = default;

int PulseStream::Rate() const { return kRate; }

std::unique_ptr<PulseStream> PulseStream::Open(const PulseStreamOptions& options,
                                               std::string& whyNot) {
  auto impl = std::make_unique<Impl>();
  const std::int64_t deadline = MonotonicNs() + options.openTimeoutMs * kMs;
  impl->targetMs = options.targetMs;
  impl->loop = pa_mainloop_new();
  if (impl->loop == nullptr) {
    whyNot = "the sound library could not start";
    return nullptr;
  }
  pa_mainloop_set_poll_func(impl->loop, &Impl::Poll, impl.get());
  ReconnectPolicy refusals(RefusedAtOpen());
  refusals.Lost(MonotonicNs());
  for (;;) {
    Reopening state = Reopening::kFailed;
    if (impl->Connect() && !impl->WaitUntil(
                               [&] {
                                 state = impl->Advance();
                                 return state != Reopening::kUnderWay;
                               },
                               deadline)) {
      whyNot = "the sound server does not answer";
      return nullptr;
    }
    if (state == Reopening::kReady) break;
    refusals.Failed(MonotonicNs());
    const std::int64_t next = refusals.NextNs(MonotonicNs());
    if (!impl->refused || next >= deadline || impl->WaitUntil([] { return false; }, next) ||
        UserBreakPending()) {
      whyNot = impl->why;
      return nullptr;
    }
  }
  return std::make_unique<PulseStream>(std::move(impl));
}

std::optional<StreamPosition> PulseStream::Position(std::int64_t nowNs) {
  Impl& s = *impl_;
  if (s.lost) return std::nullopt;
  s.Pump();
  const std::int64_t failedAt = s.failedNs != 0 ? s.failedNs : nowNs;
  if (pa_context_get_state(s.context) != PA_CONTEXT_READY) {
    s.MarkLost(
        std::string("the sound server went away: ") + pa_strerror(pa_context_errno(s.context)),
        failedAt);
    return std::nullopt;
  }
  if (pa_stream_get_state(s.stream) != PA_STREAM_READY) {
    // The server ends a stream it has no sink to move to as "killed".
    const int error = pa_context_errno(s.context);
    s.MarkLost(error == PA_ERR_KILLED
                   ? std::string("the sound device was removed")
                   : std::string("the sound stream failed: ") + pa_strerror(error),
               failedAt);
    return std::nullopt;
  }
  if (s.asks.Frozen(nowNs)) {
    s.MarkLost("the sound server does not answer", s.asks.AskedNs());
    return std::nullopt;
  }
  if (s.asks.Due(nowNs, s.readWatch.StandingSinceNs().has_value() || s.readWatch.Behind())) {
    s.AskTiming(MonotonicNs());
    s.Pump();
  }
  // The frame heard is dated by the least delayed of the recent answers, and
  // runs on at the stream's rate. (libpulse's own interpolated time adds an
  // estimate of the way there and clamps itself to run forward, which
  // wandered by up to 10 ms here.) A clock that stands stays where the last
  // answer found it.
  const std::optional<std::int64_t> standingSince = s.readWatch.StandingSinceNs();
  const auto heard = s.clock.HeardFrameAt(standingSince ? s.asks.LastAnswerNs() : nowNs);
  if (!heard) return StreamPosition{};
  StreamPosition position;
  position.heardFrame = *heard;
  position.readFrame = *heard + s.readAhead.Frames();
  position.inDoubt = s.readWatch.Behind();
  if (standingSince) {
    position.standing =
        StreamLoss{pa_stream_is_suspended(s.stream) == 1 ? "the sound device was suspended"
                                                         : "the sound device stopped playing",
                   *standingSince};
  }
  return position;
}

StreamLoss PulseStream::Loss() const { return impl_->loss; }

void PulseStream::Write(std::int64_t at, std::span<const float> frames) {
  Impl& s = *impl_;
  if (s.lost || at < 0) return;
  pa_stream_write(s.stream, frames.data(), frames.size_bytes(), nullptr,
                  at * static_cast<std::int64_t>(sizeof(float)), PA_SEEK_ABSOLUTE);
  s.Pump();
}

void PulseStream::Drop() {
  Impl& s = *impl_;
  if (s.lost) return;
  Forget(pa_stream_flush(s.stream, nullptr, nullptr));
  Forget(pa_stream_cork(s.stream, 1, nullptr, nullptr));
  s.Pump();
}

void PulseStream::Discard() {
  Impl& s = *impl_;
  if (s.lost) return;
  Forget(pa_stream_flush(s.stream, nullptr, nullptr));
  s.Pump();
}

std::int64_t PulseStream::NowNs() { return MonotonicNs(); }

bool PulseStream::SleepUntilNs(std::int64_t deadlineNs) { return impl_->SleepUntil(deadlineNs); }

void PulseStream::BeginReopen() { impl_->Connect(); }

Reopening PulseStream::PollReopen() { return impl_->Advance(); }

void PulseStream::AbandonReopen() {
  impl_->Release();
  impl_->phase = Impl::Phase::kIdle;
}

}  // namespace kivro
