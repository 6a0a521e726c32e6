// Screen changes shown when their frame is heard, in virtual time: a
// timeline whose frames are heard at a fixed pace, and a presenter that
// records what it shows and when.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/present/screen_presenter.h"

namespace kivro {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr int kRate = 48000;

// Frame f is heard at f / rate seconds after `originNs`.
class VirtualTimeline : public AudioTimeline {
 public:
  std::optional<std::int64_t> ScheduleFrame() const override { return frame; }
  std::int64_t HeardNs(std::int64_t f) const override {
    return originNs + f * 1'000'000'000 / kRate;
  }
  void SetPresenter(Presenter) override {}

  std::optional<std::int64_t> frame;
  std::int64_t originNs = 300 * kMs;
};

// A screen told apart by the character in its top-left cell.
TextScreen Marked(char mark) {
  TextScreen screen;
  screen.At(1, 1).byte = static_cast<std::uint8_t>(mark);
  return screen;
}

struct Shown {
  char mark;
  std::int64_t atNs;
};

class ScreenPresenterTest : public ::testing::Test {
 protected:
  ScreenPresenter Presenter(const AudioTimeline* source) {
    return ScreenPresenter(source, [this](const PresentedScreen& p) {
      shown.push_back({static_cast<char>(p.screen.At(1, 1).byte), now});
    });
  }
  std::vector<char> Marks() const {
    std::vector<char> marks;
    for (const Shown& s : shown) marks.push_back(s.mark);
    return marks;
  }

  std::int64_t now = 0;
  std::vector<Shown> shown;
  VirtualTimeline timeline;
};

TEST_F(ScreenPresenterTest, WithoutRunningSoundEveryChangeShowsAtOnce) {
  ScreenPresenter silent = Presenter(nullptr);
  silent.Changed(Marked('a'), 1, 1, now);
  ScreenPresenter notYetPlaying = Presenter(&timeline);  // no schedule frame yet
  notYetPlaying.Changed(Marked('b'), 1, 1, now);
  EXPECT_EQ(Marks(), (std::vector<char>{'a', 'b'}));
  EXPECT_FALSE(notYetPlaying.Pending());
}

TEST_F(ScreenPresenterTest, ChangeShowsWhenItsFrameIsHeard) {
  ScreenPresenter presenter = Presenter(&timeline);
  timeline.frame = 4800;  // heard 100 ms after the origin
  presenter.Changed(Marked('k'), 1, 1, now);
  EXPECT_TRUE(shown.empty());
  const std::int64_t due = presenter.Present(now);
  EXPECT_EQ(due, timeline.HeardNs(4800));
  now = due - 1;
  EXPECT_EQ(presenter.Present(now), due);
  EXPECT_TRUE(shown.empty());
  now = due;
  EXPECT_EQ(presenter.Present(now), AudioTimeline::kNever);
  EXPECT_EQ(Marks(), std::vector<char>{'k'});
}

TEST_F(ScreenPresenterTest, ChangesAtOneFrameShowAsTheLastOfThem) {
  ScreenPresenter presenter = Presenter(&timeline);
  timeline.frame = 100;
  presenter.Changed(Marked('a'), 1, 1, now);
  presenter.Changed(Marked('b'), 1, 1, now);  // same frame: 'a' is never visible
  timeline.frame = 200;
  presenter.Changed(Marked('c'), 1, 1, now);
  now = timeline.HeardNs(1'000'000);
  presenter.Present(now);
  EXPECT_EQ(Marks(), (std::vector<char>{'b', 'c'}));
}

TEST_F(ScreenPresenterTest, LateTerminalStillShowsEveryVisibleChangeInOrder) {
  ScreenPresenter presenter = Presenter(&timeline);
  const char marks[] = {'1', '2', '3', '4'};
  for (int i = 0; i < 4; ++i) {
    timeline.frame = 480 * i;  // 10 ms apart: a key flashing for a short note
    presenter.Changed(Marked(marks[i]), 1, 1, now);
  }
  now = timeline.HeardNs(480 * 10);  // the terminal comes back far too late
  presenter.Present(now);
  EXPECT_EQ(Marks(), (std::vector<char>{'1', '2', '3', '4'}));
}

TEST_F(ScreenPresenterTest, EndingAtOnceShowsOnlyTheNewest) {
  ScreenPresenter presenter = Presenter(&timeline);
  for (char mark : {'x', 'y', 'z'}) {
    timeline.frame = timeline.frame.value_or(0) + 4800;
    presenter.Changed(Marked(mark), 1, 1, now);
  }
  presenter.ShowNewest();
  EXPECT_EQ(Marks(), std::vector<char>{'z'});
  EXPECT_FALSE(presenter.Pending());
}

TEST_F(ScreenPresenterTest, ChangeWithoutSoundWaitsForNothingQueued) {
  ScreenPresenter presenter = Presenter(&timeline);
  timeline.frame = 4800;
  presenter.Changed(Marked('q'), 1, 1, now);
  timeline.frame.reset();  // the sound stopped running
  presenter.Changed(Marked('r'), 1, 1, now);
  EXPECT_EQ(Marks(), (std::vector<char>{'q', 'r'}));
}

// An engine that runs 250 ms ahead of what is heard, as the write-ahead
// speaker makes it: each key is lit when its note's first frame is heard and
// released when its last is, however far ahead the changes were made. A
// release and the next note's key at one frame show as one change.
TEST_F(ScreenPresenterTest, KeysFollowTheSoundOfAnEngineFarAhead) {
  ScreenPresenter presenter = Presenter(&timeline);
  const std::int64_t aheadNs = 250 * kMs;
  const int notesMs[] = {500, 60, 60, 125, 1000};
  std::int64_t frame = 0;
  std::vector<Shown> expected;
  auto expect = [&](char m, std::int64_t f) {
    if (!expected.empty() && expected.back().atNs == timeline.HeardNs(f)) expected.pop_back();
    expected.push_back({m, timeline.HeardNs(f)});
  };
  std::int64_t nextDue = AudioTimeline::kNever;
  // The engine's waits: time passes, the presenter runs at its deadlines.
  auto waitUntil = [&](std::int64_t until) {
    while (nextDue <= until) {
      now = nextDue;
      nextDue = presenter.Present(now);
    }
    now = until;
    nextDue = presenter.Present(now);
  };
  char mark = 'a';
  for (int ms : notesMs) {
    timeline.frame = frame;
    expect(mark, frame);
    presenter.Changed(Marked(mark++), 1, 1, now);  // key lit
    nextDue = presenter.Present(now);
    frame += ms * kRate / 1000;
    waitUntil(timeline.HeardNs(frame) - aheadNs);  // the wait returns that far ahead
    timeline.frame = frame;
    expect(mark, frame);
    presenter.Changed(Marked(mark++), 1, 1, now);  // key released
    nextDue = presenter.Present(now);
  }
  waitUntil(timeline.HeardNs(frame) + kMs);
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].mark, expected[i].mark) << "change " << i;
    EXPECT_EQ(shown[i].atNs, expected[i].atNs) << "change " << i;
  }
}

}  // namespace
}  // namespace kivro
