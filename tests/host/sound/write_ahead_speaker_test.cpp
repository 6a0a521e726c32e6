// The write-ahead speaker on a virtual stream in virtual time: what reaches
// the stream (the same samples as the exporter's offline speaker), how far
// ahead the player runs, what a held-up player, a lost stream or a signal
// does, and when the timeline says a frame is heard.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/sound/offline_speaker.h"
#include "host/sound/write_ahead_speaker.h"

namespace kivro {
namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kMs = 1'000'000;

// Time passes only when the speaker sleeps or the test says so. A signal
// cuts the sleep that reaches `signalNs` short there.
class VirtualClock : public WaitClock {
 public:
  std::int64_t NowNs() override { return now; }
  bool SleepUntilNs(std::int64_t deadlineNs) override {
    ++sleeps;
    if (deadlineNs >= signalNs && now < signalNs) {
      now = signalNs;
      return false;
    }
    if (deadlineNs > now) now = deadlineNs;
    return true;
  }
  std::int64_t now = 5'000 * kMs;
  std::int64_t signalNs = AudioTimeline::kNever;
  int sleeps = 0;
};

// A server that plays from frame 0 at `startNs`; the sink holds
// `sinkFrames` between taking a frame in and its being heard. Frames
// written after the server took their place in are lost, as on a server.
// From `lostFromNs` on the stream is lost; the server answers attempts to
// reopen it again from `upAtNs` on, `connectNs` after an attempt begins,
// with a new stream from its frame 0 (what the old one got is kept in
// `before`). Until then it refuses them at once, or, `hangs`, never answers.
// From `standFromNs` its clock stands for `standForNs` (a suspended sink):
// it answers, but nothing is taken in or heard; it says so from
// `standSeenFromNs` on, and runs on as if heard until then. From `doubtFromNs`
// for `doubtForNs` it plays on but says its clock is in doubt, taken back by
// `doubtBackNs` (a stalled server's first answer, its position from before).
class VirtualStream : public AudioStream {
 public:
  explicit VirtualStream(VirtualClock& clock) : clock_(clock), startNs_(clock.now) {}
  int Rate() const override { return kRate; }
  std::optional<StreamPosition> Position(std::int64_t nowNs) override {
    if (!lost && nowNs >= lostFromNs) {
      lost = true;
      loss = {"gone", lostFromNs};
    }
    if (lost) return std::nullopt;
    const bool standing = nowNs >= standFromNs && nowNs < standFromNs + standForNs;
    const bool told = standing && nowNs >= standSeenFromNs;
    // Until told, the last known clock runs on (a frozen server's).
    const std::int64_t heard =
        standing && !told ? (nowNs - startNs_) * kRate / 1'000'000'000 : HeardAt(nowNs);
    StreamPosition position{heard, heard + sinkFrames, std::nullopt};
    if (nowNs >= doubtFromNs && nowNs < doubtFromNs + doubtForNs) {
      position.heardFrame -= doubtBackNs * kRate / 1'000'000'000;
      position.readFrame = position.heardFrame + sinkFrames;
      position.inDoubt = true;
    }
    if (told) {
      position.standing = StreamLoss{"suspended", standFromNs};
      standingLooks.push_back(nowNs);
    }
    return position;
  }
  void Write(std::int64_t at, std::span<const float> frames) override {
    ++writes;
    if (firstWrite < 0) firstWrite = at;
    const std::int64_t read = HeardAt(clock_.now) + sinkFrames;
    if (samples.size() < static_cast<std::size_t>(at) + frames.size()) {
      samples.resize(static_cast<std::size_t>(at) + frames.size(), 0.0f);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const std::int64_t frame = at + static_cast<std::int64_t>(i);
      if (frame < read) {
        ++lateFrames;
      } else {
        samples[static_cast<std::size_t>(frame)] = frames[i];
      }
    }
    const std::int64_t ahead = at - read;
    if (leastAhead < 0 || ahead < leastAhead) leastAhead = ahead;
  }
  StreamLoss Loss() const override { return loss; }
  void Drop() override { ++drops; }
  void Discard() override {
    ++discards;
    const auto read = static_cast<std::size_t>(HeardAt(clock_.now) + sinkFrames);
    if (samples.size() > read) samples.resize(read);
  }
  void BeginReopen() override {
    ++attempts;
    attemptBegan_ = clock_.now;
    attempting_ = true;
  }
  Reopening PollReopen() override {
    if (!attempting_) return Reopening::kFailed;
    if (clock_.now < upAtNs) {
      if (hangs) return Reopening::kUnderWay;
      attempting_ = false;
      return Reopening::kFailed;
    }
    if (clock_.now < std::max(attemptBegan_, upAtNs) + connectNs) return Reopening::kUnderWay;
    attempting_ = false;
    lost = false;
    lostFromNs = AudioTimeline::kNever;
    before.push_back(std::move(samples));
    samples.clear();
    firstWrite = -1;
    startNs_ = clock_.now;
    return Reopening::kReady;
  }
  void AbandonReopen() override {
    attempting_ = false;
    ++abandoned;
  }
  // The monotonic time at which `frame` is heard.
  std::int64_t HeardNs(std::int64_t frame) const {
    const std::int64_t ns = startNs_ + frame * 1'000'000'000 / kRate;
    return ns < standFromNs ? ns : ns + standForNs;
  }

