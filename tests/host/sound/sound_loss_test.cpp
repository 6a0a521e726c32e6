// How a sound lost mid-score is told: the playback time as minutes,
// seconds and the tenth reached; at the end, and while it happens.

#include <gtest/gtest.h>

#include <cstdint>

#include "host/sound/live_sound_note.h"
#include "host/sound/sound_loss.h"

namespace kivro {
namespace {

TEST(SoundLoss, ScoreTimeIsMinutesSecondsAndTheTenthReached) {
  // Tenths are cut off, not rounded, so 59'999 stays at 0:59.9 instead of becoming 1:00.0. Minutes
  // run on past the hour (3'723'000 ms is 62 min 3 s), and a negative time reads as zero.
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {0, "0:00.0"},          {99, "0:00.0"},     {100, "0:00.1"},    {12'345, "0:12.3"},
      {59'999, "0:59.9"},     {60'000, "1:00.0"}, {61'050, "1:01.0"}, {600'000, "10:00.0"},
      {3'723'000, "62:03.0"}, {-5, "0:00.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScoreTimeText(c.ms), c.text) << c.ms;
}

TEST(SoundLoss, TextNamesTheTimeAndTheReason) {
  EXPECT_EQ(SoundLostText({12'345, "the sound server does not answer", std::nullopt}),
            "sound lost at 0:12.3: the sound server does not answer");
  // A third value, the time of return, adds the "back at" part; 14'050 is cut to 0:14.0.
  EXPECT_EQ(SoundLostText({12'345, "the sound server went away: Connection terminated", 14'050}),
            "sound lost at 0:12.3, back at 0:14.0: the sound server went away: Connection "
            "terminated");
}

TEST(LiveSoundNote, SaysSinceWhenAndWhyWhileLostThenWhenItCameBack) {
  SoundLoss loss{3'456, "the sound device was suspended", std::nullopt};
  LiveSoundNote note = LiveNoteOf(loss);
  EXPECT_EQ(note.title, "kivro: no sound since 0:03.4 (the sound device was suspended)");
  EXPECT_EQ(note.atMs, 3'456);
  EXPECT_EQ(note.logWords, "lost: the sound device was suspended");
  // Setting the return time on the same loss turns the note into the "back" one: its time moves
  // from the loss to the return, the reason drops out, and the start of the silence stays.
  loss.backMs = 17'390;
  note = LiveNoteOf(loss);
  EXPECT_EQ(note.title, "kivro: sound back at 0:17.3 (silent since 0:03.4)");
  EXPECT_EQ(note.atMs, 17'390);
  EXPECT_EQ(note.logWords, "back, silent since 0:03.4");
}

}  // namespace
}  // namespace kivro
