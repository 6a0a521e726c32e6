#include "host/terminal/host_console.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "host/common/write_all.h"
#include "host/terminal/cell_glyphs.h"
#include "host/terminal/display_phases.h"
#include "host/common/monotonic_time.h"
#include "host/terminal/monotonic_clock.h"
#include "host/terminal/signal_guard.h"
#include "host/terminal/terminal_device.h"
#include "host/terminal/terminal_keyboard.h"
#include "host/terminal/undo_stack.h"
#include "host/terminal/width_probe.h"

namespace kivro {

HostConsoleOptions HostConsoleOptions::FromEnvironment() {
  HostConsoleOptions options;
  if (const char* value = std::getenv("COLORTERM")) options.colorTerm = value;
  // A terminal that cannot move its cursor (an editor's shell buffer says
  // TERM=dumb), or one that does not say what it is, gets the plain text.
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb")
    options.terminalPath.clear();
  return options;
}

// The console's listener that reaches the display under its lock: the screen
// may be shown from the sound's threads at the same time (see FollowAudio).
class LockedListener : public ConsoleListener {
 public:
  LockedListener(ConsoleListener& inner, std::recursive_mutex& lock) : inner_(inner), lock_(lock) {}
  void TextWritten(std::string_view bytes, bool kanjiMode) override {
    const std::lock_guard hold(lock_);
    inner_.TextWritten(bytes, kanjiMode);
  }
  void CursorMoved(int x, int y) override {
    const std::lock_guard hold(lock_);
    inner_.CursorMoved(x, y);
  }
  void ScreenCleared() override {
    const std::lock_guard hold(lock_);
    inner_.ScreenCleared();
  }
  void ScreenChanged(const TextScreen& screen, int cursorX, int cursorY) override {
    const std::lock_guard hold(lock_);
    inner_.ScreenChanged(screen, cursorX, cursorY);
  }
  void Bell() override {
    const std::lock_guard hold(lock_);
    inner_.Bell();
  }

 private:
  ConsoleListener& inner_;
  std::recursive_mutex& lock_;
};

// The console and its devices, and the session: what Start sets up, each step
// with its undo, given back last in first out by Restore (the end of the
// program, ESC, a break or termination, a fatal error and an exception all
// come through RunProgram's exit handlers or the destructor).
struct HostConsole::State {
  explicit State(HostConsoleOptions chosen)
      : options(std::move(chosen)),
        terminal(TerminalDevice::Open(options.terminalPath, [this] { return Ending(); })),
        plainWaits([this] { return Ending(); }),
        display(glyphs, terminal ? TeletypeStyle::Terminal : TeletypeStyle::Plain,
                ColorDepthFor(options.colorTerm.c_str()),
                [this](std::string_view bytes) { Output(bytes); }),
        clock([this] { Wake(); }),
        keys(
            terminal.get(), [this] { Wake(); }, [this] { clock.ForgetDeadline(); }) {
    console.SetListener(&lockedDisplay);
    // Signals are acted on by the player's thread alone.
    display.SetBeforeFrame([this] {
      if (OnPlayerThread()) ServiceSignals();
    });
    if (terminal) {
      const TerminalSize size = terminal->Size();
      display.SetTerminalSize(size.columns, size.rows);
    }
  }

  void Output(std::string_view bytes) {
    if (bytes.empty()) return;
    if (terminal) {
      // Given back by a stop and not yet taken back: the terminal is the
      // shell's (the program goes on in the background, or ends there).
      if (TerminalGivenBack()) return;
      terminal->Write(bytes);
    } else {
      // A closed output loses the text, as a full disk would.
      WriteWithin(options.plainOutputFd, bytes, plainWaits);
    }
  }

  // On the way out output waits for a reader only briefly (see OutputWaits).
  bool Ending() const { return leaving || EndRequested() || ExitInProgress(); }
  bool OnPlayerThread() const { return std::this_thread::get_id() == playerThread; }

  // Acts on what the signal handlers recorded: a break or termination ends
  // the program, a resize or a resume redraws the whole screen.
  void Wake() {
    ServiceSignals();  // may stop the program; what came meanwhile is acted on next
    CheckUserBreak();
  }

  // Requests are acted on only while the session's handlers are installed.
  void ServiceSignals() {
    const bool resumed = TakeResumeRequest();
    const bool resized = TakeResizeRequest();
    if (!terminal || !signals) return;
    const std::lock_guard hold(displayLock);
    // On the way out the terminal is not taken again: a stopped program
    // that is ended leaves it to the shell.
    if (resumed && !Ending()) {
      // Sent on in the background (a shell's bg): the terminal is the
      // shell's, so wait stopped until the shell gives it back (fg).
      if (!InForegroundOf(terminal->Fd())) StopUntilForeground();
      if (!InForegroundOf(terminal->Fd())) return;  // not ours: drawn again at the next resume
      terminal->EnterRawMode();
      TerminalTakenBack();
      display.RetakeScreen();
    }
    if (resized || resumed) {
      const TerminalSize size = terminal->Size();
      display.SetTerminalSize(size.columns, size.rows);
      display.Redraw();
    }
  }

  // What a crash writes and puts back: the screen while it is taken, and the
  // terminal modes found at opening.
  void ArmEmergency() const {
    ArmEmergencyRestore(terminal->Fd(), display.EmergencyText(), &terminal->SavedModes());
  }

