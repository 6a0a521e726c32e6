// The host console on a pseudo-terminal and without a terminal: the two
// display phases, raw keys, signals, and giving the terminal back.

#include "host/terminal/host_console.h"

#include "host/terminal/ambiguous_probe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "console/virtual_devices.h"
#include "host/terminal/ambiguous_probe.h"
#include "tests/host/terminal/pseudo_terminal.h"
#include "tests/support/run_wide_guard.h"

namespace kivro {
namespace {

constexpr std::string_view kTakeScreen = "\x1b[?1049h\x1b[?25l\x1b[?7l";
constexpr std::string_view kGiveBack = "\x1b[0m\x1b[H\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l";

// Raw keys, but the signal keys stay: Ctrl-C, Ctrl-\ and the suspend key.
bool Raw(const termios& modes) {
  return (modes.c_lflag & ICANON) == 0 && (modes.c_lflag & ECHO) == 0 &&
         (modes.c_lflag & ISIG) != 0 && (modes.c_oflag & OPOST) == 0 &&
         modes.c_cc[VSUSP] != _POSIX_VDISABLE;
}

class Pipe {
 public:
  Pipe() {
    if (pipe(fds_.data()) != 0) throw std::runtime_error("pipe");
  }
  ~Pipe() {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  int WriteEnd() const { return fds_[1]; }
  std::string ReadAll() {
    close(fds_[1]);
    fds_[1] = -1;
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

 private:
  std::array<int, 2> fds_{};
};

class HostConsoleTest : public testing::Test {
 protected:
  test::RunWideGuard guard;
  static HostConsoleOptions OnTerminal(const test::PseudoTerminal& terminal) {
    HostConsoleOptions options;
    options.terminalPath = terminal.SlavePath();
    options.probeAmbiguousWidth = false;
    return options;
  }
  static HostConsoleOptions Plain(const Pipe& output) {
    HostConsoleOptions options;
    options.terminalPath = "";
    options.plainOutputFd = output.WriteEnd();
    return options;
  }
  SilentSpeaker speaker;
};

// TERM as it stands for a test, put back afterwards.
class ScopedTerm {
 public:
  explicit ScopedTerm(const char* value) {
    if (const char* old = std::getenv("TERM")) saved_ = old;
    if (value != nullptr) setenv("TERM", value, 1);
    else unsetenv("TERM");
  }
  ~ScopedTerm() {
    if (saved_) setenv("TERM", saved_->c_str(), 1);
    else unsetenv("TERM");
  }
  ScopedTerm(const ScopedTerm&) = delete;
  ScopedTerm& operator=(const ScopedTerm&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(HostConsoleOptions, TerminalsThatCannotMoveTheCursorGetPlainText) {
  const std::pair<const char*, bool> cases[] = {
      {"dumb", false},  {"", false},     {nullptr, false}, {"xterm-256color", true},
      {"screen", true}, {"linux", true}, {"dumber", true}};
  for (const auto& [term, terminal] : cases) {
    ScopedTerm scoped(term);
    EXPECT_EQ(HostConsoleOptions::FromEnvironment().terminalPath.empty(), !terminal)
        << (term ? term : "(unset)");
  }
}

// Lines until the screen is set up, then the log of what the panels say, at
// the time waited on the playback clock.
TEST_F(HostConsoleTest, WithoutTerminalPlainLinesThenTheLogAndNoKeys) {
  Pipe output;
  {
    HostConsole host(Plain(output));
    host.Start();
    VirtualClock waits;
    ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.PlaybackClock(waits));
    WriteText("usage: KIVRO name\r\n");
    WriteText("abc");
    SetCursor(1, 7);
    WriteText("def");
    DelayMs(300);
    ClearScreen();
    WriteText("\x82\xa0");  // at the top left: no panel's text
    DelayMs(1500);
    SetCursor(2, 7);
    WriteText("\x82\xa0");  // the telop's row
    EXPECT_EQ(waits.NowMs(), 1800u);
    EXPECT_FALSE(host.HasTerminal());
    EXPECT_FALSE(host.FullScreen());
    EXPECT_FALSE(KeyAvailable());
    EXPECT_EQ(ReadKey(), 27);
  }
  EXPECT_EQ(output.ReadAll(), "usage: KIVRO name\nabc\ndef\n0:01.5  telop  \u3042\n");
}

TEST_F(HostConsoleTest, TeletypeThenFullScreenThenGivenBack) {
  test::PseudoTerminal terminal;
  HostConsole host(OnTerminal(terminal));
  ASSERT_TRUE(host.HasTerminal());
  host.Start();
  EXPECT_TRUE(Raw(terminal.SlaveModes()));
  ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());

  WriteText("usage\r\n");
  terminal.Mark("#1");
  EXPECT_EQ(terminal.ReadUntil("#1"), "usage\r\n#1");

  ClearScreen();
  EXPECT_TRUE(host.FullScreen());
  terminal.Mark("#0");
  const std::string frame = terminal.ReadUntil("#0");
  EXPECT_EQ(frame.rfind(std::string(kTakeScreen) + "\x1b[0;40m\x1b[2J", 0), 0u) << frame;
  EXPECT_NE(frame.find(std::string(80, ' ')), std::string::npos);

  SetCursor(3, 2);
  WriteText("x");
  terminal.Mark("#2");
  EXPECT_EQ(terminal.ReadUntil("#2"), "\x1b[2;3H\x1b[0;97;40mx\x1b[2;4H#2");

  host.Restore();
  EXPECT_FALSE(host.FullScreen());
  EXPECT_FALSE(Raw(terminal.SlaveModes()));
  host.Restore();
  terminal.Mark("#3");
  EXPECT_EQ(terminal.ReadUntil("#3"), std::string(kGiveBack) + "#3");
}

TEST_F(HostConsoleTest, KeysFromTerminal) {
  test::PseudoTerminal terminal;
  HostConsole host(OnTerminal(terminal));
  host.Start();
  ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
  EXPECT_FALSE(KeyAvailable());
  terminal.Type("\x1b[Aq\r\x1b");
  std::vector<int> keys;
  for (int i = 0; i < 5; ++i) keys.push_back(ReadKey());
  EXPECT_EQ(keys, (std::vector<int>{0, 72, 'q', 13, 27}));
  EXPECT_FALSE(KeyAvailable());
}

termios olderSaw{};
termios newerSaw{};
const test::PseudoTerminal* watched = nullptr;
ExitHandler olderPredecessor = nullptr;
ExitHandler newerPredecessor = nullptr;

TEST_F(HostConsoleTest, ExitHandlerGivesTerminalBackBetweenNewerAndOlderHandlers) {
  test::PseudoTerminal terminal;
  watched = &terminal;
  HostConsole host(OnTerminal(terminal));
  ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
  olderPredecessor = ExitProc;
  ExitProc = [] {
    ExitProc = olderPredecessor;
    olderSaw = watched->SlaveModes();
  };
  const int code = RunProgram(
      [&] {
        host.Start();
        newerPredecessor = ExitProc;
        ExitProc = [] {
          ExitProc = newerPredecessor;
          newerSaw = watched->SlaveModes();
        };
        ClearScreen();
        EndProgram(1);
      },
      [](std::string_view) {});
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(Raw(newerSaw));
  EXPECT_FALSE(Raw(olderSaw));
  EXPECT_FALSE(host.FullScreen());
  EXPECT_EQ(ExitProc, nullptr);
}

TEST_F(HostConsoleTest, AnExceptionGivesTerminalBackThroughTheDestructor) {
  test::PseudoTerminal terminal;
  try {
    HostConsole host(OnTerminal(terminal));
    ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
    host.Start();
    ClearScreen();
    throw std::runtime_error("out of the blue");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(Raw(terminal.SlaveModes()));
  EXPECT_NE(terminal.ReadUntil(kGiveBack).find(kGiveBack), std::string::npos);
  EXPECT_EQ(ExitProc, nullptr);
}

// The test's own threads take no signal: the console's program has one
// thread, so a signal sent to the process reaches the one that plays.
void TakeNoSignals() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

// Sends `signalNumber` to the whole process once the main thread waits.
class LateSignal {
 public:
  explicit LateSignal(int signalNumber)
      : thread_([signalNumber] {
          TakeNoSignals();
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          kill(getpid(), signalNumber);
        }) {}
  ~LateSignal() { thread_.join(); }

 private:
  std::thread thread_;
};

TEST_F(HostConsoleTest, CtrlCCutsDelayShort) {
  Pipe output;
  int code = 0;
  {
    HostConsole host(Plain(output));
    ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
    code = RunProgram(
        [&] {
          host.Start();
          WriteText("playing");
          LateSignal signal(SIGINT);
          DelayMs(60000);  // a sleep that is not cut short runs into the test's timeout
        },
        [](std::string_view) {});
  }
  EXPECT_EQ(code, 255);
  EXPECT_EQ(output.ReadAll(), "playing^C\n");
}

TEST_F(HostConsoleTest, TerminationCutsReadKeyShort) {
  test::PseudoTerminal terminal;
  HostConsole host(OnTerminal(terminal));
  ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
  const int code = RunProgram(
      [&] {
        host.Start();
        ClearScreen();
        LateSignal signal(SIGTERM);
        ReadKey();
      },
      [](std::string_view) {});
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_FALSE(Raw(terminal.SlaveModes()));
  EXPECT_NE(terminal.ReadUntil(kGiveBack).find(kGiveBack), std::string::npos);
}

bool IsPoll(long number) {
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

// Sends SIGTERM to the process once thread `tid` has waited in poll() for
// 50 ms (as a write to a full terminal does), or after 10 s in any case.
class SignalOnceWritesWait {
 public:
  explicit SignalOnceWritesWait(pid_t tid)
      : thread_([this, tid] {
          TakeNoSignals();
          const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
          for (int polls = 0, tries = 0; polls < 10 && tries < 2000; ++tries) {
            std::ifstream syscall(path);
            long number = -1;
            syscall >> number;
            polls = IsPoll(number) ? polls + 1 : 0;
            waited_ = polls >= 10;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          kill(getpid(), SIGTERM);
        }) {}
  ~SignalOnceWritesWait() { thread_.join(); }
  SignalOnceWritesWait(const SignalOnceWritesWait&) = delete;
  SignalOnceWritesWait& operator=(const SignalOnceWritesWait&) = delete;
  bool Waited() const { return waited_; }

 private:
  std::atomic<bool> waited_ = false;
  std::thread thread_;
};

// Nobody reads the terminal: the writes fill it and wait, and SIGTERM must
// still end the program (the ctest timeout catches a write that waits for
// ever), with the modes given back.
TEST_F(HostConsoleTest, ATerminalThatStopsReadingCannotHoldTheEnd) {
  test::PseudoTerminal terminal;
  HostConsole host(OnTerminal(terminal));
  ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
  std::optional<SignalOnceWritesWait> signal;
  const int code = RunProgram(
      [&] {
        host.Start();
        ClearScreen();
        signal.emplace(static_cast<pid_t>(gettid()));
        for (int line = 0;; ++line) {
          SetCursor(1, static_cast<std::uint8_t>(1 + line % 20));
          WriteText(std::string(70, static_cast<char>('a' + line % 26)));
        }
      },
      [](std::string_view) {});
  EXPECT_TRUE(signal->Waited()) << "the writes never waited: the terminal took everything";
  signal.reset();
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_FALSE(Raw(terminal.SlaveModes()));
}

TEST_F(HostConsoleTest, ResizeRedrawsEverythingThatFits) {
  test::PseudoTerminal terminal;
  HostConsole host(OnTerminal(terminal));
  host.Start();
  ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
  ClearScreen();
  terminal.Mark("#0");
  terminal.ReadUntil("#0");
  terminal.SetSize(40, 10);
  raise(SIGWINCH);
  SetCursor(1, 1);
  terminal.Mark("#");
  const std::string redraw = terminal.ReadUntil("#");
  EXPECT_EQ(redraw.rfind(
                "\x1b[0;40m\x1b[2J\x1b[1;1H\x1b[0;97;40m" + std::string(40, ' ') + "\x1b[2;1H", 0),
            0u)
      << redraw;
  EXPECT_EQ(redraw.find("\x1b[11;1H"), std::string::npos);  // row 11 is off the terminal
}

TEST_F(HostConsoleTest, ResumeTakesTerminalAgainAndRedraws) {
  test::PseudoTerminal terminal;
  HostConsole host(OnTerminal(terminal));
  host.Start();
  ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
  ClearScreen();
  terminal.Mark("#0");
  terminal.ReadUntil("#0");
  terminal.SetModes(
      terminal.ModesAtOpening());  // what a job-control shell does while the program is stopped
  raise(SIGCONT);
  SetCursor(1, 1);
  terminal.Mark("#");
  const std::string redraw = terminal.ReadUntil("#");
  EXPECT_TRUE(Raw(terminal.SlaveModes()));
  EXPECT_EQ(redraw.rfind(std::string(kTakeScreen) + "\x1b[0;40m\x1b[2J", 0), 0u) << redraw;
}

TEST_F(HostConsoleTest, CrashGivesTerminalBackThenDiesBySignal) {
  test::PseudoTerminal terminal;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HostConsole host(OnTerminal(terminal));
    host.Start();
    ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
    ClearScreen();
    abort();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
  const std::string output = terminal.ReadUntil(kGiveBack);
  EXPECT_LT(output.find(kTakeScreen), output.find(kGiveBack));
  EXPECT_NE(output.find(kGiveBack), std::string::npos);
  EXPECT_FALSE(Raw(terminal.SlaveModes()));
}

// Cursor reports on row 3 from column 1 on, each `advance` columns after the last.
std::string Reports(std::initializer_list<int> advances) {
  std::string reports = "\x1b[3;1R";
  int column = 1;
  for (int advance : advances) {
    column += advance;
    reports += "\x1b[3;" + std::to_string(column) + "R";
  }
  return reports;
}

struct ProbeCase {
  const char* name;
  std::string answer;  // what the terminal answers to the probe, "" for nothing
  ScreenKind kind;
};

TEST_F(HostConsoleTest, AmbiguousWidthProbe) {
  const ProbeCase cases[] = {
      {"narrow", "k" + Reports({1, 1, 1, 1, 1, 1, 1}), ScreenKind::Narrow},
      {"wide", Reports({2, 2, 2, 2, 2, 2, 2}) + "k", ScreenKind::WideSafe},
      {"blocks wide only", Reports({1, 1, 2, 2, 1, 1, 1}) + "k", ScreenKind::WideSafe},
      {"half an answer", "\x1b[3;1R\x1b[3;2Rk", ScreenKind::WideSafe},
      {"no answer", "k", ScreenKind::WideSafe},
  };
  for (const ProbeCase& test : cases) {
    test::PseudoTerminal terminal;
    HostConsoleOptions options = OnTerminal(terminal);
    options.probeAmbiguousWidth = true;
    HostConsole host(options);
    ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
    std::thread answer([&] {
      terminal.ReadUntil(ProbeRequest());
      terminal.Type(test.answer);
    });
    host.Start();
    ClearScreen();  // the score plays: only now is the terminal asked
    answer.join();
    EXPECT_EQ(host.Kind(), test.kind) << test.name;
    EXPECT_EQ(host.Keys().ReadKey(), 'k') << test.name;  // typed during the probe, kept as a key
    host.Restore();
  }
}

// KIVRO_AMBIGUOUS=narrow or wide decides without asking.
TEST_F(HostConsoleTest, AmbiguousSettingAsksNothing) {
  for (const auto& [setting, kind] : {std::pair{AmbiguousSetting::Narrow, ScreenKind::Narrow},
                                      std::pair{AmbiguousSetting::Wide, ScreenKind::WideSafe}}) {
    test::PseudoTerminal terminal;
    HostConsoleOptions options = OnTerminal(terminal);
    options.probeAmbiguousWidth = true;
    options.ambiguous = setting;
    HostConsole host(options);
    ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
    host.Start();
    ClearScreen();
    EXPECT_EQ(host.Kind(), kind);
    host.Restore();
    terminal.Mark("#");
    EXPECT_EQ(terminal.ReadUntil("#").find("\x1b[6n"), std::string::npos);
  }
}

// A program that ends before taking the screen (the usage banner, a score
// not found) asks nothing, so no late answer can reach the shell.
TEST_F(HostConsoleTest, NoWidthProbeWithoutTheScreen) {
  test::PseudoTerminal terminal;
  HostConsoleOptions options = OnTerminal(terminal);
  options.probeAmbiguousWidth = true;
  HostConsole host(options);
  ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
  host.Start();
  WriteText("not found");
  host.Restore();
  terminal.Mark("#");
  EXPECT_EQ(terminal.ReadUntil("#").find("\x1b[6n"), std::string::npos);
}

// Replies the terminal sends while the player polls for ESC, each split
// after its ESC as a slow link may deliver it: none is promised as a key
// (which would leave ReadKey waiting), none is ESC; the ESC key still is.
TEST_F(HostConsoleTest, TerminalRepliesAreNoKeys) {
  const std::string replies[] = {
      "\x1b]11;rgb:0000/0000/0000\a",
      "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",
      "\x1bP1$r0m\x1b\\",
      "\x1b[" + std::string(40, '9') + ";" + std::string(40, '9') + "R",
      "\x1b[I",
      "\x1b[O",
      "\x1b[200~pasted\x1b text\r\x1b[201~",
  };
  test::PseudoTerminal terminal;
  HostConsole host(OnTerminal(terminal));
  host.Start();
  Keyboard& keys = host.Keys();
  // Each reply in one write: split across reads it is the decoder's table,
  // in virtual time (here a busy machine could hold a split past the
  // lone-ESC timeout, after which the ESC is rightly a key).
  for (const std::string& reply : replies) {
    terminal.Type(reply);
    EXPECT_FALSE(keys.KeyAvailable()) << testing::PrintToString(reply);
    terminal.Type("z");
    EXPECT_EQ(keys.ReadKey(), 'z') << testing::PrintToString(reply);
  }
  terminal.Type("\x1b");
  EXPECT_TRUE(keys.KeyAvailable());
  EXPECT_EQ(keys.ReadKey(), 27);
  host.Restore();
}

}  // namespace
}  // namespace kivro
