// The rules that turn tones and waits into tone events: which calls reach
// the renderer, at which frame, and which are never sounded.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/sound/tone_scheduler.h"

namespace kivro {
namespace {

// Drives ToneScheduler with scripted calls and compares the events it emits with the expected
// ones. Recorder replays a list of Call values, and the scheduler's callback turns each event back
// into milliseconds and Hz. Most cases turn on one rule: a start is held back until time passes,
// so a stop or another start at the same instant can still cancel or replace it. At 8 frames per
// millisecond, whole milliseconds fall on whole frames and the expected times are exact.
constexpr int kRate = 8000;
constexpr std::int64_t kFramesPerMs = kRate / 1000;

struct Call {
  enum class Kind { Start, Stop, Wait } kind;
  std::uint16_t value = 0;  // Hz for Start, milliseconds for Wait
};
Call Start(std::uint16_t hz) { return {Call::Kind::Start, hz}; }
Call Stop() { return {Call::Kind::Stop}; }
Call Wait(std::uint16_t ms) { return {Call::Kind::Wait, ms}; }

// An emitted event as schedule milliseconds and Hz (0: a stop).
struct Heard {
  std::int64_t ms;
  std::uint16_t hz;
  bool operator==(const Heard&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so a failed comparison of event lists prints
// entries such as "440 Hz at 20 ms" instead of raw bytes.
void PrintTo(const Heard& h, std::ostream* os) { *os << h.hz << " Hz at " << h.ms << " ms"; }

class Recorder {
 public:
  // The callback holds this Recorder's address, so a copy would still report into the original
  // object.
  ToneScheduler tones{kRate, [this](const ToneEvent& e) { Take(e); }};
  std::vector<Heard> heard;

  void Run(const std::vector<Call>& calls) {
    for (const Call& c : calls) {
      switch (c.kind) {
        case Call::Kind::Start: tones.StartTone(c.value); break;
        case Call::Kind::Stop: tones.StopTone(); break;
        case Call::Kind::Wait: tones.Wait(c.value); break;
      }
    }
  }

 private:
  void Take(const ToneEvent& e) {
    // The division below would hide an event that is off by a few frames, so the remainder is
    // checked first. A stop at 25 ms arrives as frame 200 and leaves none.
    EXPECT_EQ(e.frame % kFramesPerMs, 0);
    // The typed zero keeps the conditional a 16-bit value; a plain 0 would make it an int, which
    // the braces refuse to narrow.
    heard.push_back({e.frame / kFramesPerMs, e.wave ? e.wave->Hz() : std::uint16_t{0}});
  }
};

struct Case {
  std::string name;
  std::vector<Call> calls;
  std::vector<Heard> heard;
  bool soundingAfter;
};

TEST(ToneScheduler, TurnsCallsIntoTheEventsTheRendererHears) {
  const std::vector<Case> cases = {
      {"start and stop with no wait is silent", {Start(440), Stop(), Wait(100)}, {}, false},
      {"a wait flushes the start at its frame",
       {Wait(20), Start(440), Wait(30)},
       {{20, 440}},
       true},
      {"a stop lands at the present frame",
       {Start(440), Wait(10), Wait(15), Stop(), Wait(5)},
       {{0, 440}, {25, 0}},
       false},
      {"0 Hz is a stop", {Start(440), Wait(100), Start(0)}, {{0, 440}, {100, 0}}, false},
      {"0 Hz when silent does nothing", {Start(0), Wait(50)}, {}, false},
      {"a wait of 0 passes no time", {Start(440), Wait(0), Stop(), Wait(10)}, {}, false},
      {"restart while sounding needs no stop",
       {Start(440), Wait(100), Start(523), Wait(50), Stop()},
       {{0, 440}, {100, 523}, {150, 0}},
       false},
      {"a restart stopped before time passes still ends the old tone",
       {Start(440), Wait(100), Start(523), Stop(), Wait(50)},
       {{0, 440}, {100, 0}},
       false},
      {"restart before time passes replaces the start",
       {Start(440), Start(523), Wait(10), Stop()},
       {{0, 523}, {10, 0}},
       false},
      {"stop when silent does nothing", {Stop(), Wait(10), Stop()}, {}, false},
      {"a second stop does nothing",
       {Start(440), Wait(10), Stop(), Stop(), Wait(10), Stop()},
       {{0, 440}, {10, 0}},
       false},
      {"a held-back start is sounding", {Start(440)}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    r.Run(c.calls);
    EXPECT_EQ(r.heard, c.heard);
    // Sounding() counts a held-back start too: after a lone Start(440) it is true although no
    // event has been emitted.
    EXPECT_EQ(r.tones.Sounding(), c.soundingAfter);
  }
}

TEST(ToneScheduler, HeldBackStartCanBeFlushedDroppedOrSilenced) {
  Recorder flushed;
  flushed.Run({Wait(5), Start(440)});
  flushed.tones.FlushPendingStart();
  flushed.tones.StopTone();  // the start is final now: the stop must follow it
  EXPECT_EQ(flushed.heard, (std::vector<Heard>{{5, 440}, {5, 0}}));

  Recorder dropped;
  dropped.Run({Start(440)});
  dropped.tones.DropPendingStart();
  dropped.Run({Wait(10)});
  EXPECT_TRUE(dropped.heard.empty());

  Recorder silenced;
  // The wait makes 440 final at 0 ms, while 523 is still held back at 10 ms when Silence() comes.
  // Silence() discards it and emits no stop for 440, and the later wait and stop add nothing.
  silenced.Run({Start(440), Wait(10), Start(523)});
  silenced.tones.Silence();
  silenced.Run({Wait(10), Stop()});
  EXPECT_EQ(silenced.heard, (std::vector<Heard>{{0, 440}}));  // no 523, no stop
  EXPECT_FALSE(silenced.tones.Sounding());
}

TEST(ToneScheduler, OneWavetablePerPitch) {
  std::vector<const SquareWavetable*> waves;
  ToneScheduler tones(kRate, [&](const ToneEvent& e) {
    if (e.wave) waves.push_back(e.wave);
  });
  for (const std::uint16_t hz : {std::uint16_t{440}, std::uint16_t{523}, std::uint16_t{440}}) {
    tones.StartTone(hz);
    // Time must pass after each start, or the next start would replace it and its wave would never
    // reach the callback.
    tones.Wait(10);
  }
  ASSERT_EQ(waves.size(), 3u);
  // Pointers are compared, not contents: 440 Hz gets the very same table again even after 523 Hz
  // came between.
  EXPECT_EQ(waves[0], waves[2]);
  EXPECT_NE(waves[0], waves[1]);
}

}  // namespace
}  // namespace kivro
