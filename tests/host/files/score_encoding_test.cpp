// UTF-8 scores read as CP932 on the host; Shift-JIS scores, the demo scores
// among them, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/files/score_encoding.h"
#include "host/files/utf8_score_file.h"
#include "tests/player/loading_fixture.h"
#include "tests/support/cp932.h"
#include "tests/support/golden_file.h"

namespace kivro::testing {
namespace {

// Everything a reader gets from `file` in reads of `chunk` bytes, and the
// first error number.
struct Drained {
  // Includes the bytes of reads before a failing one, and those a failing read itself reports.
  std::string bytes;
  // Stays 0 when the file was read to its end.
  int errorNumber = 0;
};
Drained Drain(DosFile& file, std::size_t chunk = 128) {
  Drained drained;
  std::vector<std::uint8_t> buffer(chunk);
  while (true) {
    const ReadResult read = file.Read(buffer);
    // Appended before the error check, so bytes that arrive together with an error are not lost
    // from the comparison.
    drained.bytes.append(buffer.begin(), buffer.begin() + static_cast<long>(read.count));
    if (read.errorNumber != 0) {
      drained.errorNumber = read.errorNumber;
      return drained;
    }
    // A read of no bytes without an error is the end of the file.
    if (read.count == 0) return drained;
  }
}

// The score always comes from `bytes`, which replaces whatever the script holds; the script's
// other fields, such as the failing read, stay in force.
Drained ThroughScoreFile(std::string bytes, MemoryFileLog& log, MemoryFileScript script = {}) {
  script.bytes = std::move(bytes);
  Utf8ScoreFile file(std::make_unique<MemoryFile>(std::move(script), log));
  return Drain(file);
}

struct LengthCase {
  const char* label;
  std::string bytes;
  // 0 when no well-formed character starts the bytes; kUtf8Truncated when they end inside one that
  // is well formed so far and that more bytes could complete.
  int length;
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.label; }
class CharacterLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CharacterLength, IsTheWellFormedLengthOnly) {
  // The rejected rows sit at the edges of the encoding: ED A0 80 would be U+D800, the first
  // surrogate, and F4 90 80 80 would be U+110000, one past the last code point.
  EXPECT_EQ(Utf8CharacterLength(GetParam().bytes), GetParam().length);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Utf8, CharacterLength,
    ::testing::Values(LengthCase{"ascii", "a", 1}, LengthCase{"two_bytes", "\xC3\xA9", 2},
                      LengthCase{"three_bytes", "\xE3\x81\x82", 3},
                      LengthCase{"four_bytes", "\xF0\x9F\x8E\xB5", 4},
                      LengthCase{"lone_continuation", "\x80", 0},
                      LengthCase{"overlong_two", "\xC0\x80", 0},
                      LengthCase{"overlong_three", "\xE0\x80\x80", 0},
                      LengthCase{"surrogate", "\xED\xA0\x80", 0},
                      LengthCase{"beyond_10ffff", "\xF4\x90\x80\x80", 0},
                      LengthCase{"no_such_lead", "\xF5\x80\x80\x80", 0},
                      LengthCase{"continuation_missing", "\xE3\x41\x82", 0},
                      LengthCase{"cut_short", "\xE3\x81", kUtf8Truncated}),
    [](const ::testing::TestParamInfo<LengthCase>& row) { return std::string(row.param.label); });
// clang-format on

struct DetectCase {
  const char* label;
  std::string head;
  // True when head is the entire file, false when more bytes follow it. This decides what a
  // character cut at its end means: E6 AD 8C E6 AD is no UTF-8 as a whole file, but still UTF-8 as
  // a look-ahead.
  bool whole;
  bool utf8;
};
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.label; }
class Detection : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detection, TellsUtf8FromShiftJis) {
  // Plain ASCII counts as not UTF-8, since it needs no conversion. A leading byte-order mark
  // settles the answer even before bad bytes, and bytes after the end mark 0x1A have no say in
  // either direction.
  EXPECT_EQ(IsUtf8Score(GetParam().head, GetParam().whole), GetParam().utf8);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scores, Detection,
    ::testing::Values(
        DetectCase{"ascii_only_stays", "T120 CDE\r\n;\"la\r\n", true, false},
        DetectCase{"empty_stays", "", true, false},
        DetectCase{"utf8_kana", ";\"さくら\nA A B2\n", true, true},
        DetectCase{"byte_order_mark_with_ascii", "\xEF\xBB\xBF" "CDE\n", true, true},
        DetectCase{"byte_order_mark_with_bad_bytes", "\xEF\xBB\xBF\x82\xB3", true, true},
        // さくら in Shift-JIS: 0x82 is a continuation byte without a lead.
        DetectCase{"shift_jis_kana", ";\"\x82\xB3\x82\xAD\x82\xE7\r\n", true, false},
        // ｻｸﾗ (half-width katakana): 0xBB is a continuation byte.
        DetectCase{"shift_jis_half_width", ";\"\xBB\xB8\xD7\r\n", true, false},
        // 歌 0x89 0xCC, 表 0x95 0x5C, 漢字 0x8A 0xBF 0x8E 0x9A.
        DetectCase{"shift_jis_kanji", "\x89\xCC\x95\x5C\x8A\xBF\x8E\x9A", true, false},
        DetectCase{"utf8_then_end_mark_then_anything", "\xE6\xAD\x8C\x1A\x82\xB3", false, true},
        DetectCase{"shift_jis_before_the_end_mark", "\x82\xB3\x1A\xE6\xAD\x8C", true, false},
        DetectCase{"cut_character_at_the_end_of_the_file", "\xE6\xAD\x8C\xE6\xAD", true, false},
        DetectCase{"cut_character_at_the_end_of_the_look_ahead", "\xE6\xAD\x8C\xE6\xAD", false,
                   true}),
    [](const ::testing::TestParamInfo<DetectCase>& row) { return std::string(row.param.label); });