  // Before the screen is given back: the changes still waiting are shown,
  // at their time at the normal end (within a bound), else the newest at once.
  void FinishPresentation() {
    if (ExitInProgress() && EndingExitCode() == 0) {
      const std::int64_t latest = MonotonicNs() + kLongestFinalWaitNs;
      for (std::int64_t now = MonotonicNs(); PresentationPending() && now < latest;
           now = MonotonicNs()) {
        if (UserBreakPending()) break;
        std::int64_t until = latest;
        {
          const std::lock_guard hold(displayLock);
          until = std::min(display.Present(now), latest);
          if (!display.PresentationPending()) break;
        }
        SleepUntilNs(until);
      }
    }
    const std::lock_guard hold(displayLock);
    display.PresentNewest();
  }
  bool PresentationPending() {
    const std::lock_guard hold(displayLock);
    return display.PresentationPending();
  }
  // The sound runs ahead by a fraction of a second; more is never waited for.
  static constexpr std::int64_t kLongestFinalWaitNs = 1'500'000'000;

  void Start();

  HostConsoleOptions options;
  EmulatedConsole console;
  CellGlyphs glyphs;
  std::unique_ptr<TerminalDevice> terminal;  // null: plain output
  OutputWaits plainWaits;
  // The session is being given back: set before the display's lock is
  // taken, so that a write of another thread that holds it stops waiting.
  std::atomic<bool> leaving = false;
  const std::thread::id playerThread = std::this_thread::get_id();
  std::recursive_mutex displayLock;  // the display and the terminal's output
  DisplayPhases display;
  LockedListener lockedDisplay{display, displayLock};
  MonotonicClock clock;
  TerminalKeyboard keys;
  std::optional<SignalGuard> signals;
  std::optional<UndoStack> session;  // from Start on

  // The console's link in the exit chain: the handlers installed before it
  // still run after it.
  ExitHandler predecessor = nullptr;
  static void ConsoleExitHandler() {
    State* const linked = linked_;
    if (linked == nullptr) return;
    ExitProc = linked->predecessor;
    linked->leaving = true;
    linked->session->Unwind();
  }
  static State* linked_;
};

HostConsole::State* HostConsole::State::linked_ = nullptr;

void HostConsole::State::Start() {
  if (session) return;
  UndoStack& undo = session.emplace();

  signals.emplace();
  undo.Push([this] { signals.reset(); });

  if (terminal) {
    ArmEmergency();
    undo.Push(DisarmEmergencyRestore);

    terminal->EnterRawMode();
    undo.Push([this] {
      if (TerminalGivenBack()) {
        terminal->ForgetRawMode();  // a stop put the modes back already
      } else {
        terminal->LeaveRawMode();
      }
    });

    if (options.probeAmbiguousWidth) {
      std::string typed;
      glyphs.SetAmbiguousWide(ProbeAmbiguousWide(*terminal, typed));
      keys.Take(typed);
    }
  }

  predecessor = ExitProc;
  ExitProc = &ConsoleExitHandler;
  linked_ = this;
  undo.Push([this] {
    if (ExitProc == &ConsoleExitHandler) ExitProc = predecessor;
    linked_ = nullptr;
  });

  if (terminal) display.OfferScreen([this] { ArmEmergency(); });
  undo.Push([this] {
    leaving = true;
    FinishPresentation();
    const std::lock_guard hold(displayLock);
    display.End();
    if (terminal) ArmEmergency();  // the screen is the shell's again: only the modes are left
  });
}

HostConsole::HostConsole() : HostConsole(HostConsoleOptions::FromEnvironment()) {}
HostConsole::HostConsole(HostConsoleOptions options)
    : state_(std::make_unique<State>(std::move(options))) {}
HostConsole::~HostConsole() { Restore(); }

void HostConsole::Start() { state_->Start(); }
void HostConsole::FollowAudio(AudioTimeline& timeline, std::function<void()> beforeScreen) {
  State& s = *state_;
  s.display.FollowAudio(timeline, MonotonicNs);
  s.display.SetBeforeFirstClear(std::move(beforeScreen));
  // The sound's waits call it at every wake: a resume or resize is acted on
  // then, not only at the next change of the screen. The sound's own
  // threads call it too, at the same deadlines, and only show what is due,
  // until the session is given back.
  timeline.SetPresenter([&s](std::int64_t nowNs) {
    const bool player = s.OnPlayerThread();
    if (player) s.ServiceSignals();
    const std::lock_guard hold(s.displayLock);
    if (!player && s.leaving) return AudioTimeline::kNever;
    return s.display.Present(nowNs);
  });
}
EmulatedConsole& HostConsole::Console() { return state_->console; }
Keyboard& HostConsole::Keys() { return state_->keys; }
Clock& HostConsole::HostClock() { return state_->clock; }
bool HostConsole::HasTerminal() const { return state_->terminal != nullptr; }
bool HostConsole::FullScreen() const { return state_->display.FullScreen(); }
bool HostConsole::AmbiguousWide() const { return state_->glyphs.AmbiguousWide(); }
void HostConsole::Restore() {
  if (!state_->session) return;
  state_->leaving = true;
  state_->session->Unwind();
}

}  // namespace kivro
