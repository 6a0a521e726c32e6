// What the interpreter hands to PlaySound for a score line (or several in a
// row), starting from the engine's start state: octave 5, default length 4,
// tempo 120.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/player_state.h"
#include "tests/engine/engine_trace.h"

namespace kivro {
namespace {

// A table row. Note numbers are 12 * (octave - 1) plus the letter's place in the octave, C being
// 1, plus the accidental. In octave 5, C is 48 + 1 = 49 and C# is 50; after O1<<< the octave is -2
// and C gives -36 + 1 = -35. A rest is note 0, a number that C flat of octave 1 reaches too.
struct LineCase {
  const char* name;
  friend std::ostream& operator<<(std::ostream& os, const LineCase& row) { return os << row.name; }
  // The lines share one engine, so octave and length set in one hold in the next: after "O4 L8
  // T90", "C" gives "37 8". An unfinished command doesn't carry over: after an "O" at a line's
  // end, the next line's C is still a note in octave 5.
  std::vector<std::string> lines;  // played one after the other
  // Lengths are the 16-bit values as handed over. A note's suffix takes up to five digits, that of
  // L and R four, so C1234567 gives 12345 and L12345 gives 1234. Five digits can overflow: 40000
  // becomes 40000 - 65536 = -25536, and 65536 becomes 0, which counts as no length and brings in
  // the defaults.
  std::vector<std::string> notes;  // "note length[ dotted][ triplet]" per PlaySound call
};

// One suite serves the tables from letters to line ends. Length marks count only beside a usable
// length: "C8." is dotted, while "C." falls back to the default length and default marks. L works
// alike: "L8.LC" keeps the dotted eighth, and "L8L.C" stays undotted.
class Interpreter : public ::testing::TestWithParam<LineCase> {};

TEST_P(Interpreter, HandsNotesToPlaySound) {
  const LineCase& c = GetParam();
  // A fresh trace per row puts the engine back at its start state, so rows don't depend on their
  // order.
  testing::EngineTrace trace;
  for (const std::string& line : c.lines) trace.Play(line);
  std::string expected;
  for (const std::string& note : c.notes) expected += "PlaySound " + note + "\n";
  // The full text is compared, so an extra note fails as surely as a missing one, and a row with
  // no notes demands that PlaySound is not called.
  EXPECT_EQ(trace.Only("PlaySound"), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Letters, Interpreter,
    ::testing::Values(
        LineCase{"Lowercase", {"cde"}, {"49 4", "51 4", "53 4"}},
        LineCase{"Uppercase", {"CDE"}, {"49 4", "51 4", "53 4"}},
        LineCase{"EveryLetter", {"CDEFGAB"},
                 {"49 4", "51 4", "53 4", "54 4", "56 4", "58 4", "60 4"}},
        LineCase{"HighBytesAreNotFolded", {"\xE3\xC3"}, {}},
        LineCase{"TrailByteActsAsCommand", {"\x83\x43"}, {"49 4"}},
        LineCase{"Sharp", {"C#"}, {"50 4"}},
        LineCase{"Plus", {"C+"}, {"50 4"}},
        LineCase{"Flat", {"C-"}, {"48 4"}},
        LineCase{"LastAccidentalWins", {"C#-"}, {"48 4"}},
        LineCase{"LastAccidentalWinsSharp", {"C-#"}, {"50 4"}},
        LineCase{"AccidentalOnlyForItsNote", {"C#D"}, {"50 4", "51 4"}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lengths, Interpreter,
    ::testing::Values(
        LineCase{"Dotted", {"C8."}, {"49 8 dotted"}},
        LineCase{"Triplet", {"C8~"}, {"49 8 triplet"}},
        LineCase{"DotWithoutDigitsUsesDefaults", {"C."}, {"49 4"}},
        LineCase{"TripletWithoutDigitsUsesDefaults", {"C~"}, {"49 4"}},
        LineCase{"ZeroUsesDefaults", {"C0"}, {"49 4"}},
        LineCase{"DigitsAroundDot", {"C1.6"}, {"49 16 dotted"}},
        LineCase{"FiveDigitsThenNote", {"C12345D"}, {"49 12345", "51 4"}},
        LineCase{"SixthDigitIgnored", {"C1234567"}, {"49 12345"}},
        LineCase{"WrapsToZeroUsesDefaults", {"C65536"}, {"49 4"}},
        LineCase{"WrapsNegative", {"C40000"}, {"49 -25536"}},
        LineCase{"BlankEndsSuffix", {"C 8"}, {"49 4"}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DefaultLength, Interpreter,
    ::testing::Values(
        LineCase{"DottedDefault", {"L8.C C4"}, {"49 8 dotted", "49 4"}},
        LineCase{"LReplacesBothMarks", {"L8.~L4C"}, {"49 4"}},
        LineCase{"BareLKeeps", {"L8.LC"}, {"49 8 dotted"}},
        LineCase{"L0Keeps", {"L8.L0C"}, {"49 8 dotted"}},
        LineCase{"LDotKeepsUndotted", {"L8L.C"}, {"49 8"}},
        LineCase{"LTripletKeepsPlain", {"L8L~C"}, {"49 8"}},
        LineCase{"AccidentalIgnored", {"L16#C"}, {"49 16"}},
        LineCase{"FifthDigitIgnored", {"L12345C"}, {"49 1234"}},
        LineCase{"Lowercase", {"l8c"}, {"49 8"}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rests, Interpreter,
    ::testing::Values(
        LineCase{"DefaultLength", {"R"}, {"0 4"}},
        LineCase{"AfterL", {"L8R"}, {"0 8"}},
        LineCase{"AccidentalIgnored", {"R#4"}, {"0 4"}},
        LineCase{"DottedTriplet", {"r2.~"}, {"0 2 dotted triplet"}},
        LineCase{"FifthDigitIgnored", {"R12345"}, {"0 1234"}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Octaves, Interpreter,
    ::testing::Values(
        LineCase{"O3", {"O3C"}, {"25 4"}},
        LineCase{"O1", {"O1C"}, {"1 4"}},
        LineCase{"O8B", {"O8B"}, {"96 4"}},
        LineCase{"O9Ignored", {"O9C"}, {"49 4"}},
        LineCase{"O0Ignored", {"O0C"}, {"49 4"}},
        LineCase{"OAtEndIgnored", {"O", "C"}, {"49 4"}},
        LineCase{"OThenNotePlays", {"OC"}, {"49 4"}},
        LineCase{"Up", {">C"}, {"61 4"}},
        LineCase{"Down", {"<C"}, {"37 4"}},
        LineCase{"CFlatOfOctave1", {"O1C-"}, {"0 4"}},
        LineCase{"BSharpOfOctave8", {"O8B#"}, {"97 4"}},
        LineCase{"Octave9", {"O8>C"}, {"97 4"}},
        LineCase{"Octave9FlatC", {"O8>C-"}, {"96 4"}},
        LineCase{"Octave0", {"O1<B"}, {"0 4"}},
        LineCase{"Octave0SharpB", {"O1<B#"}, {"1 4"}},
        LineCase{"Unbounded", {"O1<<<C"}, {"-35 4"}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    LineEnds, Interpreter,
    ::testing::Values(
        LineCase{"SemicolonEnds", {"C;D"}, {"49 4"}},
        LineCase{"SemicolonFirst", {";CDE"}, {}},
        LineCase{"Blanks", {"   \t "}, {}},
        LineCase{"Empty", {""}, {}},
        LineCase{"TabsBetween", {"\tC\tD"}, {"49 4", "51 4"}},
        LineCase{"Byte255IsRead", {std::string(254, ' ') + "C"}, {"49 4"}},
        LineCase{"Byte256IsNotRead", {std::string(255, ' ') + "C"}, {}},
        LineCase{"StateCarriesOver", {"O4 L8 T90", "C", "D2"}, {"37 8", "39 2"}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

struct TempoCase {
  const char* name;
  friend std::ostream& operator<<(std::ostream& os, const TempoCase& row) { return os << row.name; }
  std::string line;
  // The tempo after the whole line. T reads at most three digits, so 999 is the top; no digits, or
  // digits that make 0, keep the start tempo of 120. A blank straight after T ends the reading,
  // which is why "T 90" keeps 120.
  std::uint16_t tempo;
};

class TempoCommand : public ::testing::TestWithParam<TempoCase> {};

TEST_P(TempoCommand, SetsOrKeepsTempo) {
  testing::EngineTrace trace;
  trace.Play(GetParam().line);
  EXPECT_EQ(ThePlayerState.Tempo, GetParam().tempo);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TempoCommand,
                         ::testing::Values(TempoCase{"T90", "T90", 90},
                                           TempoCase{"Lowercase", "t90", 90},
                                           TempoCase{"Bare", "T", 120},
                                           TempoCase{"T0", "T0", 120},
                                           TempoCase{"T000", "T000", 120},
                                           TempoCase{"T0ThenLetter", "T0R", 120},
                                           TempoCase{"ThenBlank", "T 90", 120},
                                           TempoCase{"ThenLetter", "TR90", 120},
                                           TempoCase{"FourthDigitIgnored", "T1200", 120},
                                           TempoCase{"Lowest", "T1", 1},
                                           TempoCase{"Highest", "T999", 999},
                                           TempoCase{"LastWins", "T60T150", 150}),
                         [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// The scan position skips exactly the bytes a reader consumed: a rejected
// byte is read again as a command, the last byte of a full suffix is not.
TEST(InterpreterScan, RejectedByteIsTheNextCommand) {
  testing::EngineTrace trace;
  // T takes its three digits and leaves > to raise the octave to 6, so C is 60 + 1 = 61. The
  // suffix "4." stops at <, which then lowers the octave to 5 for D: 48 + 3 = 51, at the default
  // length and without C's dot.
  trace.Play("T150>C4.<D");
  EXPECT_EQ(ThePlayerState.Tempo, 150);
  EXPECT_EQ(ThePlayerState.Octave, 5);
  EXPECT_EQ(trace.Only("PlaySound"), "PlaySound 61 4 dotted\nPlaySound 51 4\n");
}

TEST(InterpreterScan, NoteLeavesItsReadingsInTheState) {
  testing::EngineTrace trace;
  // E is place 5 in octave 3, so the flat note is 24 + 5 - 1 = 28. Semitone keeps the 5 from
  // before the flat, which is held in Accidental.
  trace.Play("O3 E-16.~");
  EXPECT_EQ(ThePlayerState.NoteNumber, 28);
  EXPECT_EQ(ThePlayerState.Semitone, 5);
  EXPECT_EQ(ThePlayerState.Accidental, -1);
  EXPECT_EQ(ThePlayerState.NoteLength, 16);
  EXPECT_TRUE(ThePlayerState.NoteDotted);
  EXPECT_TRUE(ThePlayerState.NoteTriplet);
  // A rest overwrites the note number, so the 28 of the last note doesn't linger.
  trace.Play("R");
  EXPECT_EQ(ThePlayerState.NoteNumber, 0);
}

}  // namespace
}  // namespace kivro