  std::vector<float> samples;
  std::int64_t sinkFrames = 480;
  std::int64_t lateFrames = 0;
  std::int64_t leastAhead = -1;
  int writes = 0;
  int drops = 0;
  int discards = 0;
  std::int64_t standFromNs = AudioTimeline::kNever;
  std::int64_t standForNs = 0;
  std::int64_t standSeenFromNs = 0;         // the stand is told from then on
  std::vector<std::int64_t> standingLooks;  // when the speaker was told it stands
  std::int64_t doubtFromNs = AudioTimeline::kNever;
  std::int64_t doubtForNs = 0;
  std::int64_t doubtBackNs = 0;
  bool lost = false;
  StreamLoss loss;
  std::int64_t lostFromNs = AudioTimeline::kNever;
  std::int64_t upAtNs = AudioTimeline::kNever;
  std::int64_t connectNs = 5 * kMs;
  bool hangs = false;
  int attempts = 0;
  int abandoned = 0;
  std::int64_t firstWrite = -1;  // of the current stream
  std::vector<std::vector<float>> before;

 private:
  std::int64_t HeardAt(std::int64_t nowNs) const {
    std::int64_t playedNs = nowNs - startNs_;
    if (nowNs >= standFromNs) playedNs -= std::min(nowNs - standFromNs, standForNs);
    return playedNs * kRate / 1'000'000'000;
  }
  VirtualClock& clock_;
  std::int64_t startNs_;
  std::int64_t attemptBegan_ = 0;
  bool attempting_ = false;
};

struct Note {
  std::uint16_t hz;  // 0: a rest
  std::uint16_t ms;
};

const std::vector<Note> kTune = {{440, 250}, {0, 125},   {523, 60},
                                 {523, 60},  {659, 500}, {392, 1500}};

class WriteAheadSpeakerTest : public ::testing::Test {
 protected:
  // Plays the notes as the engine does; the player is held up for
  // `heldUpMs` after every note of `heldUpAfter` or longer.
  void Play(WriteAheadSpeaker& speaker, const std::vector<Note>& notes, std::int64_t heldUpMs = 0,
            std::uint16_t heldUpAfter = 0) {
    for (const Note& n : notes) {
      if (n.hz != 0) speaker.StartTone(n.hz);
      onsets.push_back(*speaker.ScheduleFrame());
      speaker.DelayMs(n.ms);
      if (n.hz != 0) speaker.StopTone();
      if (heldUpAfter != 0 && n.ms >= heldUpAfter) clock.now += heldUpMs * kMs;
    }
  }
  // The same notes rendered offline from frame `origin`.
  std::vector<float> Offline(const std::vector<Note>& notes, std::int64_t origin,
                             std::size_t frames) {
    std::vector<std::unique_ptr<SquareWavetable>> waves;
    ToneEventQueue events;
    FrameSchedule schedule(kRate);
    schedule.Start(0);
    for (const Note& n : notes) {
      if (n.hz != 0) {
        waves.push_back(std::make_unique<SquareWavetable>(n.hz, kRate));
        events.Push({schedule.Now(), waves.back().get()});
      }
      schedule.Advance(n.ms);
      if (n.hz != 0) events.Push({schedule.Now(), nullptr});
    }
    ToneRenderer renderer(kRate);
    std::vector<float> out(frames - static_cast<std::size_t>(origin));
    renderer.Render(out, events);
    out.insert(out.begin(), static_cast<std::size_t>(origin), 0.0f);
    return out;
  }

