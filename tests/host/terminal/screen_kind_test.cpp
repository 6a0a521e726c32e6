// Which screen kivro draws: the probe's answers by range, a multiplexer, the
// locale and KIVRO_AMBIGUOUS; and reading the probe's answers.

#include "host/terminal/screen_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal/ambiguous_probe.h"

namespace kivro {
namespace {

constexpr auto kNarrow = ScreenKind::Narrow;
constexpr auto kWideSafe = ScreenKind::WideSafe;

// One combination of what the choice depends on, with the screen expected when the setting leaves
// the decision to the probe.
struct KindRow {
  ProbeAnswer answer;
  bool multiplexer;
  bool eastAsianLocale;
  ScreenKind probed;  // with KIVRO_AMBIGUOUS unset or "probe"
};

// All 16 combinations of four answers and two flags are listed. Only a Narrow answer can lead to
// the narrow screen, and it loses that when a multiplexer and an East Asian locale come together;
// either one alone does not change it.
const KindRow kKindRows[] = {
    {ProbeAnswer::Narrow, false, false, kNarrow},
    {ProbeAnswer::Narrow, false, true, kNarrow},
    {ProbeAnswer::Narrow, true, false, kNarrow},
    {ProbeAnswer::Narrow, true, true, kWideSafe},  // tmux answers for itself, not the terminal
    {ProbeAnswer::Wide, false, false, kWideSafe},
    {ProbeAnswer::Wide, false, true, kWideSafe},
    {ProbeAnswer::Wide, true, false, kWideSafe},
    {ProbeAnswer::Wide, true, true, kWideSafe},
    {ProbeAnswer::None, false, false, kWideSafe},
    {ProbeAnswer::None, false, true, kWideSafe},
    {ProbeAnswer::None, true, false, kWideSafe},
    {ProbeAnswer::None, true, true, kWideSafe},
    {ProbeAnswer::Mixed, false, false, kWideSafe},
    {ProbeAnswer::Mixed, false, true, kWideSafe},
    {ProbeAnswer::Mixed, true, false, kWideSafe},
    {ProbeAnswer::Mixed, true, true, kWideSafe},
};

TEST(ScreenKind, ByAnswerMultiplexerLocaleAndSetting) {
  for (const KindRow& row : kKindRows) {
    // The answer appears as its enum number, which together with the two flags identifies the
    // failing row.
    const std::string name = "answer " + std::to_string(static_cast<int>(row.answer)) +
                             (row.multiplexer ? ", multiplexer" : "") +
                             (row.eastAsianLocale ? ", ja" : "");
    EXPECT_EQ(
        ChooseScreenKind(AmbiguousSetting::Probe, row.answer, row.multiplexer, row.eastAsianLocale),
        row.probed)
        << name;
    // A fixed setting must win over every row, including Narrow against a Wide answer and Wide
    // against a Narrow one, so both are checked with all 16 combinations.
    EXPECT_EQ(ChooseScreenKind(AmbiguousSetting::Narrow, row.answer, row.multiplexer,
                               row.eastAsianLocale),
              kNarrow)
        << name;
    EXPECT_EQ(
        ChooseScreenKind(AmbiguousSetting::Wide, row.answer, row.multiplexer, row.eastAsianLocale),
        kWideSafe)
        << name;
  }
}

TEST(ScreenKind, SummaryOfTheRanges) {
  using A = std::optional<int>;
  // There is one advance per probed range, in columns; an empty optional stands for a range
  // without an answer.
  struct Case {
    std::vector<A> advances;
    ProbeAnswer answer;
  };
  // Narrow and Wide need every range to agree. A single missing advance already makes the result
  // Mixed, as in 1, 1, none, while None is kept for the case where no range answered.
  const Case cases[] = {
      {{1, 1, 1}, ProbeAnswer::Narrow},
      {{2, 2, 2}, ProbeAnswer::Wide},
      {{A{}, A{}, A{}}, ProbeAnswer::None},
      {{1, 2, 1}, ProbeAnswer::Mixed},  // blocks wide, lines narrow
      {{1, 1, A{}}, ProbeAnswer::Mixed},
      {{2, A{}, 2}, ProbeAnswer::Mixed},
  };
  for (const Case& test : cases)
    EXPECT_EQ(SummarizeProbe(test.advances), test.answer) << testing::PrintToString(test.advances);
}

TEST(ScreenKind, Setting) {
  EXPECT_EQ(AmbiguousSettingFor(nullptr), AmbiguousSetting::Probe);
  EXPECT_EQ(AmbiguousSettingFor(""), AmbiguousSetting::Probe);
  EXPECT_EQ(AmbiguousSettingFor("probe"), AmbiguousSetting::Probe);
  EXPECT_EQ(AmbiguousSettingFor("narrow"), AmbiguousSetting::Narrow);
  EXPECT_EQ(AmbiguousSettingFor("wide"), AmbiguousSetting::Wide);
  // Matching is case-sensitive, and a value that is not recognised falls back to probing just like
  // an unset one.
  EXPECT_EQ(AmbiguousSettingFor("WIDE"), AmbiguousSetting::Probe);
}

// Null and empty values both count as unset. One sign is enough: a value in either of the first
// two arguments, or a terminal name beginning with "screen" or "tmux", even when the other
// arguments say nothing.
TEST(ScreenKind, Multiplexer) {
  EXPECT_FALSE(UnderMultiplexer(nullptr, nullptr, "xterm-256color"));
  EXPECT_FALSE(UnderMultiplexer("", "", nullptr));
  EXPECT_TRUE(UnderMultiplexer("/tmp/tmux-0/default,1,0", nullptr, "xterm"));
  EXPECT_TRUE(UnderMultiplexer(nullptr, "1234.pts-0.host", "xterm"));
  EXPECT_TRUE(UnderMultiplexer(nullptr, nullptr, "screen.xterm-256color"));
  EXPECT_TRUE(UnderMultiplexer(nullptr, nullptr, "tmux-256color"));
}

// The arguments go from the strongest to the weakest, and the first one that is set decides: zh_TW
// in second place outweighs C.UTF-8 in third, and ko_KR in first place outweighs both C values.
TEST(ScreenKind, EastAsianLocale) {
  EXPECT_TRUE(EastAsianLocale(nullptr, nullptr, "ja_JP.UTF-8"));
  EXPECT_TRUE(EastAsianLocale(nullptr, "zh_TW.UTF-8", "C.UTF-8"));
  EXPECT_TRUE(EastAsianLocale("ko_KR.UTF-8", "C", "C"));
  EXPECT_FALSE(EastAsianLocale("C.UTF-8", nullptr, "ja_JP.UTF-8"));  // LC_ALL wins
  EXPECT_FALSE(EastAsianLocale("", "", "en_US.UTF-8"));
  EXPECT_FALSE(EastAsianLocale(nullptr, nullptr, nullptr));
}

TEST(ProbeAnswers, RequestAsksAroundEveryGlyph) {
  const std::string request = ProbeRequest();
  std::size_t requests = 0;
  // ESC[6n asks the terminal for its cursor position. The search resumes one character past each
  // hit, so every request is counted once and the loop ends.
  for (std::size_t at = 0; (at = request.find("\x1b[6n", at)) != std::string::npos; ++at)
    ++requests;
  EXPECT_EQ(requests, kProbeReports);
  for (std::string_view glyph : kProbedGlyphs) EXPECT_NE(request.find(glyph), std::string::npos);
}

TEST(ProbeAnswers, ReadWithKeysBetween) {
  // Eight reports give seven advances, each the difference of neighbouring columns: 5 to 6 is 1, 6
  // to 8 is 2, and the rest, from 8 up to 13, are 1 each.
  const ProbeReading reading = ReadProbeAnswers(
      "a\x1b[2;5R\x1b[2;6R\x1b[2;8Rb\x1b[2;9R\x1b[2;10R\x1b[2;11R\x1b[2;12R\x1b[2;13Rc");
  EXPECT_EQ(reading.reports, kProbeReports);
  // Keys typed before, between and after the reports must come out in their order, so that input
  // arriving during the probe is not lost.
  EXPECT_EQ(reading.otherInput, "abc");
  const ProbedAdvances expected = {1, 2, 1, 1, 1, 1, 1};
  EXPECT_EQ(reading.advances, expected);
}

TEST(ProbeAnswers, CutShort) {
  // Two complete reports yield only the first advance, 7 - 5 = 2. The second would need the third
  // report, which breaks off, so it stays empty.
  const ProbeReading reading = ReadProbeAnswers("\x1b[2;5R\x1b[2;7R\x1b[2;");
  EXPECT_EQ(reading.reports, 2u);
  EXPECT_EQ(reading.advances[0], 2);
  EXPECT_EQ(reading.advances[1], std::nullopt);
  EXPECT_EQ(reading.otherInput, "\x1b[2;");  // the key decoder drops an unfinished reply
  // A wide first range followed by missing ones is Mixed, not Wide, so an interrupted probe does
  // not pass for a full answer.
  EXPECT_EQ(SummarizeProbe(reading.advances), ProbeAnswer::Mixed);
}

}  // namespace
}  // namespace kivro
