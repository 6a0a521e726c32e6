// The tone renderer against a schedule: where each tone sounds, to the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/sound/square_wavetable.h"
#include "host/sound/tone_renderer.h"

namespace kivro {
namespace {

constexpr int kRate = 48000;

struct Tone {
  std::uint16_t hz;
  std::int64_t onset;
  std::int64_t stop;
};

// Renders `tones` (in order, not overlapping) in buffers of `bufferFrames`,
// queueing each event only `leadFrames` before its frame, as the player does.
class Schedule {
 public:
  explicit Schedule(std::vector<Tone> tones) : tones_(std::move(tones)) {
    for (const Tone& t : tones_) {
      auto& wave = waves_[t.hz];
      if (!wave) wave = std::make_unique<SquareWavetable>(t.hz, kRate);
      events_.push_back({t.onset, wave.get()});
      events_.push_back({t.stop, nullptr});
    }
  }
  std::vector<float> Render(std::int64_t frames, std::size_t bufferFrames,
                            std::int64_t leadFrames) const {
    ToneRenderer renderer(kRate);
    ToneEventQueue queue;
    std::vector<float> out;
    std::size_t next = 0;
    while (static_cast<std::int64_t>(out.size()) < frames) {
      const std::int64_t end = renderer.Position() + static_cast<std::int64_t>(bufferFrames);
      while (next < events_.size() && events_[next].frame - leadFrames <= end)
        queue.Push(events_[next++]);
      std::vector<float> buffer(bufferFrames);
      renderer.Render(buffer, queue);
      out.insert(out.end(), buffer.begin(), buffer.end());
    }
    out.resize(static_cast<std::size_t>(frames));
    return out;
  }

 private:
  std::vector<Tone> tones_;
  std::map<std::uint16_t, std::unique_ptr<SquareWavetable>> waves_;
  std::vector<ToneEvent> events_;
};

constexpr std::int64_t kGap = kRate * ToneRenderer::kArticulationMs / 1000;

// The frames that sound: [first nonzero, last nonzero] runs.
std::vector<std::pair<std::int64_t, std::int64_t>> SoundingRuns(const std::vector<float>& x) {
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;
  const auto n = static_cast<std::int64_t>(x.size());
  for (std::int64_t i = 0; i < n;) {
    if (x[i] == 0.0f) {
      ++i;
      continue;
    }
    std::int64_t last = i;
    // A lone zero inside a tone is its wave crossing zero, not a silence.
    for (std::int64_t j = i; j < n && j - last <= 2; ++j) {
      if (x[j] != 0.0f) last = j;
    }
    runs.push_back({i, last});
    i = last + 1;
  }
  return runs;
}

TEST(ToneRenderer, EachToneSoundsFromItsOnsetToItsArticulationGap) {
  const std::vector<Tone> tones = {
      {523, 100, 24100},     // 500 ms
      {523, 24100, 36100},   // the same note again, 250 ms
      {33, 40000, 59200},    // the bottom note after a rest, 400 ms
      {7902, 59200, 62200},  // the top note, 62.5 ms
      {440, 62200, 62296},   // 2 ms: keeps half its time
      {1047, 70001, 70002},  // one frame: too short to sound
  };
  const auto x = Schedule(tones).Render(80000, 480, 2400);
  const auto runs = SoundingRuns(x);
  ASSERT_EQ(runs.size(), 5u);
  const std::int64_t expectedEnd[] = {24100 - kGap, 36100 - kGap, 59200 - kGap, 62200 - kGap,
                                      62248};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("tone " + std::to_string(i) + " at " + std::to_string(tones[i].hz) + " Hz");
    // Phase 0 is a zero crossing: the onset frame itself is 0, the next is not.
    EXPECT_EQ(runs[i].first, tones[i].onset + 1);
    EXPECT_EQ(runs[i].second, expectedEnd[i] - 1);
  }
}

TEST(ToneRenderer, OutputIsTheSameWhateverTheBufferSize) {
  const Schedule schedule(
      {{262, 7, 4807}, {262, 4807, 9607}, {880, 9700, 9800}, {7902, 9800, 14000}});
  const auto reference = schedule.Render(15000, 15000, 15000);
  for (const std::size_t buffer : {1u, 7u, 64u, 333u, 480u, 1024u}) {
    EXPECT_EQ(schedule.Render(15000, buffer, 480), reference) << buffer << "-frame buffers";
  }
}

TEST(ToneRenderer, StopsQueuedJustBeforeTheirFrameStillKeepTheGap) {
  // Queued only 5 ms ahead: the gap and the ramp must still fit.
  const Schedule schedule({{440, 480, 4800}, {440, 4800, 9600}});
  const auto runs = SoundingRuns(schedule.Render(12000, 480, 240 + kGap));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].second, 4800 - kGap - 1);
  EXPECT_EQ(runs[1].first, 4801);
}

TEST(ToneRenderer, ALateStopRampsOutInsteadOfCutting) {
  const SquareWavetable wave(110, kRate);
  ToneRenderer renderer(kRate);
  ToneEventQueue queue;
  queue.Push({0, &wave});
  std::vector<float> before(4800);
  renderer.Render(before, queue);
  queue.Push({4000, nullptr});  // its frame has passed
  std::vector<float> after(480);
  renderer.Render(after, queue);
  const int ramp = renderer.RampFrames();
  const float peak = 1.2f * ToneRenderer::kLevel;
  for (int i = 0; i < ramp; ++i) {
    EXPECT_LE(std::fabs(after[i]),
              peak * static_cast<float>(ramp - i + 1) / static_cast<float>(ramp))
        << "frame " << i << " after the stop";
  }
  for (std::size_t i = static_cast<std::size_t>(ramp); i < after.size(); ++i)
    ASSERT_EQ(after[i], 0.0f);
  EXPECT_GT(std::fabs(after[0]), 0.0f);  // it was sounding: no cut to silence
}

}  // namespace
}  // namespace kivro