  VirtualClock clock;
  VirtualStream stream{clock};
  std::vector<std::int64_t> onsets;
};

TEST_F(WriteAheadSpeakerTest, StreamGetsExactlyTheOfflineRender) {
  std::size_t frames = 0;
  std::int64_t origin = 0;
  {
    WriteAheadSpeaker speaker(stream, clock);
    Play(speaker, kTune);
    speaker.Finish();
    origin =
        speaker.HeardNs(0) - stream.HeardNs(0);  // ns between stream frame 0 and schedule frame 0
    origin = origin * kRate / 1'000'000'000;
    frames = stream.samples.size();
  }
  EXPECT_EQ(stream.lateFrames, 0);
  EXPECT_EQ(stream.samples, Offline(kTune, origin, frames));
}

TEST_F(WriteAheadSpeakerTest, StreamGetsExactlyTheOfflineSpeakersSamples) {
  // Notes as the engine plays them, and calls at the edges: a note of no
  // length, 0 Hz, a restart while sounding, a stop when silent, a restart
  // stopped before time passes.
  const auto calls = [](Speaker& speaker, Clock& waits) {
    for (const Note& n : kTune) {
      if (n.hz != 0) speaker.StartTone(n.hz);
      waits.DelayMs(n.ms);
      if (n.hz != 0) speaker.StopTone();
    }
    speaker.StartTone(880);
    speaker.StopTone();
    waits.DelayMs(0);
    speaker.StartTone(330);
    waits.DelayMs(200);
    speaker.StartTone(0);
    speaker.StopTone();
    waits.DelayMs(90);
    speaker.StartTone(440);
    waits.DelayMs(120);
    speaker.StartTone(494);
    waits.DelayMs(0);
    waits.DelayMs(80);
    speaker.StopTone();
    waits.DelayMs(40);
    speaker.StartTone(600);
    waits.DelayMs(50);
    speaker.StartTone(700);
    speaker.StopTone();
    waits.DelayMs(100);
  };
  std::int64_t origin = 0;
  {
    WriteAheadSpeaker speaker(stream, clock);
    calls(speaker, speaker);
    speaker.Finish();
    origin = (speaker.HeardNs(0) - stream.HeardNs(0)) * kRate / 1'000'000'000;
  }
  std::vector<float> offline;
  OfflineSpeaker exporter(kRate, [&](std::span<const float> frames) {
    offline.insert(offline.end(), frames.begin(), frames.end());
    return true;
  });
  calls(exporter, exporter);
  ASSERT_TRUE(exporter.Finish());

  EXPECT_EQ(stream.lateFrames, 0);
  const auto begin = static_cast<std::size_t>(origin);
  ASSERT_GE(stream.samples.size(), begin + offline.size());
  const std::vector<float> live(
      stream.samples.begin() + origin,
      stream.samples.begin() + origin + static_cast<std::ptrdiff_t>(offline.size()));
  EXPECT_EQ(live, offline);
  // Before schedule frame 0 and after the last wait the stream is silent.
  for (std::size_t i = 0; i < stream.samples.size(); ++i) {
    if (i < begin || i >= begin + offline.size()) {
      ASSERT_EQ(stream.samples[i], 0.0f) << i;
    }
  }
  EXPECT_GT(std::count_if(offline.begin(), offline.end(), [](float f) { return f != 0.0f; }),
            kRate);
}

TEST_F(WriteAheadSpeakerTest, WaitsReturnAboutTheDepthAheadOfWhatIsHeard) {
  WriteAheadOptions options;
  WriteAheadSpeaker speaker(stream, clock, options);
  speaker.StartTone(440);
  speaker.DelayMs(5000);
  // Written up to the wait's end, and heard that much later than now.
  const double aheadMs =
      static_cast<double>(speaker.HeardNs(*speaker.ScheduleFrame()) - clock.now) / 1e6;
  const double sinkMs = 1000.0 * static_cast<double>(stream.sinkFrames) / kRate;
  EXPECT_GT(aheadMs, options.depthMs - options.refillMs + sinkMs - 1);
  EXPECT_LE(aheadMs, options.depthMs + sinkMs + 6);
  // A long note is written in top-ups of about refillMs, not in one piece.
  EXPECT_GT(stream.writes, 5000 / options.refillMs / 2);
  EXPECT_LT(clock.sleeps, 5000 / options.refillMs + 10);
}

TEST_F(WriteAheadSpeakerTest, PlayerHeldUpLessThanTheDepthChangesNothing) {
  WriteAheadSpeaker speaker(stream, clock);
  // Less than the depth less a top-up, after every note that leaves the time.
  const WriteAheadOptions options;
  Play(speaker, kTune, options.depthMs - options.refillMs - 10, 250);
  speaker.Finish();
  EXPECT_EQ(speaker.Stats().underruns, 0);
  EXPECT_EQ(stream.lateFrames, 0);
  EXPECT_GT(stream.leastAhead, 0);
  // The sound is the same as for a player that is never held up.
  VirtualClock otherClock;
  VirtualStream other(otherClock);
  otherClock.now = clock.now;
  WriteAheadSpeaker prompt(other, otherClock);
  for (const Note& n : kTune) {
    if (n.hz != 0) prompt.StartTone(n.hz);
    prompt.DelayMs(n.ms);
    if (n.hz != 0) prompt.StopTone();
  }
  prompt.Finish();
  auto trim = [](const std::vector<float>& v) {
    auto first = v.begin();
    while (first != v.end() && *first == 0.0f) ++first;
    auto last = v.end();
    while (last != first && *(last - 1) == 0.0f) --last;
    return std::vector<float>(first, last);
  };
  EXPECT_EQ(trim(stream.samples), trim(other.samples));
}

TEST_F(WriteAheadSpeakerTest, AClockInDoubtIsLookedAtAgainSoonAndTheStreamNeverRunsDry) {
  // Taken back by a stall a little longer than the least fill, until the
  // next answer 100 ms later.
  const WriteAheadOptions options;
  stream.doubtFromNs = clock.now + 1'200 * kMs;
  stream.doubtForNs = 100 * kMs;
  stream.doubtBackNs = (options.depthMs - options.refillMs + 20) * kMs;
  WriteAheadSpeaker speaker(stream, clock);
  Play(speaker, kTune);
  speaker.Finish();
  EXPECT_EQ(speaker.Stats().underruns, 0);
  EXPECT_EQ(stream.lateFrames, 0);
}

TEST_F(WriteAheadSpeakerTest, PlayerHeldUpLongerMovesTheRestLaterWithoutLosingIt) {
  WriteAheadSpeaker speaker(stream, clock);
  speaker.StartTone(440);
  speaker.DelayMs(100);
  speaker.StopTone();
  const std::int64_t secondPlanned = speaker.HeardNs(*speaker.ScheduleFrame());
  clock.now += 600 * kMs;  // longer than the stream is filled
  speaker.StartTone(523);
  speaker.DelayMs(100);
  speaker.StopTone();
  speaker.Finish();
  EXPECT_EQ(speaker.Stats().underruns, 1);
  EXPECT_EQ(stream.lateFrames, 0);
  // Later by about the excess over what was written ahead.
  const std::int64_t secondHeard = speaker.HeardNs(*speaker.ScheduleFrame() - 100 * kRate / 1000);
  EXPECT_GT(secondHeard - secondPlanned, 300 * kMs);
  EXPECT_LT(secondHeard - secondPlanned, 600 * kMs);
}

TEST_F(WriteAheadSpeakerTest, LostStreamGoesOnSilentlyAtItsOwnPace) {
  WriteAheadSpeaker speaker(stream, clock);
  const std::int64_t start = clock.now;
  Play(speaker, {{440, 1000}});
  stream.lost = true;
  const int writesBefore = stream.writes;
  Play(speaker, {{523, 2000}, {0, 1000}});
  EXPECT_TRUE(speaker.Lost());
  EXPECT_EQ(stream.writes, writesBefore);
  // 4 s of schedule: the waits took that long, less what was written ahead,
  // and the end comes when it would have been heard.
  const std::int64_t tookMs = (clock.now - start) / kMs;
  EXPECT_GE(tookMs, 4000 - WriteAheadOptions{}.depthMs - 20);
  EXPECT_LE(tookMs, 4000);
  speaker.Finish();
  EXPECT_NEAR(static_cast<double>(clock.now),
              static_cast<double>(speaker.HeardNs(*speaker.ScheduleFrame())), 2e6);
}

TEST_F(WriteAheadSpeakerTest, LossIsDatedByWhatWasHeardWhenTheServerWentAway) {
  WriteAheadSpeaker speaker(stream, clock);
  Play(speaker, {{440, 1000}, {523, 500}});
  EXPECT_TRUE(speaker.Losses().empty());
  // The server went away 70 ms before the speaker next looked.
  const std::int64_t goneNs = clock.now - 70 * kMs;
  const std::int64_t heardMs = (goneNs - speaker.HeardNs(0)) / kMs;
  ASSERT_GT(heardMs, 900);  // well inside the score, short of what was written
  stream.lost = true;
  stream.loss = {"the sound server went away: Connection terminated", goneNs};
  Play(speaker, {{659, 1000}});
  stream.loss = {"told again", clock.now};
  Play(speaker, {{392, 1000}});
  speaker.Finish();
  ASSERT_EQ(speaker.Losses().size(), 1u);
  EXPECT_NEAR(static_cast<double>(speaker.Losses()[0].scoreMs), static_cast<double>(heardMs), 1.0);
  EXPECT_EQ(speaker.Losses()[0].reason, "the sound server went away: Connection terminated");
}

TEST_F(WriteAheadSpeakerTest, LossBeforePlaybackOrAfterSilenceIsNotALossMidScore) {
  {
    // Gone before the first note: lost at the very start.
    stream.lost = true;
    stream.loss = {"gone", clock.now};
    WriteAheadSpeaker speaker(stream, clock);
    Play(speaker, {{440, 500}});
    ASSERT_EQ(speaker.Losses().size(), 1u);
    EXPECT_EQ(speaker.Losses()[0].scoreMs, 0);
  }
  VirtualStream later{clock};
  WriteAheadSpeaker speaker(later, clock);
  Play(speaker, {{440, 500}});
  speaker.Silence();  // the program is ending: the stream is no longer consulted
  later.lost = true;
  Play(speaker, {{523, 500}});
  speaker.Finish();
  EXPECT_TRUE(speaker.Losses().empty());
}

TEST_F(WriteAheadSpeakerTest, SilenceDropsTheStreamAndWritesNoMore) {
  WriteAheadSpeaker speaker(stream, clock);
  Play(speaker, {{440, 1000}});
  speaker.Silence();
  const int writesBefore = stream.writes;
  const std::int64_t before = clock.now;
  Play(speaker, {{523, 1000}});
  speaker.Finish();
  EXPECT_EQ(stream.drops, 1);
  EXPECT_EQ(stream.writes, writesBefore);
  EXPECT_GE(clock.now - before, 900 * kMs);  // the waits keep their pace
}

TEST_F(WriteAheadSpeakerTest, TimelineSaysWhenEachNoteIsHeard) {
  WriteAheadSpeaker speaker(stream, clock);
  EXPECT_FALSE(speaker.ScheduleFrame().has_value());  // not yet playing
  Play(speaker, kTune);
  const std::int64_t toStream = (speaker.HeardNs(0) - stream.HeardNs(0)) * kRate / 1'000'000'000;
  for (std::int64_t onset : onsets) {
    EXPECT_NEAR(static_cast<double>(speaker.HeardNs(onset)),
                static_cast<double>(stream.HeardNs(onset + toStream)), 25'000.0);
  }
  // The first note's frame lies after what was heard when playback began.
  EXPECT_GT(toStream, stream.sinkFrames);
}

TEST_F(WriteAheadSpeakerTest, PresenterRunsAtTheDeadlinesItAsksFor) {
  WriteAheadSpeaker speaker(stream, clock);
  std::vector<std::int64_t> calls;
  std::int64_t nextDue = clock.now + 1234 * kMs;
  speaker.SetPresenter([&](std::int64_t now) {
    calls.push_back(now);
    if (now >= nextDue) nextDue += 1000 * kMs;
    return nextDue;
  });
  const std::int64_t first = nextDue;
  Play(speaker, {{440, 3000}});
  bool calledOnTime = false;
  for (std::int64_t t : calls) calledOnTime = calledOnTime || t == first;
  EXPECT_TRUE(calledOnTime);
}

TEST_F(WriteAheadSpeakerTest, SignalCutsTheWaitShortAndTheScheduleStays) {
  // A signal 400 ms into a 1 s note: the wait returns there, said to be cut
  // short; the notes after it sound where they would have.
  std::int64_t origin = 0;
  std::size_t frames = 0;
  {
    WriteAheadSpeaker speaker(stream, clock);
    clock.signalNs = clock.now + 400 * kMs;
    speaker.StartTone(440);
    speaker.DelayMs(1000);
    EXPECT_TRUE(speaker.CutShort());
    EXPECT_EQ(clock.now, clock.signalNs);
    speaker.StopTone();
    Play(speaker, {{523, 250}, {659, 500}});
    EXPECT_FALSE(speaker.CutShort());
    speaker.Finish();
    origin = (speaker.HeardNs(0) - stream.HeardNs(0)) * kRate / 1'000'000'000;
    frames = stream.samples.size();
  }
  EXPECT_EQ(stream.lateFrames, 0);
  EXPECT_EQ(stream.samples, Offline({{440, 1000}, {523, 250}, {659, 500}}, origin, frames));
}

// A loss mid-note, and a server that answers again: a new stream goes on
// from the frame being heard, mid-note, with exactly the samples the whole
// score renders to, after a gap of about the server's absence.
TEST_F(WriteAheadSpeakerTest, SoundComesBackMidNoteAfterAGapOfAboutTheAbsence) {
  const struct {
    const char* name;
    std::int64_t seenLostAfterMs;  // after the server went
    std::int64_t absentMs;
    bool hangs;  // frozen, rather than gone
    std::int64_t mostGapMs;
  } cases[] = {
      // Tried at once, then every 250 ms; then a start lead and the sink.
      {"restart of 0.1 s", 0, 100, false, 100 + 250 + 90},
      {"restart of 0.5 s", 0, 500, false, 500 + 250 + 90},
      // Seen as frozen by an unanswered ask; the attempt waits for it.
      {"frozen 1 s", 600, 1000, true, 1000 + 100},
  };
  const std::vector<Note> tune = {{440, 3000}, {523, 500}, {659, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock caseClock;
    VirtualStream server(caseClock);
    const std::int64_t goneNs = caseClock.now + 1000 * kMs;
    server.lostFromNs = goneNs + c.seenLostAfterMs * kMs;
    server.upAtNs = goneNs + c.absentMs * kMs;
    server.hangs = c.hangs;
    std::int64_t origin = 0;
    {
      WriteAheadSpeaker speaker(server, caseClock);
      for (const Note& n : tune) {
        speaker.StartTone(n.hz);
        speaker.DelayMs(n.ms);
        speaker.StopTone();
      }
      speaker.Finish();
      ASSERT_EQ(server.before.size(), 1u);
      ASSERT_EQ(speaker.Losses().size(), 1u);
      ASSERT_TRUE(speaker.Losses()[0].backMs);
      EXPECT_GT(*speaker.Losses()[0].backMs, speaker.Losses()[0].scoreMs);
      EXPECT_FALSE(speaker.Lost());
      EXPECT_EQ(speaker.Stats().returns, 1);
      origin = (speaker.HeardNs(0) - server.HeardNs(0)) * kRate / 1'000'000'000;
    }
    EXPECT_EQ(server.lateFrames, 0);
    const auto first = std::find_if(server.samples.begin(), server.samples.end(),
                                    [](float f) { return f != 0.0f; });
    ASSERT_NE(first, server.samples.end());
    const std::int64_t firstFrame = first - server.samples.begin();
    const std::int64_t gapMs = (server.HeardNs(firstFrame) - goneNs) / kMs;
    EXPECT_GE(gapMs, c.absentMs);
    EXPECT_LE(gapMs, c.mostGapMs);
    // Mid-note: the first tone heard again is the one that was sounding, and
    // from there on every sample is the whole score's.
    // (Schedule frame 0 lies before the new server's start: origin < 0.)
    const auto frames = static_cast<std::int64_t>(server.samples.size());
    const std::vector<float> offline = Offline(tune, 0, static_cast<std::size_t>(frames - origin));
    ASSERT_GE(server.firstWrite, 0);
    for (std::int64_t i = server.firstWrite; i < frames; ++i) {
      ASSERT_EQ(server.samples[static_cast<std::size_t>(i)],
                offline[static_cast<std::size_t>(i - origin)])
          << i;
    }
    EXPECT_GT(frames - server.firstWrite, kRate);  // the rest of the long note and both others
  }
}

TEST_F(WriteAheadSpeakerTest, AServerThatNeverAnswersIsTriedABoundedNumberOfTimes) {
  WriteAheadOptions options;
  options.reconnect.attempts = 5;
  stream.lostFromNs = clock.now + 500 * kMs;
  WriteAheadSpeaker speaker(stream, clock, options);
  Play(speaker, {{440, 1000}});
  const int writes = stream.writes;
  Play(speaker, {{523, 9000}});
  speaker.Finish();
  EXPECT_EQ(stream.attempts, 5);
  EXPECT_EQ(stream.writes, writes);
  EXPECT_TRUE(speaker.Lost());
  ASSERT_EQ(speaker.Losses().size(), 1u);
  EXPECT_FALSE(speaker.Losses()[0].backMs);
}

TEST_F(WriteAheadSpeakerTest, EachLossAndReturnIsKeptAndToldAsItHappens) {
  WriteAheadSpeaker speaker(stream, clock);
  std::vector<std::pair<std::int64_t, SoundLoss>> told;
  speaker.SetLossListener([&](const SoundLoss& loss) { told.emplace_back(clock.now, loss); });
  stream.lostFromNs = clock.now + 1000 * kMs;
  stream.upAtNs = clock.now + 1200 * kMs;
  const std::int64_t firstLossNs = stream.lostFromNs, firstUpNs = stream.upAtNs;
  Play(speaker, {{440, 2000}});
  stream.lostFromNs = clock.now + 500 * kMs;
  stream.upAtNs = clock.now + 800 * kMs;
  Play(speaker, {{523, 2000}});
  speaker.Finish();
  ASSERT_EQ(speaker.Losses().size(), 2u);
  for (const SoundLoss& loss : speaker.Losses()) {
    ASSERT_TRUE(loss.backMs);
    EXPECT_GE(*loss.backMs - loss.scoreMs, 150);
    EXPECT_LE(*loss.backMs - loss.scoreMs, 600);
  }
  EXPECT_LT(*speaker.Losses()[0].backMs, speaker.Losses()[1].scoreMs);
  // Each loss when it is seen, each return when it is heard again.
  ASSERT_EQ(told.size(), 4u);
  for (std::size_t i = 0; i < told.size(); ++i) {
    const SoundLoss& loss = speaker.Losses()[i / 2];
    EXPECT_EQ(told[i].second.scoreMs, loss.scoreMs) << i;
    EXPECT_EQ(told[i].second.backMs.has_value(), i % 2 == 1) << i;
  }
  EXPECT_GE(told[0].first, firstLossNs);
  EXPECT_LE(told[0].first, firstLossNs + 110 * kMs);
  EXPECT_GE(told[1].first, firstUpNs);
  EXPECT_LE(told[1].first, firstUpNs + 300 * kMs);
}

TEST_F(WriteAheadSpeakerTest, SilenceGivesUpAnAttemptUnderWay) {
  stream.lostFromNs = clock.now + 500 * kMs;
  stream.hangs = true;
  WriteAheadSpeaker speaker(stream, clock);
  Play(speaker, {{440, 1000}});
  ASSERT_EQ(stream.attempts, 1);
  speaker.Silence();
  EXPECT_EQ(stream.abandoned, 1);
  Play(speaker, {{523, 3000}});
  EXPECT_EQ(stream.attempts, 1);
}

TEST_F(WriteAheadSpeakerTest, AStandingClockHoldsTheScoreForASecondThenGoesOnSilently) {
  const std::vector<Note> tune = {{440, 3000}, {523, 20000}, {659, 500}};
  // How long the tune takes with a stream that never stands.
  std::int64_t plainNs = 0;
  {
    VirtualClock plainClock;
    VirtualStream plain(plainClock);
    WriteAheadSpeaker speaker(plain, plainClock);
    const std::int64_t start = plainClock.now;
    for (const Note& n : tune) {
      speaker.StartTone(n.hz);
      speaker.DelayMs(n.ms);
      speaker.StopTone();
    }
    speaker.Finish();
    plainNs = plainClock.now - start;
  }
  const std::int64_t holdMs = WriteAheadOptions{}.standingHoldMs;
  ASSERT_EQ(holdMs, 1000);
  ASSERT_EQ(WriteAheadOptions{}.standingSeenMs, 400);
  const struct {
    const char* name;
    std::int64_t standMs;
    std::int64_t laterMs;  // how much later the tune ends
    bool lost;
    std::int64_t seenAfterMs = 0;  // the stand told this long after it began
  } cases[] = {
      // A pause the hold covers: the score waits for it, and nothing is lost.
      {"stands 0.5 s", 500, 500, false},
      {"stands 0.9 s", 900, 900, false},
      // Learnt of only as it ends (a frozen server answers again): a pause.
      {"stands 1.5 s, told 1.4 s late", 1500, 1500, false, 1400},
      // Longer: held for the bound, then silent on its own clock, and heard
      // again from the frame that clock reached, a start lead and the
      // sink's latency later.
      {"stands 1.5 s", 1500, holdMs + 70, true},
      {"stands 15 s", 15000, holdMs + 70, true},
      // Told late, it is held until it has been seen standing for 400 ms.
      {"stands 15 s, told 1.4 s late", 15000, 1400 + 400 + 70, true, 1400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock caseClock;
    VirtualStream server(caseClock);
    const std::int64_t start = caseClock.now;
    server.standFromNs = start + 2000 * kMs;
    server.standForNs = c.standMs * kMs;
    server.standSeenFromNs = server.standFromNs + c.seenAfterMs * kMs;
    WriteAheadSpeaker speaker(server, caseClock);
    std::optional<std::int64_t> lostAt;
    speaker.SetPresenter([&](std::int64_t now) {
      if (!lostAt && speaker.Lost()) lostAt = now;
      return AudioTimeline::kNever;
    });
    for (const Note& n : tune) {
      speaker.StartTone(n.hz);
      speaker.DelayMs(n.ms);
      speaker.StopTone();
    }
    speaker.Finish();
    EXPECT_NEAR(static_cast<double>(caseClock.now - start - plainNs),
                static_cast<double>(c.laterMs * kMs), 110.0 * kMs);
    EXPECT_EQ(server.lateFrames, 0);
    EXPECT_FALSE(speaker.Lost());
    if (!c.lost) {
      EXPECT_FALSE(lostAt);
      EXPECT_TRUE(speaker.Losses().empty());
      EXPECT_EQ(server.discards, 0);
      continue;
    }
    // Held for the bound, or until seen standing for 400 ms.
    const std::int64_t heldMs = std::max(holdMs, c.seenAfterMs + 400);
    ASSERT_TRUE(lostAt);
    // Told it stands, the speaker looks again every 100 ms, however far
    // ahead it had written while it ran on.
    for (std::size_t i = 1; i < server.standingLooks.size(); ++i) {
      if (server.standingLooks[i] > *lostAt) break;
      EXPECT_LE(server.standingLooks[i] - server.standingLooks[i - 1], 100 * kMs) << i;
    }
    EXPECT_GE(*lostAt - server.standFromNs, heldMs * kMs);
    EXPECT_LE(*lostAt - server.standFromNs, (heldMs + 110) * kMs);
    EXPECT_EQ(server.discards, 1);
    ASSERT_EQ(speaker.Losses().size(), 1u);
    const SoundLoss& loss = speaker.Losses()[0];
    EXPECT_EQ(loss.reason, "suspended");
    ASSERT_TRUE(loss.backMs);
    // Lost where it stood, about 2 s in less the lead; back where the
    // score's own clock had gone meanwhile.
    EXPECT_NEAR(static_cast<double>(loss.scoreMs), 2000.0 - 70.0, 20.0);
    EXPECT_NEAR(static_cast<double>(*loss.backMs - loss.scoreMs),
                static_cast<double>(c.standMs - heldMs), 220.0);
    EXPECT_EQ(speaker.Stats().returns, 1);
    // What plays after the clock moves again is the score from that frame
    // on: nothing written before the stand is heard late.
    const std::int64_t standFrame = (server.standFromNs - start) * kRate / 1'000'000'000;
    const auto resumed = std::find_if(server.samples.begin() + standFrame + server.sinkFrames,
                                      server.samples.end(), [](float f) { return f != 0.0f; });
    ASSERT_NE(resumed, server.samples.end());
    const std::int64_t gapMs = (server.HeardNs(resumed - server.samples.begin()) -
                                (server.standFromNs + server.standForNs)) /
                               kMs;
    EXPECT_GE(gapMs, 0);
    EXPECT_LE(gapMs, 250);
  }
}

}  // namespace
}  // namespace kivro
