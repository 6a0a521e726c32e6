/*
 * Runs the filter over scripted handles and checks what it wrote, in which portions, what it
 * reported and how it exited. Each test fills the scripts before calling RunFilter and reads the
 * recorded calls afterwards, as the fake uses up its scripts during the run. Two tables cover the
 * endings by error or Ctrl-C and the passage from one input to the next.
 */
#include "octflip/filter_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/octflip/fake_std_handles.h"

namespace kivro::octflip {
namespace {

using testing::FakeStdHandles;
using testing::ScriptedInput;
using testing::ScriptedRead;
using testing::ScriptedWrite;

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

TEST(RunFilter, FileOutputGoesOutIn128ByteBlocks) {
  FakeStdHandles handles;
  handles.reads = {{Lines(30, "c<d>e;<\r\n")}};  // 270 bytes in, 270 out
  EXPECT_EQ(RunFilter(handles), 0);
  std::vector<std::size_t> sizes;
  for (const auto& call : handles.writeCalls) sizes.push_back(call.size());
  // The last 14 bytes never fill a block, so they are written only when the input has ended.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{128, 128, 14}));
  EXPECT_EQ(handles.stored, Lines(30, "c>d<e;<\r\n"));
}

TEST(RunFilter, ReadsAtMost128BytesAtATimeAndStopsAtTheEnd) {
  FakeStdHandles handles;
  handles.reads = {{std::string(300, 'x')}};
  EXPECT_EQ(RunFilter(handles), 0);
  // The 300 bytes arrive as 128, 128 and 44; the fourth read gets nothing, which marks the end.
  EXPECT_EQ(handles.readSizesAsked, (std::vector<std::size_t>{128, 128, 128, 128}));
}

TEST(RunFilter, TerminalGetsEveryByteAndLineEndAtOnce) {
  FakeStdHandles handles;
  handles.terminal = true;
  handles.reads = {{"a<"}, {"\r\nb"}};
  EXPECT_EQ(RunFilter(handles), 0);
  // CR LF goes out as one write although other bytes go singly, and the unfinished last line is
  // given a line end too.
  EXPECT_EQ(handles.writeCalls, (std::vector<std::string>{"a", ">", "\r\n", "b", "\r\n"}));
}

TEST(RunFilter, ReadCutShortBySomethingElseThanCtrlCIsRepeated) {
  FakeStdHandles handles;
  // EINTR comes without the break flag here, so the read is simply tried again and the text goes
  // on.
  handles.reads = {{"a<"}, {"", EINTR}, {">b"}};
  EXPECT_EQ(RunFilter(handles), 0);
  EXPECT_EQ(handles.stored, "a><b\r\n");
}

// How a run ends when a stream fails or the user breaks it.
struct EndingCase {
  const char* name;
  std::vector<ScriptedRead> reads;
  // Outcomes in call order; calls beyond the list store everything. A single EINTR entry therefore
  // fails the first attempt at a block and lets the second succeed.
  std::vector<ScriptedWrite> writes;
  bool terminal;
  std::string stored;  // everything that reached the output
  std::string report;  // what reached standard error
  // The number of the runtime error in the report, such as 5 for 005, or 255 without a report
  // after Ctrl-C.
  int exitCode;
  friend void PrintTo(const EndingCase& row, std::ostream* out) { *out << row.name; }
};

class EndingTest : public ::testing::TestWithParam<EndingCase> {};

// A row passes only if bytes held before a read error or a break still reach the output. After a
// failed write, later calls would store normally, so an empty output in the disk-full rows also
// shows that nothing more was written.
TEST_P(EndingTest, WritesWhatItHeldThenReportsAndExits) {
  const EndingCase& c = GetParam();
  FakeStdHandles handles;
  handles.reads.assign(c.reads.begin(), c.reads.end());
  handles.writes.assign(c.writes.begin(), c.writes.end());
  handles.terminal = c.terminal;
  EXPECT_EQ(RunFilter(handles), c.exitCode);
  EXPECT_EQ(handles.stored, c.stored);
  EXPECT_EQ(handles.report, c.report);
}

// Longer than one block, so a write happens in mid-stream. The first 128 bytes are twelve whole
// lines and the eight signs of the thirteenth: the block fills on a sign. Sixteen lines of 8 bytes
// fill it on a line end instead, and the report then gives another address.
const std::string k200 = Lines(20, "<<<<<<<<\r\n");  // 200 bytes, as many out
const std::string k200Flipped = Lines(20, ">>>>>>>>\r\n");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Endings, EndingTest,
    ::testing::Values(
        EndingCase{"DiskFullMidStream", {{k200}}, {{ENOSPC}}, false,
                   "", "Runtime error 101 at 0001:0040.\r\n", 101},
        EndingCase{"ShortWriteIsDiskFull", {{k200}}, {{0, 100}}, false,
                   k200Flipped.substr(0, 100), "Runtime error 101 at 0001:0040.\r\n", 101},
        EndingCase{"DiskFullOnTheLastBlockIsReported", {{"a<b\r\n"}}, {{ENOSPC}}, false,
                   "", "Runtime error 101 at 0001:0070.\r\n", 101},
        EndingCase{"DiskFullOnALineEndWrite", {{Lines(16, "123456\r\n")}}, {{ENOSPC}}, false,
                   "", "Runtime error 101 at 0001:0060.\r\n", 101},
        EndingCase{"WriteFaultToTerminal", {{"ab"}}, {{}, {EIO}}, true,
                   "a", "Runtime error 160 at 0001:0040.\r\n", 160},
        EndingCase{"ReadFaultAfterHeldBytes", {{"a<\r\nb"}, {"", EIO}}, {}, false,
                   "a>\r\nb", "Runtime error 161 at 0001:0020.\r\n", 161},
        EndingCase{"ReadOfDirectory", {{"", EISDIR}}, {}, false,
                   "", "Runtime error 005 at 0001:0010.\r\n", 5},
        EndingCase{"ReadFaultWhileSkippingLineEnd", {{"a\r"}, {"", EIO}}, {}, false,
                   "a", "Runtime error 161 at 0001:0050.\r\n", 161},
        EndingCase{"CtrlCDuringRead", {{"a<\r\nb>"}, {"", EINTR, true}}, {}, false, "a>\r\nb<",
                   "", 255},
        EndingCase{"CtrlCArrivingWithTheBytesRead", {{"a<\r\nb>", 0, true}}, {}, false, "", "",
                   255},
        EndingCase{"CtrlCDuringWriteKeepsTheBlock", {{k200}}, {{EINTR, 0, true}}, false,
                   k200Flipped.substr(0, 128), "", 255},
        EndingCase{"CtrlCAfterADiskFullKeepsTheError", {{k200}}, {{ENOSPC, 0, true}}, false,
                   "", "Runtime error 101 at 0001:0040.\r\n", 101}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// Several inputs: one text, as if they were joined, each ending at its own
// 0x1A; an input that cannot be opened ends the run after what came before.
struct InputsCase {
  const char* name;
  // Needs at least one entry. The first entry's openErrno has no effect, because the fake always
  // opens the first input and only its reads are used.
  std::vector<ScriptedInput> inputs;
  std::string stored;
  int exitCode;
  // A run that reaches the end also counts the attempt that finds no more input: two inputs give
  // 3. A run stopped by a failing second input gives 2.
  int inputsOpened;  // attempts included
  friend void PrintTo(const InputsCase& row, std::ostream* out) { *out << row.name; }
};

class InputsTest : public ::testing::TestWithParam<InputsCase> {};

// The report must stay empty even when an input fails to open; in these rows only the exit code
// tells of it: 2 for ENOENT, 5 for EACCES, 255 for EINTR.
TEST_P(InputsTest, CopiesTheInputsInOrder) {
  const InputsCase& c = GetParam();
  FakeStdHandles handles;
  handles.reads = c.inputs.front().reads;
  handles.laterInputs.assign(c.inputs.begin() + 1, c.inputs.end());
  EXPECT_EQ(RunFilter(handles), c.exitCode);
  EXPECT_EQ(handles.stored, c.stored);
  EXPECT_EQ(handles.report, "");
  EXPECT_EQ(handles.inputsOpened, c.inputsOpened);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Inputs, InputsTest,
    ::testing::Values(
        InputsCase{"InOrder", {{{{"a<\r\n"}}}, {{{"b>\r\n"}}}}, "a>\r\nb<\r\n", 0, 3},
        InputsCase{"EmptyInputBetween", {{{{"a<\r\n"}}}, {}, {{{"b>\r\n"}}}},
                   "a>\r\nb<\r\n", 0, 4},
        InputsCase{"CtrlZEndsOnlyItsOwnInput", {{{{"a<\r\n\x1a<junk\r\n"}, {"never read"}}},
                                               {{{"b>\r\n"}}}},
                   "a>\r\nb<\r\n", 0, 3},
        InputsCase{"ALineGoesOnIntoTheNextInput", {{{{"a;"}}}, {{{"<\r\n"}}}}, "a;<\r\n", 0, 3},
        InputsCase{"CrAndLfInTwoInputsAreOneLineEnd", {{{{"a\r"}}}, {{{"\nb"}}}},
                   "a\r\nb\r\n", 0, 3},
        InputsCase{"MissingInputStopsTheRun",
                   {{{{"a<\r\nb"}}}, {{}, ENOENT}, {{{"never opened"}}}}, "a>\r\nb", 2, 2},
        InputsCase{"UnreadableInputGivesItsErrorNumber", {{{{"a"}}}, {{}, EACCES}}, "a", 5, 2},
        InputsCase{"CtrlCWhileAnInputOpens", {{{{"a"}}}, {{}, EINTR}}, "a", 255, 2}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

}  // namespace
}  // namespace kivro::octflip
