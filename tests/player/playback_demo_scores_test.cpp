// The demo scores in examples/: generated exactly from their UTF-8 sources,
// within the limits of a score line, free of bytes the interpreter would
// ignore, and each plays to its end with every one of its notes sounding.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "player/score_line_kind.h"
#include "tests/player/playback_program.h"
#include "tests/support/cp932.h"
#include "tests/support/golden_file.h"

namespace kivro::testing {
namespace {

// The lines of a CR LF text, without their line ends; a line that is not
// ended by CR LF comes back marked.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("<no CR LF> " + text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

constexpr std::string_view kMmlBytes = "CDEFGABRLOT<>0123456789#+-.~ cdefgabrlot";
constexpr std::string_view kNoteLetters = "CDEFGABcdefgab";
constexpr std::string_view kHexDigits = "0123456789ABCDEFabcdef";

class DemoScore : public PlaybackProgram, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Score() const {
    return test::ReadWholeFile(std::string(KIVRO_EXAMPLES_DIR) + "/" + GetParam() + ".mml");
  }
};

TEST_P(DemoScore, IsItsSourceInShiftJisWithCrLf) {
  const std::string source =
      test::ReadWholeFile(std::string(KIVRO_DEMO_SOURCES_DIR) + "/" + GetParam() + ".txt");
  ASSERT_FALSE(source.empty());
  std::string expected;
  for (char c : source) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(test::DecodeCp932(Score()), std::optional<std::string>(expected));
}

TEST_P(DemoScore, LinesFitAndHoldOnlyWhatPlays) {
  const std::vector<std::string> lines = CrLfLines(Score());
  ASSERT_GT(lines.size(), 5u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
    EXPECT_LE(line.size(), 80u);
    switch (KindOfScoreLine(line)) {
      case ScoreLineKind::Telop: {
        const std::string_view telop = TelopTextOf(line);
        if (telop.empty()) break;
        ASSERT_GE(telop.size(), 3u);
        EXPECT_EQ(telop[0], '$');
        EXPECT_NE(kHexDigits.find(telop[1]), std::string_view::npos);
        EXPECT_NE(kHexDigits.find(telop[2]), std::string_view::npos);
        EXPECT_LE(telop.size() - 3, 38u) << "runs over the telop panel";
        break;
      }
      case ScoreLineKind::Comment: break;
      case ScoreLineKind::Mml: {
        const std::string music = line.substr(0, line.find(';'));
        EXPECT_EQ(music.find_first_not_of(kMmlBytes), std::string::npos);
        // A dot without length digits before it has no effect.
        for (std::size_t dot = music.find('.'); dot != std::string::npos;
             dot = music.find('.', dot + 1))
          EXPECT_TRUE(dot > 0 && std::isdigit(static_cast<unsigned char>(music[dot - 1])))
              << "a bare dot at byte " << dot + 1;
        break;
      }
    }
  }
}

TEST_P(DemoScore, PlaysToItsEndWithEveryNoteSounding) {
  const std::string score = Score();
  std::size_t noteLetters = 0;
  for (const std::string& line : CrLfLines(score)) {
    if (KindOfScoreLine(line) != ScoreLineKind::Mml) continue;
    for (char c : line.substr(0, line.find(';')))
      noteLetters += kNoteLetters.find(c) != std::string_view::npos;
  }

  const ProgramRun run = Run(score);

  EXPECT_EQ(run.exitCode, 0);
  std::size_t starts = 0;
  for (const std::string& event : speaker.Events()) starts += event.starts_with("start ");
  EXPECT_GT(noteLetters, 20u);
  EXPECT_EQ(starts, noteLetters);
  EXPECT_GT(clock.NowMs(), 20'000u);
  EXPECT_TRUE(IsBlank(console.Screen()));
}

// The melody each demo plays, in quarter notes: the rest while its title
// stands alone, its bars in order (a pickup and a last bar that completes it
// may be shorter), then the closing rest.
struct Melody {
  int titleRest;
  std::vector<int> bars;
  int closingRest;
};

std::vector<int> Bars(int pickup, int full, int last) {
  std::vector<int> bars;
  if (pickup > 0) bars.push_back(pickup);
  bars.insert(bars.end(), static_cast<std::size_t>(full), 4);
  if (last > 0) bars.push_back(last);
  return bars;
}

Melody MelodyOf(std::string_view demo) {
  if (demo == "sakura") return {4, Bars(0, 14, 0), 2};  // さくら さくら: 14 bars of 4/4
  if (demo == "hotaru") return {4, Bars(1, 15, 3), 2};  // 蛍の光: a pickup quarter, 16 bars
  return {4, Bars(0, 16, 0), 2};                        // Ode to Joy: 16 bars of 4/4
}

constexpr int kUnitsPerQuarter = 48;  // so dotted and triplet notes come out whole

TEST_P(DemoScore, BarsAndLengthAreTheMelodys) {
  // Every note and rest is one wait; its length in quarters follows from the
  // tempo it was played at.
  std::vector<int> units;
  watchDelays = [&](std::uint16_t ms) {
    const int tempo = ThePlayerState.Tempo + ThePlayerState.TempoOffset;
    units.push_back(static_cast<int>(std::lround(ms * tempo * kUnitsPerQuarter / 60000.0)));
  };
  const ProgramRun run = Run(Score());
  watchDelays = nullptr;
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_GE(units.size(), 3u);
  units.erase(units.begin());  // the second of set-up
  units.pop_back();            // the half second after the finished text

  const Melody melody = MelodyOf(GetParam());
  EXPECT_EQ(units.front(), melody.titleRest * kUnitsPerQuarter);
  std::size_t next = 1;
  int total = 0;
  for (std::size_t bar = 0; bar < melody.bars.size(); ++bar) {
    int length = 0;
    while (next < units.size() && length < melody.bars[bar] * kUnitsPerQuarter)
      length += units[next++];
    EXPECT_EQ(length, melody.bars[bar] * kUnitsPerQuarter)
        << "bar " << bar + 1 << " is " << length / double(kUnitsPerQuarter) << " quarters long";
    total += length;
  }
  int rest = 0;
  while (next < units.size()) rest += units[next++];
  EXPECT_EQ(rest, melody.closingRest * kUnitsPerQuarter);
  int melodyLength = 0;
  for (const int bar : melody.bars) melodyLength += bar;
  EXPECT_EQ(total, melodyLength * kUnitsPerQuarter);
}

INSTANTIATE_TEST_SUITE_P(Examples, DemoScore, ::testing::Values("sakura", "hotaru", "kanki"));

}  // namespace
}  // namespace kivro::testing
