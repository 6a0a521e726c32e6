// The process-wide console services: the STOP key, termination requests, the
// exit-handler chain and the fatal-error report.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "console/virtual_devices.h"
#include "tests/console/screen_text.h"
#include "tests/support/run_wide_guard.h"

namespace kivro {
namespace {

// The exit handlers are plain functions without captures, so they record here and not in the
// fixture. SetUp empties it, since it outlives each test.
std::vector<std::string> events;

// Runs a body as a whole program on emulated devices and returns its exit code. The error report
// goes into events too, so its place after the handlers can be checked.
class ConsoleServices : public testing::Test {
 protected:
  test::RunWideGuard guard;
  void SetUp() override { events.clear(); }

  int Run(const std::function<void()>& body) {
    return RunProgram(
        body, [](std::string_view report) { events.push_back("report " + std::string(report)); });
  }

  EmulatedConsole console;
  ScriptedKeyboard keyboard;
  SilentSpeaker speaker;
  VirtualClock clock;
  // Declared last because it refers to the four devices above: they are built before it and
  // destroyed after it.
  ConsoleBinding binding{console, keyboard, speaker, clock};
};

// Two handlers that install themselves the documented way.
ExitHandler firstPredecessor = nullptr;
ExitHandler secondPredecessor = nullptr;
// The saved predecessor goes back into ExitProc first, so the chain moves on to the older handler
// and does not meet this one again.
void FirstHandler() {
  ExitProc = firstPredecessor;
  events.push_back("first");
}
void SecondHandler() {
  ExitProc = secondPredecessor;
  events.push_back("second");
  WriteText("bye");  // a pending break must not end the program again here
}
// Each step saves the current ExitProc before replacing it. The chain then runs from SecondHandler
// to FirstHandler to whatever was installed before.
void InstallBoth() {
  firstPredecessor = ExitProc;
  ExitProc = FirstHandler;
  secondPredecessor = ExitProc;
  ExitProc = SecondHandler;
}

// The request itself writes nothing. The next WriteText finds it, puts ^C after "ab" in place of
// its own text and ends the program; "bye" then starts on row 2.
TEST_F(ConsoleServices, UserBreakAtNextOutputWritesCaretCAndEnds255) {
  const int code = Run([] {
    InstallBoth();
    WriteText("ab");
    RequestUserBreak();
    WriteText("never");
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(test::RowText(console.Screen(), 1), "ab^C");
  EXPECT_EQ(test::RowText(console.Screen(), 2), "bye");
  EXPECT_EQ(events, (std::vector<std::string>{"second", "first"}));
  // The break was used up by ending the program, so it cannot strike a later run.
  EXPECT_FALSE(UserBreakPending());
}

TEST_F(ConsoleServices, UserBreakActsAtClearScreen) {
  const int code = Run([] {
    WriteText("x");
    RequestUserBreak();
    ClearScreen();
  });
  EXPECT_EQ(code, 255);
  // The "x" is still there, so the break acted before the screen was cleared.
  EXPECT_EQ(test::RowText(console.Screen(), 1), "x^C");
}

TEST_F(ConsoleServices, TerminationEndsWithSignalCodeAndNoCaret) {
  const int code = Run([] {
    InstallBoth();
    RequestTermination(15);
    WriteText("never");
  });
  // Signal 15 gives 143. "bye" on row 1 shows that neither a caret nor "never" was written before
  // it.
  EXPECT_EQ(code, 128 + 15);
  EXPECT_EQ(test::RowText(console.Screen(), 1), "bye");
  EXPECT_EQ(events, (std::vector<std::string>{"second", "first"}));
}

TEST_F(ConsoleServices, NoBreakNoEnd) {
  EXPECT_EQ(Run([] {
              CheckUserBreak();
              WriteText("ok");
            }),
            0);
  EXPECT_EQ(test::RowText(console.Screen(), 1), "ok");
}

struct EndCase {
  std::string name;
  std::function<void()> end;
  int exitCode;
  std::vector<std::string> events;
};

// Failures name the case, not its bytes.
void PrintTo(const EndCase& test, std::ostream* os) { *os << test.name; }

// The address splits into two 16-bit halves: 0x00010002 is shown as 0001:0002. Error 0x102 is 258,
// whose low byte 2 is both the exit code and the reported number 002. Ends without an error add no
// report.
const EndCase kEndCases[] = {
    {"BodyReturns", [] {}, 0, {"second", "first"}},
    {"EndProgram", [] { EndProgram(1); }, 1, {"second", "first"}},
    {"HeapOverflowReportAfterHandlers",
     [] { RaiseFatalError(203, 0x00010002); },
     203,
     {"second", "first", "report Runtime error 203 at 0001:0002.\r\n"}},
    {"ExitCodeIsLowByteOfErrorNumber",
     [] { RaiseFatalError(0x102, 0xABCD00EF); },
     2,
     {"second", "first", "report Runtime error 002 at ABCD:00EF.\r\n"}},
    {"DeviceError",
     [] { RaiseFatalError(152, 0); },
     152,
     {"second", "first", "report Runtime error 152 at 0000:0000.\r\n"}},
};

class ProgramEnds : public ConsoleServices, public testing::WithParamInterface<EndCase> {};

TEST_P(ProgramEnds, HandlersRunNewestFirstThenReport) {
  const EndCase& test = GetParam();
  const int code = Run([&] {
    InstallBoth();
    test.end();
  });
  EXPECT_EQ(code, test.exitCode);
  EXPECT_EQ(events, test.events);
  // Each handler put its predecessor back, so the null that InstallBoth found at the start is what
  // remains.
  EXPECT_EQ(ExitProc, nullptr);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramEnds, testing::ValuesIn(kEndCases),
                         [](const auto& param) { return param.param.name; });

TEST_F(ConsoleServices, EndRequestedInsideHandlerChangesNothing) {
  // Static, so that the lambda can use it without a capture and still serve as a handler.
  static ExitHandler predecessor = nullptr;
  const int code = Run([] {
    InstallBoth();
    predecessor = ExitProc;
    ExitProc = [] {
      ExitProc = predecessor;
      events.push_back("ending");
      EndProgram(9);
    };
    EndProgram(4);
  });
  // EndProgram(9) inside the handler neither replaces the code 4 nor cuts the chain short: the two
  // older handlers still run.
  EXPECT_EQ(code, 4);
  EXPECT_EQ(events, (std::vector<std::string>{"ending", "second", "first"}));
}

}  // namespace
}  // namespace kivro
