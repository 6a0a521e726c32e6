/*
 * Runs the exchange on strings in memory, without buffers or handles. A source hands out bytes by
 * peeking and taking, a sink collects the result, and a callback asked after each stream step can
 * stop the run. The shared table checks whole outputs; the stop cases check that the run halts at
 * the exact step and names it.
 */
#include "octflip/line_flip.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/octflip/flip_cases.h"

namespace kivro::octflip {
namespace {

class StringSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  // The cast keeps bytes from 0x80 up positive where char is signed, so they come back as 128 to
  // 255.
  int Peek() const {
    return position_ < bytes_.size() ? static_cast<unsigned char>(bytes_[position_]) : kNoByte;
  }
  // Does not check for the end, so it must follow a Peek that found a byte.
  void Take() { ++position_; }
  std::size_t Taken() const { return position_; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

class StringSink {
 public:
  void Put(std::uint8_t byte) { bytes += static_cast<char>(byte); }
  void PutLineEnd() { bytes += "\r\n"; }
  std::string bytes;
};

std::string Flip(const std::string& input) {
  StringSource in(input);
  StringSink out;
  // The callback never asks for a stop, so any result other than Finished is an error.
  EXPECT_EQ(FlipOctaveSigns(in, out, [] { return false; }), FlipStep::Finished);
  return out.bytes;
}

class FlipCaseTest : public ::testing::TestWithParam<testing::FlipCase> {};

TEST_P(FlipCaseTest, GivesItsOutput) { EXPECT_EQ(Flip(GetParam().input), GetParam().output); }

INSTANTIATE_TEST_SUITE_P(Cases, FlipCaseTest, ::testing::ValuesIn(testing::FlipCases()),
                         [](const auto& row) { return row.param.name; });

TEST(FlipOctaveSigns, NothingAfterCtrlZIsTaken) {
  // The literal is split because c and d are hex digits and would become part of the escape.
  StringSource in(
      "ab\x1a"
      "cd\r\n");
  StringSink out;
  FlipOctaveSigns(in, out, [] { return false; });
  // Only a and b count as taken: the 0x1A is seen by peeking and left in the source.
  EXPECT_EQ(in.Taken(), 2u);
}

// The input "a<" CR LF "b" takes these stream steps, each checked in turn:
//  1 end of input   2 end of line  3 take "a"  4 write "a"  5 end of line
//  6 take "<"       7 write ">"    8 end of line  9 skip CR LF  10 write CR LF
// 11 end of input  12 end of line 13 take "b" 14 write "b" 15 end of line
// 16 skip (none)   17 write CR LF 18 end of input, finished.
struct StopCase {
  const char* name;
  // Checks count from 1, so 0 never matches and the run goes to its end.
  int stopAtCheck;
  FlipStep step;
  // Includes the stopping step's own write, since the check follows the step: stopping at 3 leaves
  // nothing, at 4 the a.
  const char* written;
  friend void PrintTo(const StopCase& row, std::ostream* out) { *out << row.name; }
};

class StopAfterStepTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopAfterStepTest, StopsThereWritingNothingMore) {
  StringSource in("a<\r\nb");
  StringSink out;
  int checks = 0;
  const FlipStep step =
      FlipOctaveSigns(in, out, [&] { return ++checks == GetParam().stopAtCheck; });
  EXPECT_EQ(step, GetParam().step);
  EXPECT_EQ(out.bytes, GetParam().written);
  // Once the callback has returned true it must not be asked again; an undisturbed run asks it 18
  // times.
  EXPECT_EQ(checks, GetParam().step == FlipStep::Finished ? 18 : GetParam().stopAtCheck);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, StopAfterStepTest,
    ::testing::Values(StopCase{"FirstEndOfInputTest", 1, FlipStep::EndOfInputTest, ""},
                      StopCase{"FirstEndOfLineTest", 2, FlipStep::EndOfLineTest, ""},
                      StopCase{"TakeBeforeWrite", 3, FlipStep::TakeByte, ""},
                      StopCase{"WriteOfFirstByte", 4, FlipStep::WriteByte, "a"},
                      StopCase{"WriteOfExchangedSign", 7, FlipStep::WriteByte, "a>"},
                      StopCase{"LineEndSkip", 9, FlipStep::SkipLineEnd, "a>"},
                      StopCase{"LineEndWrite", 10, FlipStep::WriteLineEnd, "a>\r\n"},
                      StopCase{"SecondLineEndOfInputTest", 11, FlipStep::EndOfInputTest, "a>\r\n"},
                      StopCase{"LastLineEndWithoutSkip", 16, FlipStep::SkipLineEnd, "a>\r\nb"},
                      StopCase{"LastLineEnd", 17, FlipStep::WriteLineEnd, "a>\r\nb\r\n"},
                      StopCase{"NeverStopped", 0, FlipStep::Finished, "a>\r\nb\r\n"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kivro::octflip
