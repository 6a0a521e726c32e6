// Every signal answered: which ones the guard handles how (against the
// default actions the system gives them), and what each really does in a
// child process on a pseudo-terminal: the terminal given back, then the end
// by that very signal, or a stop and going on; and an ignore inherited at
// start kept.

#include "host/terminal/signal_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/stop_key.h"
#include "tests/host/terminal/pseudo_terminal.h"

namespace kivro {
namespace {

constexpr std::string_view kText = "\x1b[?25h\x1b[?1049l";

// The default actions of the Linux signals (signal(7)).
enum class Default { Terminate, Stop, Ignore, Continue };

Default DefaultOf(int signalNumber) {
  switch (signalNumber) {
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH: return Default::Ignore;
    case SIGCONT: return Default::Continue;
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU: return Default::Stop;
    default: return Default::Terminate;  // the rest, and every real-time signal
  }
}

TEST(SignalAnswer, EverySignalThatWouldEndOrStopTheProgramIsAnswered) {
  for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
    if (signalNumber > SIGSYS && signalNumber < SIGRTMIN) continue;  // the C library's own
    const SignalAnswer answer = AnswerTo(signalNumber);
    const std::string name = std::to_string(signalNumber) + " (" + strsignal(signalNumber) + ")";
    switch (DefaultOf(signalNumber)) {
      case Default::Terminate:
        if (signalNumber == SIGKILL) {
          EXPECT_EQ(answer, SignalAnswer::Leave) << name;
        } else if (signalNumber == SIGINT || signalNumber == SIGTERM || signalNumber == SIGHUP) {
          EXPECT_EQ(answer, SignalAnswer::Record) << name;  // an orderly end with its exit code
        } else {
          EXPECT_EQ(answer, SignalAnswer::GiveBackAndEnd) << name;
        }
        break;
      case Default::Stop:
        EXPECT_EQ(answer,
                  signalNumber == SIGSTOP ? SignalAnswer::Leave : SignalAnswer::GiveBackAndStop)
            << name;
        break;
      case Default::Ignore:
        EXPECT_EQ(answer, signalNumber == SIGWINCH ? SignalAnswer::Record : SignalAnswer::Leave)
            << name;
        break;
      case Default::Continue: EXPECT_EQ(answer, SignalAnswer::Record) << name; break;
    }
  }
  EXPECT_EQ(AnswerTo(0), SignalAnswer::Leave);
  EXPECT_EQ(AnswerTo(SIGRTMAX + 1), SignalAnswer::Leave);
}

TEST(SignalAnswer, OnlyFaultsAndTheConsolesOwnSignalsOverrideAnInheritedIgnore) {
  for (const int kept : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGTSTP, SIGTTOU})
    EXPECT_TRUE(KeepsInheritedIgnore(kept)) << strsignal(kept);
  for (const int caught :
       {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGWINCH, SIGCONT})
    EXPECT_FALSE(KeepsInheritedIgnore(caught)) << strsignal(caught);
}

// A child with the guard on terminal `terminal` in raw modes, the emergency
// restore armed; it runs `body` and exits with what that returns.
template <typename Body>
pid_t GuardedChild(const test::PseudoTerminal& terminal, Body body) {
  const pid_t child = fork();
  if (child != 0) return child;
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // the crash signals write no core files
  for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
    if (signalNumber != SIGKILL && signalNumber != SIGSTOP) signal(signalNumber, SIG_DFL);
  }  // a sanitizer's handlers would answer first otherwise
  const int fd = open(terminal.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  const termios saved = terminal.SlaveModes();
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  SignalGuard guard;
  ArmEmergencyRestore(fd, kText, &saved);
  _exit(body());
}

bool ModesAsAtOpening(const test::PseudoTerminal& terminal) {
  const termios now = terminal.SlaveModes();
  const termios& saved = terminal.ModesAtOpening();
  return now.c_lflag == saved.c_lflag && now.c_iflag == saved.c_iflag &&
         now.c_oflag == saved.c_oflag;
}