// clang-format on

struct ConvertCase {
  const char* label;
  // The file's bytes as stored; the last row holds Shift-JIS instead, which must come out
  // unchanged.
  std::string utf8;
  std::string cp932;
};
void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.label; }
class Conversion : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(Conversion, GivesCp932) {
  MemoryFileLog log;
  // 81 AC is the geta mark, standing in for a character CP932 lacks or a byte that is no UTF-8.
  // One mark replaces a whole character, whether it took two bytes (C3 A9) or four (F0 9F 8E B5).
  EXPECT_EQ(ThroughScoreFile(GetParam().utf8, log).bytes, GetParam().cp932);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scores, Conversion,
    ::testing::Values(
        ConvertCase{"kana_and_line_ends", ";\"さくら\r\nA\nB\rC",
                    ";\"\x82\xB3\x82\xAD\x82\xE7\r\nA\nB\rC"},
        ConvertCase{"half_width_katakana", "ｻｸﾗ", "\xBB\xB8\xD7"},
        ConvertCase{"byte_order_mark_dropped", "\xEF\xBB\xBF;\"歌", ";\"\x89\xCC"},
        ConvertCase{"byte_order_mark_only_at_the_start", "歌\xEF\xBB\xBF", "\x89\xCC\x81\xAC"},
        ConvertCase{"emoji_becomes_geta_mark", ";\"\xF0\x9F\x8E\xB5 la", ";\"\x81\xAC la"},
        ConvertCase{"accented_latin_becomes_geta_mark", "caf\xC3\xA9", "caf\x81\xAC"},
        ConvertCase{"bad_byte_after_a_mark", "\xEF\xBB\xBF" "a\x82" "b", "a\x81\xAC" "b"},
        ConvertCase{"end_mark_and_after_it", "歌\x1A" "CDE", "\x89\xCC\x1A" "CDE"},
        ConvertCase{"shift_jis_stays_as_it_is", "\x89\xCC\x95\x5C\r\n", "\x89\xCC\x95\x5C\r\n"}),
    [](const ::testing::TestParamInfo<ConvertCase>& row) { return std::string(row.param.label); });
// clang-format on

