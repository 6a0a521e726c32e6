#include "host/terminal/host_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "console/exit_chain.h"
#include "host/terminal/cell_glyphs.h"
#include "host/terminal/monotonic_clock.h"
#include "host/terminal/signal_guard.h"
#include "host/terminal/teletype_writer.h"
#include "host/terminal/terminal_device.h"
#include "host/terminal/terminal_keyboard.h"
#include "host/terminal/terminal_renderer.h"
#include "host/terminal/width_probe.h"
#include "console/stop_key.h"

namespace kivro {
namespace {

constexpr std::string_view kTakeScreen = "\x1b[?1049h\x1b[?25l\x1b[?7l";
// The alternate screen is blanked in default colours before it is left: a
// terminal that keeps its lines when it was resized meanwhile (tmux) would
// otherwise put them into the shell's screen.
constexpr std::string_view kGiveScreenBack = "\x1b[0m\x1b[H\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l";

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a closed output loses the text, as a full disk would
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

HostConsoleOptions HostConsoleOptions::FromEnvironment() {
  HostConsoleOptions options;
  if (const char* value = std::getenv("COLORTERM")) options.colorTerm = value;
  return options;
}

struct HostConsole::State : ConsoleListener {
  explicit State(HostConsoleOptions chosen)
      : options(std::move(chosen)),
        terminal(TerminalDevice::Open(options.terminalPath)),
        teletype(glyphs, terminal ? TeletypeStyle::Terminal : TeletypeStyle::Plain),
        renderer(glyphs, ColorDepthFor(options.colorTerm.c_str())),
        clock([this] { Wake(); }),
        keys(terminal.get(), [this] { Wake(); }, [this] { clock.ForgetDeadline(); }) {
    console.SetListener(this);
    if (terminal) {
      const TerminalSize size = terminal->Size();
      renderer.SetTerminalSize(size.columns, size.rows);
    }
  }

  void Output(std::string_view bytes) const {
    if (bytes.empty()) return;
    if (terminal) {
      terminal->Write(bytes);
    } else {
      WriteAll(options.plainOutputFd, bytes);
    }
  }

  // ConsoleListener: the teletype view until the screen is taken, the
  // rendered screen after.
  void TextWritten(std::string_view bytes, bool kanjiMode) override {
    if (!fullScreen) Output(teletype.Text(bytes, kanjiMode));
  }
  void CursorMoved(int /*x*/, int y) override {
    if (!fullScreen) Output(teletype.CursorMoved(cursorRow, y));
  }
  void ScreenCleared() override {
    if (terminal && !restored) {
      TakeScreen();
    } else if (!fullScreen) {
      Output(teletype.Finish());
    }
  }
  void ScreenChanged(const TextScreen& screen, int cursorX, int cursorY) override {
    cursorRow = cursorY;
    if (fullScreen) Draw(screen, cursorX, cursorY);
  }
  void Bell() override {
    if (terminal) Output("\a");
  }

  void TakeScreen() {
    if (fullScreen) return;
    Output(kTakeScreen);
    fullScreen = true;
    shown.reset();
    ArmEmergency();
  }

  void Draw(const TextScreen& screen, int cursorX, int cursorY) {
    ServiceSignals();
    Output(renderer.Render(shown ? &*shown : nullptr, screen, cursorX, cursorY));
    shown = screen;
  }

  // Acts on what the signal handlers recorded: a break or termination ends
  // the program, a resize or a resume redraws the whole screen.
  void Wake() {
    CheckUserBreak();
    ServiceSignals();
  }

  void ServiceSignals() {
    const bool resumed = TakeResumeRequest();
    const bool resized = TakeResizeRequest();
    if (!terminal || restored) return;
    if (resumed && started) {
      terminal->EnterRawMode();
      if (fullScreen) Output(kTakeScreen);
    }
    if (resized || resumed) {
      const TerminalSize size = terminal->Size();
      renderer.SetTerminalSize(size.columns, size.rows);
      if (fullScreen) {
        shown.reset();
        Output(renderer.Render(nullptr, console.Screen(), console.CursorX(), console.CursorY()));
        shown = console.Screen();
      }
    }
  }

  void ArmEmergency() const {
    if (!terminal) return;
    ArmEmergencyRestore(terminal->Fd(), fullScreen ? kGiveScreenBack : std::string_view{},
                        terminal->InRawMode() ? &terminal->SavedModes() : nullptr);
  }

  void Start();
  void Restore();

  HostConsoleOptions options;
  EmulatedConsole console;
  CellGlyphs glyphs;
  std::unique_ptr<TerminalDevice> terminal;  // null: plain output
  TeletypeWriter teletype;
  TerminalRenderer renderer;
  MonotonicClock clock;
  TerminalKeyboard keys;
  std::optional<SignalGuard> signals;
  std::optional<TextScreen> shown;  // what the terminal shows, when known
  int cursorRow = 1;
  bool started = false;
  bool restored = false;
  bool fullScreen = false;
  ExitHandler predecessor = nullptr;

  // The console's link in the exit chain: the handlers installed before it
  // still run after it.
  static void ConsoleExitHandler() {
    if (started_ == nullptr) return;
    ExitProc = started_->predecessor;
    started_->Restore();
  }
  static State* started_;
};

HostConsole::State* HostConsole::State::started_ = nullptr;

void HostConsole::State::Start() {
  if (started) return;
  started = true;
  restored = false;
  signals.emplace();
  if (terminal) {
    terminal->EnterRawMode();
    ArmEmergency();
    if (options.probeAmbiguousWidth) {
      std::string typed;
      glyphs.SetAmbiguousWide(ProbeAmbiguousWide(*terminal, typed));
      keys.Take(typed);
    }
  }
  predecessor = ExitProc;
  ExitProc = &ConsoleExitHandler;
  started_ = this;
}

void HostConsole::State::Restore() {
  if (restored) return;
  restored = true;
  if (fullScreen) {
    Output(kGiveScreenBack);
    fullScreen = false;
  } else {
    Output(teletype.Finish());
  }
  if (terminal) terminal->LeaveRawMode();
  DisarmEmergencyRestore();
  signals.reset();
  if (started_ == this) {
    if (ExitProc == &ConsoleExitHandler) ExitProc = predecessor;
    started_ = nullptr;
  }
}

HostConsole::HostConsole() : HostConsole(HostConsoleOptions::FromEnvironment()) {}
HostConsole::HostConsole(HostConsoleOptions options)
    : state_(std::make_unique<State>(std::move(options))) {}
HostConsole::~HostConsole() { Restore(); }

void HostConsole::Start() { state_->Start(); }
EmulatedConsole& HostConsole::Console() { return state_->console; }
Keyboard& HostConsole::Keys() { return state_->keys; }
Clock& HostConsole::HostClock() { return state_->clock; }
bool HostConsole::HasTerminal() const { return state_->terminal != nullptr; }
bool HostConsole::FullScreen() const { return state_->fullScreen; }
bool HostConsole::AmbiguousWide() const { return state_->glyphs.AmbiguousWide(); }
void HostConsole::Restore() { state_->Restore(); }

}  // namespace kivro
