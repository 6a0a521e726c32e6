/*
 * Loads score files held in memory and checks what the loader stores, prints, reads and closes,
 * and how the program ends. One table pairs file bytes with the lines they must give, and a second
 * scripts a failing read or close and expects a runtime error. The single tests cover the file
 * name in the message, the cursor position and the number of reads. Load, from the shared fixture,
 * runs each script; the tests then look at its outcome, at the screen kept in screenAfterLoading
 * and at the log filled by the memory file.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "player/score_messages.h"
#include "player/score_text_reader.h"
#include "tests/player/loading_fixture.h"

namespace kivro::testing {
namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The cast would turn a negative count into a huge one, so times must be zero or more.
std::vector<std::string> Lines(const std::string& line, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), line);
}

struct LoadCase {
  const char* name;
  std::string file;
  // The lines expected in the buffer, in file order, with comments dropped and each line cut to 80
  // bytes.
  std::vector<std::string> stored;
  // True when text remains after the 700th stored line, even if that text is only comments; an end
  // mark there counts as the end of the file.
  bool tooLong;
};
// GoogleTest finds this by argument-dependent lookup and prints the short name on a failure
// instead of the whole file.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// Several sizes sit on the edges of the 128-byte reads. In CrLfSplitAcrossReads, 127 letters and
// the CR fill the first read, so the LF opens the second and must not count as another line end.
// TelopLongerThan80 keeps its two prefix bytes and 78 letters, 80 in all. Literals are split after
// \x1A because a following hex digit such as D would join the escape, and the binary row passes
// its length because a NUL would otherwise end the string.
std::vector<LoadCase> LoadCases() {
  const std::string a80(80, 'A');
  return {
      {"Empty", "", {}, false},
      {"CommentsOnly", ";a\r\n;\r\n; x\r\n;;\r\n", {}, false},
      {"EmptyLinesAreStored", "\r\n\r\nC\r\n", {"", "", "C"}, false},
      {"NoEmptyLineAfterTheLastLineEnd", "C\r\nD\r\n", {"C", "D"}, false},
      {"LastLineWithoutLineEnd", "C\r\nD", {"C", "D"}, false},
      {"Exactly700", Repeat("C\r\n", 700), Lines("C", 700), false},
      {"Exactly700WithoutFinalLineEnd", Repeat("C\r\n", 699) + "C", Lines("C", 700), false},
      {"Line701IsLeftOut", Repeat("C\r\n", 700) + "D\r\n", Lines("C", 700), true},
      {"CommentsAfter700StillTooLong", Repeat("C\r\n", 700) + ";x\r\n;y\r\n", Lines("C", 700),
       true},
      {"EndMarkAfter700IsTheEnd",
       Repeat("C\r\n", 700) + "\x1A"
                              "D\r\n",
       Lines("C", 700), false},
      {"CommentsDoNotCount", Repeat(";c\r\nC\r\n", 700) + ";c\r\n", Lines("C", 700), true},
      {"Line100Cut", std::string(100, 'A') + "\r\nD\r\n", {a80, "D"}, false},
      {"Line300SkippedPast255", std::string(300, 'A') + "\r\nD\r\n", {a80, "D"}, false},
      {"TelopLongerThan80",
       ";\"" + std::string(100, 'T') + "\r\n",
       {";\"" + std::string(78, 'T')},
       false},
      {"TwoByteCharacterCutAt80",
       std::string(79, 'A') + "\x82\xA0"
                              "B\r\n",
       {std::string(79, 'A') + "\x82"},
       false},
      {"LfOnlyLineEnds", Repeat("CDE\n", 100), Lines("CDE", 100), false},
      {"LfOnlyTelopAndComment", ";\"la\n;x\nC", {";\"la", "C"}, false},
      {"LfOnly701IsTooLong", Repeat("C\n", 701), Lines("C", 700), true},
      {"LfOnlyLine300SkippedPast255", std::string(300, 'A') + "\nD\n", {a80, "D"}, false},
      {"MixedLineEnds", "A\nB\r\nC\rD\n", {"A", "B", "C", "D"}, false},
      {"LfCrIsTwoLineEnds", "A\n\rB", {"A", "", "B"}, false},
      {"LfAtReadBoundary", std::string(128, 'A') + "\nB", {a80, "B"}, false},
      {"EndMarkMidLine",
       "C\r\nDE\x1A"
       "F\r\nG\r\n",
       {"C", "DE"},
       false},
      {"EndMarkAtLineStart",
       "C\r\n\x1A"
       "D\r\n",
       {"C"},
       false},
      {"SemicolonAloneIsComment", ";\r\nC\r\n", {"C"}, false},
      {"SemicolonQuoteAloneIsTelop", ";\"\r\n", {";\""}, false},
      {"BlankThenSemicolonIsMml", " ;x\r\n", {" ;x"}, false},
      {"QuoteThenSemicolonIsMml", "\";x\r\n", {"\";x"}, false},
      {"CrAloneEndsLines", "A\rB\rC", {"A", "B", "C"}, false},
      {"CrCrLfIsTwoLineEnds", "A\r\r\nB", {"A", "", "B"}, false},
      {"LfAfterCrLfEndsAnEmptyLine", "A\r\n\nB\r\n", {"A", "", "B"}, false},
      {"LfAtLineStartEndsAnEmptyLine", "\n;x\r\n", {""}, false},
      {"CrLfSplitAcrossReads", std::string(127, 'A') + "\r\nB\r\n", {a80, "B"}, false},
      {"EndMarkAtReadBoundary",
       std::string(128, 'A') + "\x1A"
                               "B",
       {a80},
       false},
      {"BinaryBytesAreBytes",
       std::string("\x00\xFF\x1B\x7F", 4) + "\r\n",
       {std::string("\x00\xFF\x1B\x7F", 4)},
       false},
  };
}

// LoadingTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LoadTable : public LoadingTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTable, StoresPlayableLinesInOrder) {
  const LoadCase& c = GetParam();
  const LoadOutcome outcome = Load({.bytes = c.file});

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.stored, c.stored);
  EXPECT_TRUE(outcome.fileClosedBeforeReturn);
  EXPECT_TRUE(outcome.handlerInstalled);
  // An assertion that stops the test, because the lines below dereference the optional.
  ASSERT_TRUE(screenAfterLoading.has_value());
  EXPECT_EQ(RowBytes(*screenAfterLoading, 1),
            "\"C:\\MUSIC\\SONG.MML\"  " + std::string(messages::kLoading));
  EXPECT_EQ(RowBytes(*screenAfterLoading, 2), c.tooLong ? std::string(messages::kTooLong) : "");
  // Two messages at most are printed, so the third row must still be blank.
  EXPECT_EQ(screenAfterLoading->At(1, 3).byte, ' ');
  // The cursor is left at the start of the line after the messages.
  EXPECT_EQ(console.CursorX(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadTable, ::testing::ValuesIn(LoadCases()),
                         [](const auto& row) { return std::string(row.param.name); });

// Read and close failures end the program before the exit handler is in
// place: the report carries the error number and the screen is not cleared.
struct FailureCase {
  const char* name;
  MemoryFileScript script;
  int exitCode;
  // How often Close must have been called: not at all after a failed read, once when the close
  // itself fails.
  int closes;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoadFailure : public LoadingTest, public ::testing::WithParamInterface<FailureCase> {};

// The failing read is counted from 1 in blocks of 128 bytes. LaterReadFails holds 402 bytes, so
// its third read falls in the middle of the long line, after two that succeeded.
TEST_P(LoadFailure, EndsWithTheErrorNumberAndLeavesTheScreen) {
  const FailureCase& c = GetParam();
  const LoadOutcome outcome = Load(c.script);

  EXPECT_EQ(outcome.exitCode, c.exitCode);
  char expectedStart[32];
  // Three digits with leading zeros make the start 21 characters for every code here: 5 gives
  // "Runtime error 005 at ". What follows it in the report is not compared.
  std::snprintf(expectedStart, sizeof expectedStart, "Runtime error %03d at ", c.exitCode);
  EXPECT_EQ(outcome.report.substr(0, 21), expectedStart);
  EXPECT_FALSE(screenAfterLoading.has_value());
  // With no exit handler installed, nothing clears the screen, which is why the loading message
  // can still be read below.
  EXPECT_EQ(ExitProc, nullptr);
  EXPECT_EQ(RowBytes(console.Screen(), 1),
            "\"C:\\MUSIC\\SONG.MML\"  " + std::string(messages::kLoading));
  EXPECT_EQ(log.closes, c.closes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailure,
    ::testing::Values(
        FailureCase{"FirstReadFails",
                    {.bytes = "C\r\n", .failingRead = 1, .readErrorNumber = 100}, 100, 0},
        FailureCase{"LaterReadFails",
                    {.bytes = std::string(400, 'C') + "\r\n",
                     .failingRead = 3,
                     .readErrorNumber = 161},
                    161, 0},
        // 700 lines of exactly one buffer each: the test for more text fails.
        FailureCase{"ReadFailsAfter700",
                    {.bytes = Repeat(std::string(126, 'C') + "\r\n", 700), .failingRead = 701,
                     .readErrorNumber = 5},
                    5, 0},
        FailureCase{"CloseFails", {.bytes = "C\r\n", .closeErrorNumber = 6}, 6, 1}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST_F(LoadingTest, NameInTheLoadingMessageIsBaseAndExtension) {
  // The base ends in a backslash and has no file name, which shows that the two parts are simply
  // joined, with nothing inserted or checked.
  ScoreBase = "A:\\";
  ScoreExt = ".MDT";
  Load({.bytes = "C"});
  ASSERT_TRUE(screenAfterLoading.has_value());
  EXPECT_EQ(RowBytes(*screenAfterLoading, 1), "\"A:\\.MDT\"  " + std::string(messages::kLoading));
}

// Starting in column 5 leaves four blanks before the first message, while the second begins in
// column 1 of the next row. The file has 701 lines so that both messages appear.
TEST_F(LoadingTest, MessagesGoWhereTheCursorIs) {
  console.SetCursor(5, 20);
  Load({.bytes = Repeat("C\r\n", 701)});
  ASSERT_TRUE(screenAfterLoading.has_value());
  EXPECT_EQ(RowBytes(*screenAfterLoading, 20),
            "    \"C:\\MUSIC\\SONG.MML\"  " + std::string(messages::kLoading));
  EXPECT_EQ(RowBytes(*screenAfterLoading, 21), std::string(messages::kTooLong));
}

// An endless line streams past in whole buffers: one read per 128 bytes.
TEST_F(LoadingTest, EndlessLineIsReadInWholeBuffers) {
  const std::size_t size = 1 << 20;
  const LoadOutcome outcome = Load({.bytes = std::string(size, 'R')});
  EXPECT_EQ(outcome.stored, std::vector<std::string>{std::string(80, 'R')});
  EXPECT_EQ(log.largestRequest, ScoreTextReader::kBufferBytes);
  // 1048576 bytes make 8192 full reads, and one more read returns no bytes and so reports the end
  // of the file.
  EXPECT_EQ(log.reads, static_cast<int>(size / ScoreTextReader::kBufferBytes) + 1);
}

// The end mark is the second byte of a file of 1002 bytes, so it arrives with the first read. The
// second read is scripted to fail, so going on past the mark would change the exit code as well as
// the count.
TEST_F(LoadingTest, NothingIsReadAfterTheEndMark) {
  const LoadOutcome outcome =
      Load({.bytes = "C\x1A" + std::string(1000, 'x'), .failingRead = 2, .readErrorNumber = 100});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(log.reads, 1);
}

}  // namespace
}  // namespace kivro::testing
