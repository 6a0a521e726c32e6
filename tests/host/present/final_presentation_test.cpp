// The last changes of the screen at the end of a session, in virtual time:
// a timeline whose frame f is heard at f ms, and a clock whose sleeps move
// the time on, cut short by a user break or (half way) by another signal.

#include "host/present/final_presentation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kivro {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kStartMs = 1000;

class MillisecondTimeline : public AudioTimeline {
 public:
  std::optional<std::int64_t> ScheduleFrame() const override { return frame; }
  std::int64_t HeardNs(std::int64_t f) const override { return f * kMs; }
  void SetPresenter(Presenter) override {}
  std::int64_t frame = 0;
};

class VirtualClock : public FinalWaitClock {
 public:
  std::int64_t NowNs() override { return now; }
  void SleepUntilNs(std::int64_t deadlineNs) override {
    if (++sleeps > 100) throw std::runtime_error("sleeps without end");
    if (now < breakNs && breakNs <= deadlineNs) deadlineNs = breakNs;
    now = cutShort-- > 0 ? now + (deadlineNs - now) / 2 : deadlineNs;
  }
  bool BreakPending() override { return now >= breakNs; }

  std::int64_t now = kStartMs * kMs;
  std::int64_t breakNs = AudioTimeline::kNever;
  int sleeps = 0;
  int cutShort = 0;
};

struct Change {
  char mark;
  std::int64_t heardAfterMs;  // after the end began
};

struct Case {
  const char* name;
  bool atTheirTime;
  std::vector<Change> waiting;
  std::int64_t breakAfterMs;  // -1: no break
  int sleepsCutShort;
  std::string expected;  // mark@ms after the end began, each
};

TEST(FinishPresentation, TheLastChangesAtTheirTimeWithinTheBound) {
  const Case cases[] = {
      {"each at its time", true, {{'a', 200}, {'b', 500}}, -1, 0, "a@200 b@500 "},
      {"beyond the bound the newest at the bound",
       true,
       {{'a', 200}, {'b', 1400}, {'c', 2000}, {'d', 3000}},
       -1,
       0,
       "a@200 b@1400 d@1500 "},
      {"any other end the newest at once", false, {{'a', 200}, {'b', 500}}, -1, 0, "b@0 "},
      {"a break ends the wait", true, {{'a', 200}, {'b', 500}, {'c', 900}}, 300, 0, "a@200 c@300 "},
      {"a break before the end waits for nothing", true, {{'a', 200}, {'b', 500}}, 0, 0, "b@0 "},
      {"a sleep cut short still waits for the time", true, {{'a', 400}}, -1, 2, "a@400 "},
  };
  for (const Case& test : cases) {
    MillisecondTimeline timeline;
    VirtualClock clock;
    if (test.breakAfterMs >= 0) clock.breakNs = (kStartMs + test.breakAfterMs) * kMs;
    clock.cutShort = test.sleepsCutShort;
    std::string shown;
    ScreenPresenter presenter(&timeline, [&](const PresentedScreen& p) {
      shown += static_cast<char>(p.screen.At(1, 1).byte);
      shown += "@" + std::to_string(clock.now / kMs - kStartMs) + " ";
    });
    for (const Change& change : test.waiting) {
      TextScreen screen;
      screen.At(1, 1).byte = static_cast<std::uint8_t>(change.mark);
      timeline.frame = kStartMs + change.heardAfterMs;
      presenter.Changed(screen, 1, 1, clock.now);
    }
    FinishPresentation(presenter, test.atTheirTime, clock);
    EXPECT_EQ(shown, test.expected) << test.name;
    EXPECT_FALSE(presenter.Pending()) << test.name;
  }
}

}  // namespace
}  // namespace kivro