TEST(SignalGuard, EachEndingSignalGivesTheTerminalBackThenEndsTheProcessByIt) {
  std::vector<int> ending;
  for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber)
    if (AnswerTo(signalNumber) == SignalAnswer::GiveBackAndEnd) ending.push_back(signalNumber);
  ASSERT_GE(ending.size(), 20u);
  for (const int signalNumber : ending) {
    test::PseudoTerminal terminal;
    const pid_t child = GuardedChild(terminal, [signalNumber] {
      raise(signalNumber);
      return 0;
    });
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
        << strsignal(signalNumber) << ": status " << status;
    EXPECT_NE(terminal.ReadUntil(kText).find("\x18" + std::string(kText)), std::string::npos)
        << strsignal(signalNumber);
    EXPECT_TRUE(ModesAsAtOpening(terminal)) << strsignal(signalNumber);
  }
}

// A page that faults on any access.
class FaultingPage {
 public:
  FaultingPage() : page_(mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
  ~FaultingPage() { munmap(page_, 4096); }
  FaultingPage(const FaultingPage&) = delete;
  FaultingPage& operator=(const FaultingPage&) = delete;
  void Touch() const { *static_cast<volatile char*>(page_) = 1; }

 private:
  void* page_;
};

// A real fault: the terminal is given back, then the fault itself (its own
// code, not a sent signal) reaches the handler that was there before the
// guard, or ends the process by the default action.
TEST(SignalGuard, AFaultGivesTheTerminalBackThenGoesWhereItWentBefore) {
  for (const bool formerHandler : {true, false}) {
    test::PseudoTerminal terminal;
    const pid_t faulting = fork();
    ASSERT_GE(faulting, 0);
    if (faulting == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      struct sigaction former {};
      sigemptyset(&former.sa_mask);
      if (formerHandler) {
        former.sa_flags = SA_SIGINFO;
        former.sa_sigaction = [](int, siginfo_t* info, void*) { _exit(40 + info->si_code); };
      } else {
        former.sa_handler = SIG_DFL;  // also over a sanitizer's
      }
      sigaction(SIGSEGV, &former, nullptr);
      const int fd = open(terminal.SlavePath().c_str(), O_RDWR | O_NOCTTY);
      SignalGuard guard;
      ArmEmergencyRestore(fd, kText, nullptr);
      const FaultingPage page;
      page.Touch();
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(faulting, &status, 0), faulting);
    if (formerHandler) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 40 + SEGV_ACCERR) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    }
    EXPECT_NE(terminal.ReadUntil(kText).find(kText), std::string::npos) << formerHandler;
  }
}

TEST(SignalGuard, AStopGivesTheTerminalBackAndGoingOnAsksForItAgain) {
  test::PseudoTerminal terminal;
  const pid_t child = GuardedChild(terminal, [] {
    setpgid(0, 0);  // a group of its own whose parent is outside it: it can stop
    raise(SIGTSTP);
    return TakeResumeRequest() && TerminalGivenBack() ? 0 : 1;
  });
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) << status;
  EXPECT_NE(terminal.ReadUntil(kText).find(kText), std::string::npos);
  EXPECT_TRUE(ModesAsAtOpening(terminal));
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(SignalGuard, ASignalIgnoredAtStartStaysIgnoredButAFaultIsStillCaught) {
  test::PseudoTerminal terminal;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGHUP, SIG_IGN);  // nohup
    signal(SIGUSR1, SIG_IGN);
    signal(SIGABRT, SIG_IGN);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const int fd = open(terminal.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    SignalGuard guard;
    ArmEmergencyRestore(fd, kText, nullptr);
    raise(SIGHUP);
    raise(SIGUSR1);
    if (EndRequested()) _exit(1);
    raise(SIGABRT);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
  EXPECT_NE(terminal.ReadUntil(kText).find(kText), std::string::npos);
}

}  // namespace
}  // namespace kivro
