// libFuzzer target: the whole player, start-up to exit, in virtual time on
// any bytes as the score file of a simulated DOS.
//
// The input's first byte says how many timed events follow (bits 0-1, 0..3)
// and which of them are signals (bit 2 + i for event i); each event is three
// bytes, its virtual time in 20 ms steps (big-endian) and a key, or for a
// signal: even a user break (Ctrl-C), odd a termination (bit 1 set SIGTERM,
// else SIGHUP). The rest is the score. A key can be read once its time has
// come; a signal is raised during the wait that reaches its time, and the
// clock then acts on it as the host's does.
//
// Besides the sanitizers and the device rules (see CheckingDevices) the run
// must end with the exit code its events call for (that of a signal raised in
// the first wait that raised any, else 1 when ESC was read, else 0) and no
// fatal error, silent, on a blank screen
// with the cursor home, every file closed, the score buffer released and the
// exit chain empty. A key is never read before one is waiting.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "console/virtual_devices.h"
#include "engine/player_state.h"
#include "player/player.h"
#include "player/score_buffer.h"
#include "tests/support/checking_devices.h"
#include "tests/support/run_wide_guard.h"
#include "tests/support/simulated_dos.h"

namespace {

using kivro::test::Require;

constexpr std::uint64_t kStepMs = 20;
constexpr std::uint8_t kEscape = 27;
constexpr int kUserBreakExitCode = 255;
constexpr int kEscapeExitCode = 1;

struct TimedEvent {
  std::uint64_t atMs = 0;
  bool signal = false;
  std::uint8_t value = 0;  // the key, or which signal

  int SignalNumber() const { return (value & 2) != 0 ? 15 : 1; }
  bool UserBreak() const { return (value & 1) == 0; }
  int ExitCode() const { return UserBreak() ? kUserBreakExitCode : 128 + SignalNumber(); }
};

// Splits off the events; what is left is the score.
std::vector<TimedEvent> TakeEvents(std::string_view& input) {
  std::vector<TimedEvent> events;
  if (input.empty()) return events;
  const auto header = static_cast<std::uint8_t>(input[0]);
  input.remove_prefix(1);
  const int count = header & 3;
  for (int i = 0; i < count && input.size() >= 3; ++i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(input[k]); };
    events.push_back({.atMs = (std::uint64_t{byte(0)} << 8 | byte(1)) * kStepMs,
                      .signal = (header >> (2 + i) & 1) != 0,
                      .value = byte(2)});
    input.remove_prefix(3);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const TimedEvent& a, const TimedEvent& b) { return a.atMs < b.atMs; });
  return events;
}

// The keys of the events, each readable once the clock has reached its time.
class TimedKeyboard : public kivro::Keyboard {
 public:
  TimedKeyboard(const std::vector<TimedEvent>& events, const kivro::test::CheckingDevices& clock)
      : clock_(clock) {
    for (const TimedEvent& event : events)
      if (!event.signal) keys_.push_back(event);
  }
  bool KeyAvailable() override {
    return next_ < keys_.size() && keys_[next_].atMs <= clock_.NowMs();
  }
  std::uint8_t ReadKey() override {
    Require(KeyAvailable(), "a key is read before one is waiting");
    const std::uint8_t key = keys_[next_++].value;
    if (key == kEscape) escapeRead = true;
    return key;
  }
  bool escapeRead = false;

 private:
  const kivro::test::CheckingDevices& clock_;
  std::vector<TimedEvent> keys_;
  std::size_t next_ = 0;
};

// Raises each signal event during the wait that reaches its time, then acts
// on what is pending as the host's clock does at the end of a wait.
class SignallingDevices : public kivro::test::CheckingDevices {
 public:
  explicit SignallingDevices(const std::vector<TimedEvent>& events) {
    for (const TimedEvent& event : events)
      if (event.signal) signals_.push_back(event);
  }
  void DelayMs(std::uint16_t ms) override {
    CheckingDevices::DelayMs(ms);
    const bool firstWaitToRaise = raisedExitCodes.empty();
    for (; next_ < signals_.size() && signals_[next_].atMs <= NowMs(); ++next_) {
      const TimedEvent& event = signals_[next_];
      if (firstWaitToRaise) raisedExitCodes.push_back(event.ExitCode());
      if (event.UserBreak()) {
        kivro::RequestUserBreak();
      } else {
        kivro::RequestTermination(event.SignalNumber());
      }
    }
    if (kivro::UserBreakPending() && !kivro::ExitInProgress()) Silence();
    kivro::CheckUserBreak();
  }
  // The exit codes of the signals raised in the first wait that raised any.
  std::vector<int> raisedExitCodes;

 private:
  std::vector<TimedEvent> signals_;
  std::size_t next_ = 0;
};

bool IsBlank(const kivro::TextScreen& screen) {
  for (int row = 1; row <= kivro::TextScreen::kRows; ++row)
    for (int column = 1; column <= kivro::TextScreen::kColumns; ++column)
      if (screen.At(column, row).byte != ' ') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kivro;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<TimedEvent> events = TakeEvents(input);

  const test::RunWideGuard guard;
  EmulatedConsole console;
  SignallingDevices devices(events);
  TimedKeyboard keyboard(events, devices);
  const ConsoleBinding binding(console, keyboard, devices, devices);
  test::SimulatedDos dos;
  dos.SetDirectory('C', "MUSIC");
  dos.AddFile("C:\\MUSIC\\SONG.MML", std::string(input));
  std::string report;
  const int exitCode = RunProgram(
      [&] {
        InitConsole();
        InitEngine();
        RunPlayer({"song"}, dos);
      },
      [&](std::string_view text) { report = text; });

  std::vector<int> expected = devices.raisedExitCodes;
  if (expected.empty()) expected.push_back(keyboard.escapeRead ? kEscapeExitCode : 0);
  Require(report.empty(), "a fatal error");
  Require(std::find(expected.begin(), expected.end(), exitCode) != expected.end(),
          "an exit code its events do not call for");
  Require(!devices.Sounding(), "a tone left sounding after the end");
  Require(IsBlank(console.Screen()), "the screen is not cleared at the end");
  Require(console.CursorX() == 1 && console.CursorY() == 1, "the cursor is not home at the end");
  Require(dos.OpenFiles() == 0, "a file left open");
  Require(TheScoreBuffer == nullptr, "the score buffer kept");
  Require(ExitProc == nullptr, "an exit handler left in the chain");
  return 0;
}
