// The web session's pure parts in virtual time: the screen log rebuilds
// every screen across its whole screens, the chunked sound equals the
// offline speaker's whatever the chunk sizes, and a planned key or break
// ends the performance where the player meets it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sound/offline_speaker.h"
#include "tests/support/golden_file.h"
#include "web/session/performance.h"
#include "web/session/sample_source.h"
#include "web/session/screen_log.h"

namespace kivro::web {
namespace {

TextScreen ScreenNumbered(int n) {
  TextScreen screen;
  screen.At(n % 80 + 1, n / 80 % 25 + 1).byte = static_cast<std::uint8_t>('A' + n % 26);
  screen.At(1, 25).attributes.color = static_cast<std::uint8_t>(n % 16);
  return screen;
}

TEST(ScreenLog, RebuildsEveryScreenInAnyOrderAndKeepsTheNewestOfAFrame) {
  ScreenLog log;
  const int count = static_cast<int>(ScreenLog::kKeyInterval) * 2 + 17;
  for (int n = 0; n < count; ++n) {
    log.Record(n * 10, ScreenNumbered(n + 1000));  // replaced by the next of its frame
    log.Record(n * 10, ScreenNumbered(n));
  }
  ASSERT_EQ(log.Count(), static_cast<std::size_t>(count));
  for (int n : {0, 1, 255, 256, 257, 400, count - 1, 3, count - 2, 511, 512}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(log.FrameOf(static_cast<std::size_t>(n)), n * 10);
    EXPECT_EQ(log.ScreenAt(static_cast<std::size_t>(n)), ScreenNumbered(n));
  }
}

struct SpeakerCall {
  std::uint16_t hz;  // 0: stop
  std::uint16_t waitMs;
};

// Tone and wait scripts as the player makes them: notes with rests, a pitch
// change without a stop, a tone stopped before time passed, very short notes.
const std::vector<std::vector<SpeakerCall>> kScripts = {
    {{440, 200}, {0, 50}, {523, 300}, {0, 0}},
    {{440, 100}, {660, 100}, {880, 3}, {0, 1}, {33, 1000}, {0, 0}},
    {{7902, 2}, {0, 2}, {7902, 1}, {0, 1}, {1000, 0}, {0, 10}, {1000, 5}},
};

TEST(SampleSource, SoundsAsTheOfflineSpeakerInAnyChunks) {
  for (std::size_t s = 0; s < kScripts.size(); ++s) {
    for (int rate : {8000, 44100, 48000}) {
      SCOPED_TRACE("script " + std::to_string(s) + " at " + std::to_string(rate));
      std::vector<float> offline;
      OfflineSpeaker speaker(rate, [&](std::span<const float> frames) {
        offline.insert(offline.end(), frames.begin(), frames.end());
        return true;
      });
      std::vector<ToneEvent> events;
      ToneScheduler scheduler(rate, [&](const ToneEvent& event) { events.push_back(event); });
      for (const SpeakerCall& call : kScripts[s]) {
        if (call.hz == 0) {
          speaker.StopTone();
          scheduler.StopTone();
        } else {
          speaker.StartTone(call.hz);
          scheduler.StartTone(call.hz);
        }
        speaker.DelayMs(call.waitMs);
        scheduler.Wait(call.waitMs);
      }
      speaker.Finish();
      scheduler.FlushPendingStart();
      scheduler.StopTone();
      for (std::size_t chunk : {1u, 127u, 4096u}) {
        SampleSource source(rate);
        source.Follow(events);
        std::vector<float> chunked;
        std::vector<float> out(chunk);
        while (chunked.size() < offline.size()) {
          source.Render(out);
          chunked.insert(chunked.end(), out.begin(), out.end());
        }
        chunked.resize(offline.size());
        EXPECT_EQ(chunked, offline) << "in chunks of " << chunk;
      }
    }
  }
}

std::string Demo(const char* name) {
  return test::ReadWholeFile(std::string(KIVRO_EXAMPLES_DIR) + "/" + name + ".mml");
}

TEST(Performance, PlannedInputEndsItWhereThePlayerMeetsIt) {
  constexpr int kRate = 8000;
  const std::string score = Demo("kanki");
  const Performance whole(kRate, score, "kanki.mml");
  ASSERT_EQ(whole.ExitCode(), 0);
  const std::int64_t middle = whole.EndFrame() / 2;

  const Performance escaped(kRate, score, "kanki.mml",
                            PlannedInput{PlannedInput::Kind::Key, middle, 27});
  EXPECT_EQ(escaped.ExitCode(), 1);
  EXPECT_GE(escaped.EndFrame(), middle);
  EXPECT_LT(escaped.EndFrame(), middle + kRate);  // at the next note
  // The same sound up to there.
  ASSERT_LE(escaped.Tones().size(), whole.Tones().size());
  for (std::size_t i = 0; i < escaped.Tones().size(); ++i) {
    if (escaped.Tones()[i].frame > middle) break;
    EXPECT_EQ(escaped.Tones()[i].frame, whole.Tones()[i].frame) << "tone event " << i;
  }

  const Performance broken(kRate, score, "kanki.mml",
                           PlannedInput{PlannedInput::Kind::Break, middle, 0});
  EXPECT_EQ(broken.ExitCode(), 255);
  EXPECT_EQ(broken.EndFrame(), middle);  // a break cuts the wait it comes in
}

}  // namespace
}  // namespace kivro::web
