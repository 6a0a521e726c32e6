// The pure writers on hand-made timelines: what an independent reader cannot
// easily show (long delta times, tempo rounding, XML escaping).
#include <gtest/gtest.h>

#include <string>

#include "export/control_pictures.h"
#include "export/midi_file.h"
#include "export/piano_roll_svg.h"

namespace kivro {
namespace {

TEST(MidiFile, TempoIsMicrosecondsPerQuarterRounded) {
  EXPECT_EQ(MicrosecondsPerQuarter(120, 1000), 500000u);
  EXPECT_EQ(MicrosecondsPerQuarter(90, 1000), 666667u);
  EXPECT_EQ(MicrosecondsPerQuarter(999, 1000), 60060u);
  EXPECT_EQ(MicrosecondsPerQuarter(30, 1000), 2000000u);
  EXPECT_EQ(MicrosecondsPerQuarter(30, 60000), 0xFFFFFFu);  // beyond 24 bits: the longest
}

TEST(MidiFile, LongRestIsOneDeltaInFourBytesAndTheTrackLengthCountsIt) {
  ScoreTimeline timeline;
  TimedNote note;
  note.note = 46;
  note.hz = 440;
  note.ms = 500;
  note.startTick = 0x0FFFFFFF - 20160;
  note.endTick = 0x0FFFFFFF;
  timeline.notes.push_back(note);
  timeline.endTick = note.endTick;
  const std::string bytes = MidiFileBytes(timeline, "");
  ASSERT_EQ(bytes.substr(0, 4), "MThd");
  EXPECT_EQ(bytes.substr(8, 6), std::string("\0\0\0\1\x4E\xC0", 6));  // format 0, 1 track, 20160
  const std::size_t trackLength = (std::size_t{static_cast<unsigned char>(bytes[18])} << 24) |
                                  (std::size_t{static_cast<unsigned char>(bytes[19])} << 16) |
                                  (std::size_t{static_cast<unsigned char>(bytes[20])} << 8) |
                                  std::size_t{static_cast<unsigned char>(bytes[21])};
  EXPECT_EQ(trackLength, bytes.size() - 22);
  // The note-on after the delta of 0x0FFFB13F ticks (the largest four bytes
  // hold, less a quarter): FF FE E2 3F, then A4 at velocity 100.
  const std::string noteOn = std::string("\xFF\xFE\xE2\x3F\x90\x45\x64", 7);
  EXPECT_NE(bytes.find(noteOn), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), std::string("\xFF\x2F\x00", 3));
}

TEST(Title, ControlBytesBecomeTheirPictures) {
  const struct {
    std::string typed;
    std::string shown;
  } cases[] = {
      {"song", "song"},
      {"\x1b]52;c;eA==\x07x", "\u241b]52;c;eA==\u2407x"},
      {std::string("a\0b", 3), "a\u2400b"},
      {"\x1f\x7f", "\u241f\u2421"},
      {"うた\tx", "うた\u2409x"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithControlPictures(c.typed), c.shown) << c.shown;
}

TEST(PianoRoll, XmlEscapingKeepsTheDocumentWellFormed) {
  EXPECT_EQ(XmlEscaped("a<b>&\"c\""), "a&lt;b&gt;&amp;&quot;c&quot;");
  EXPECT_EQ(XmlEscaped("tab\tbell\a"), "tab\tbell");
  EXPECT_EQ(XmlEscaped("うた"), "うた");
}

TEST(PianoRoll, LayoutFitsShortAndLongScores) {
  const auto pxPerSecond = [](std::int64_t endMs) {
    ScoreTimeline timeline;
    timeline.endMs = endMs;
    return LayoutFor(timeline).pxPerSecond;
  };
  EXPECT_DOUBLE_EQ(pxPerSecond(60'000), 40);   // a minute: 2400 px
  EXPECT_DOUBLE_EQ(pxPerSecond(9'000), 80);    // stretched to 720 px
  EXPECT_DOUBLE_EQ(pxPerSecond(600'000), 10);  // squeezed to 6000 px
}

}  // namespace
}  // namespace kivro