TEST(Utf8ScoreFile, LongScoreIsConvertedAcrossEveryPieceBoundary) {
  // Three-byte characters from just before the look-ahead's end on, so one
  // is cut there, and others at the later pieces' ends.
  std::string utf8(Utf8ScoreFile::kLookAhead - 4, 'C');
  // The ASCII start is the same in both encodings, so the expected text can begin as a copy.
  std::string cp932 = utf8;
  // The first character fills three of the four bytes left in the look-ahead, so the second is cut
  // after its first byte. In all, 300,000 bytes of UTF-8 must become 200,000 of CP932.
  for (int i = 0; i < 100'000; ++i) {
    utf8 += "あ";
    cp932 += "\x82\xA0";
  }
  MemoryFileLog log;
  EXPECT_EQ(ThroughScoreFile(utf8, log).bytes, cp932);
}

TEST(Utf8ScoreFile, FailedReadComesAfterTheBytesBeforeIt) {
  MemoryFileLog log;
  // The memory file gives at most the bytes asked for: the third read fails.
  const Drained drained = ThroughScoreFile(std::string(200 * 1024, 'C'), log,
                                           {.bytes = {}, .failingRead = 3, .readErrorNumber = 161});
  EXPECT_EQ(drained.errorNumber, 161);
  // The 128 KiB are what the two good reads bring; the other 72 KiB of the file do not arrive.
  // Drain stops at the first error, so this also shows that the error is held back until the
  // earlier bytes have been handed out in small reads.
  EXPECT_EQ(drained.bytes, std::string(128 * 1024, 'C'));
}

class DemoScoreEncoding : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoScoreEncoding, ShiftJisScoreIsReadAsItIs) {
  const std::string score =
      test::ReadWholeFile(std::string(KIVRO_EXAMPLES_DIR) + "/" + GetParam() + ".mml");
  // An empty score would pass both checks below without testing anything.
  ASSERT_FALSE(score.empty());
  EXPECT_FALSE(IsUtf8Score(score, true));
  MemoryFileLog log;
  EXPECT_EQ(ThroughScoreFile(score, log).bytes, score);
}

TEST_P(DemoScoreEncoding, ItsUtf8SourceReadsAsTheScoreWithLfLineEnds) {
  const std::string source =
      test::ReadWholeFile(std::string(KIVRO_DEMO_SOURCES_DIR) + "/" + GetParam() + ".txt");
  std::string score =
      test::ReadWholeFile(std::string(KIVRO_EXAMPLES_DIR) + "/" + GetParam() + ".mml");
  // Removes the CR of each pair and leaves a lone CR alone. The conversion keeps line ends as they
  // are, so the difference between the two files has to be taken out on the expected side.
  for (std::size_t at; (at = score.find("\r\n")) != std::string::npos;) score.erase(at, 1);
  // A source not recognised as UTF-8 would pass through unconverted, and the comparison below
  // would then fail for a less obvious reason.
  ASSERT_TRUE(IsUtf8Score(source, true));
  MemoryFileLog log;
  EXPECT_EQ(ThroughScoreFile(source, log).bytes, score);
}

// A name added here needs both a .mml among the examples and a .txt among the demo sources.
INSTANTIATE_TEST_SUITE_P(Examples, DemoScoreEncoding,
                         ::testing::Values("sakura", "hotaru", "kanki"));

// The conversion comes before the line rules and cuts: 40 kana are 120
// bytes of UTF-8 and 80 of CP932, so the line is stored whole.
TEST_F(LoadingTest, Utf8ScoreIsCutAsCp932) {
  std::string kana;
  std::string kanaCp932;
  for (int i = 0; i < 40; ++i) {
    kana += "あ";
    kanaCp932 += "\x82\xA0";
  }
  const std::string score = ";\"$60歌\n" + kana + "\n; a comment\nCDE";
  // Each file owns the one inside it, and Load takes over the outermost.
  const LoadOutcome outcome = Load(std::make_unique<Utf8ScoreFile>(
      std::make_unique<MemoryFile>(MemoryFileScript{.bytes = score}, log)));
  EXPECT_EQ(outcome.exitCode, 0);
  // Four lines go in and three are stored: the plain comment is dropped, while the line starting
  // with ;" is kept.
  EXPECT_EQ(outcome.stored, (std::vector<std::string>{";\"$60\x89\xCC", kanaCp932, "CDE"}));
  // Decodes the stored bytes back, so the check does not rest on the hand-written CP932 codes
  // alone.
  EXPECT_EQ(test::DecodeCp932(outcome.stored[0]), std::optional<std::string>(";\"$60歌"));
}

}  // namespace
}  // namespace kivro::testing
