// Reading a score that waits or never ends: a break or termination, pending
// before the read or arriving by a signal while it waits, ends the program
// as at the console's next output; a FIFO's read waits for its writer.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/console_listener.h"
#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "console/virtual_devices.h"
#include "host/files/host_dos.h"
#include "host/files/host_names.h"
#include "host/files/unique_fd.h"
#include "player/path_names.h"
#include "tests/support/run_wide_guard.h"

namespace kivro::test {
namespace {

namespace fs = std::filesystem;

class Written : public ConsoleListener {
 public:
  void TextWritten(std::string_view bytes, bool) override { text.append(bytes); }
  std::string text;
};

// What a signal records, as the console's handlers record it.
volatile std::sig_atomic_t requestedSignal = 0;
void RecordRequest(int) {
  if (requestedSignal == SIGINT) RequestUserBreak();
  else RequestTermination(requestedSignal);
}

// Sends SIGUSR1 to the thread that made it after `delay`; the handler
// records the request of `signalNumber`. No SA_RESTART, as in the player.
class LateSignal {
 public:
  LateSignal(int signalNumber, std::chrono::milliseconds delay) {
    requestedSignal = signalNumber;
    struct sigaction action {};
    action.sa_handler = RecordRequest;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &former_);
    const pthread_t target = pthread_self();
    sender_ = std::thread([target, delay] {
      std::this_thread::sleep_for(delay);
      pthread_kill(target, SIGUSR1);
    });
  }
  ~LateSignal() {
    sender_.join();
    sigaction(SIGUSR1, &former_, nullptr);
  }
  LateSignal(const LateSignal&) = delete;
  LateSignal& operator=(const LateSignal&) = delete;

 private:
  struct sigaction former_ {};
  std::thread sender_;
};

class LoadingInterrupt : public ::testing::Test {
 protected:
  RunWideGuard guard;  // first: made before the binding, gone after it
  LoadingInterrupt() {
    std::string pattern = (fs::temp_directory_path() / "kivro-interrupt-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    root_ = fs::canonical(pattern);
    console.SetListener(&written);
  }
  ~LoadingInterrupt() override {
    console.SetListener(nullptr);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string MakeFifo() {
    const fs::path path = root_ / "pipe.mml";
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    return path.string();
  }
  static Text DosName(const std::string& hostPath) {
    return "C:\\" + UpperCaseName(HostPathToDos(hostPath.substr(1)));
  }

  // Opens `hostPath` as the player does and reads it to its end inside a
  // program run; returns the exit code, the bytes read in `bytes`.
  int ReadThrough(const std::string& hostPath, std::string& bytes) {
    return RunProgram(
        [&] {
          const std::unique_ptr<DosFile> file = dos.OpenForReading(DosName(hostPath));
          ASSERT_NE(file, nullptr);
          std::vector<std::uint8_t> buffer(128);
          while (true) {
            const ReadResult read = file->Read(buffer);
            ASSERT_EQ(read.errorNumber, 0);
            if (read.count == 0) return;
            bytes.append(buffer.begin(), buffer.begin() + static_cast<long>(read.count));
          }
        },
        [](std::string_view) {});
  }

  fs::path root_;
  EmulatedConsole console;
  ScriptedKeyboard keys;
  SilentSpeaker speaker;
  VirtualClock clock;
  ConsoleBinding binding{console, keys, speaker, clock};
  Written written;
  HostDos dos;
};

struct InterruptCase {
  const char* label;
  bool endless;      // /dev/zero, else a FIFO
  bool idleWriter;   // a FIFO whose writer holds it open and writes nothing
  bool bySignal;     // the request comes while the read waits or runs, else before it
  int signalNumber;  // SIGINT: a break, else a termination
  int exitCode;
  const char* shown;  // what the console wrote
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.label; }

class InterruptTest : public LoadingInterrupt,
                      public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptTest, EndsThroughTheConsole) {
  const InterruptCase& c = GetParam();
  const std::string path = c.endless ? std::string("/dev/zero") : MakeFifo();
  UniqueFd writer;
  if (c.idleWriter) writer = UniqueFd(open(path.c_str(), O_RDWR | O_CLOEXEC));
  std::optional<LateSignal> late;
  if (c.bySignal) {
    late.emplace(c.signalNumber, std::chrono::milliseconds(100));
  } else if (c.signalNumber == SIGINT) {
    RequestUserBreak();
  } else {
    RequestTermination(c.signalNumber);
  }
  std::string bytes;
  EXPECT_EQ(ReadThrough(path, bytes), c.exitCode);
  EXPECT_EQ(written.text, c.shown);
  EXPECT_FALSE(UserBreakPending());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Requests, InterruptTest,
    ::testing::Values(
        InterruptCase{"fifo_break_pending", false, false, false, SIGINT, 255, "^C\r\n"},
        InterruptCase{"fifo_without_writer_break_while_waiting", false, false, true, SIGINT, 255,
                      "^C\r\n"},
        InterruptCase{"fifo_idle_writer_termination_while_waiting", false, true, true, SIGTERM,
                      128 + SIGTERM, ""},
        InterruptCase{"fifo_idle_writer_hangup_while_waiting", false, true, true, SIGHUP,
                      128 + SIGHUP, ""},
        InterruptCase{"endless_termination_pending", true, false, false, SIGTERM, 128 + SIGTERM,
                      ""},
        InterruptCase{"endless_break_while_reading", true, false, true, SIGINT, 255, "^C\r\n"}),
    [](const ::testing::TestParamInfo<InterruptCase>& row) {
      return std::string(row.param.label);
    });
// clang-format on

TEST_F(LoadingInterrupt, FifoReadWaitsForItsWriter) {
  const std::string path = MakeFifo();
  std::thread writer([path] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const UniqueFd fd(open(path.c_str(), O_WRONLY | O_CLOEXEC));
    [[maybe_unused]] const ssize_t ignored = write(fd.Get(), "T120 C\r\n", 8);
  });
  std::string bytes;
  EXPECT_EQ(ReadThrough(path, bytes), 0);
  writer.join();
  EXPECT_EQ(bytes, "T120 C\r\n");
  EXPECT_EQ(written.text, "");
}

}  // namespace
}  // namespace kivro::test
