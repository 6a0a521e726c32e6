#include "host/terminal/host_console.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "host/common/monotonic_time.h"
#include "host/common/write_all.h"
#include "host/terminal/cell_glyphs.h"
#include "host/terminal/counted_clock.h"
#include "host/terminal/display_phases.h"
#include "host/terminal/monotonic_clock.h"
#include "host/terminal/plain_log.h"
#include "host/terminal/resume_and_resize.h"
#include "host/terminal/screen_fit.h"
#include "host/terminal/signal_guard.h"
#include "host/terminal/terminal_device.h"
#include "host/terminal/terminal_keyboard.h"
#include "host/terminal/undo_stack.h"
#include "host/terminal/width_probe.h"
#include "host/terminal/window_title.h"

namespace kivro {

HostConsoleOptions HostConsoleOptions::FromEnvironment() {
  HostConsoleOptions options;
  if (const char* value = std::getenv("COLORTERM")) options.colorTerm = value;
  options.ambiguous = AmbiguousSettingFor(std::getenv("KIVRO_AMBIGUOUS"));
  options.multiplexer =
      UnderMultiplexer(std::getenv("TMUX"), std::getenv("STY"), std::getenv("TERM"));
  options.eastAsianLocale =
      EastAsianLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  // A terminal that cannot move its cursor (an editor's shell buffer says
  // TERM=dumb), or one that does not say what it is, gets the plain text.
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb")
    options.terminalPath.clear();
  return options;
}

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
    display.SetBeforeFrame([this] { ServiceSignals(); });
    display.SetBeforeFirstClear([this] { ProbeWidth(); });
    if (terminal) {
      console.SetListener(&display);
      SetTerminalSize();
    } else {
      plainLog.emplace(
          glyphs, [this] { return playbackClock.WaitedMs(); },
          [this](std::string_view bytes) { Output(bytes); });
      console.SetListener(&*plainLog);
    }
  }

  // The terminal's size now; noted while the screen is taken.
  void SetTerminalSize() {
    const TerminalSize size = terminal->Size();
    display.SetTerminalSize(size.columns, size.rows);
    if (display.FullScreen()) screenFit.Seen(size.columns, size.rows);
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

  // Acts on what the signal handlers recorded: a break or termination ends
  // the program, a resize or a resume redraws the whole screen.
  void Wake() {
    ServiceSignals();  // may stop the program; what came meanwhile is acted on next
    CheckUserBreak();
  }

  // The terminal's part in a resume or resize.
  struct RetakableTerminal : ResumableTerminal {
    explicit RetakableTerminal(State& state) : s(state) {}
    bool InForeground() override { return InForegroundOf(s.terminal->Fd()); }
    void StopUntilForeground() override { kivro::StopUntilForeground(); }
    void TakeBack() override {
      s.terminal->EnterRawMode();
      TerminalTakenBack();
      s.display.RetakeScreen();
    }
    void RedrawAtSize() override {
      s.SetTerminalSize();
      s.display.Redraw();
    }
    State& s;
  };

  struct SystemWaitClock : FinalWaitClock {
    std::int64_t NowNs() override { return MonotonicNs(); }
    void SleepUntilNs(std::int64_t deadlineNs) override { kivro::SleepUntilNs(deadlineNs); }
    bool BreakPending() override { return UserBreakPending(); }
  };

  // Requests are acted on only while the session's handlers are installed.
  void ServiceSignals() {
    const bool resumed = TakeResumeRequest();
    const bool resized = TakeResizeRequest();
    if (!terminal || !signals) return;
    ActOnResumeAndResize(resumed, resized, Ending(), retakable);
  }

  // What a crash writes and puts back: the screen while it is taken, and the
  // terminal modes found at opening.
  void ArmEmergency() const {
    ArmEmergencyRestore(terminal->Fd(), display.EmergencyText(), &terminal->SavedModes());
  }

  // Before the screen is given back: the changes still waiting are shown.
  void FinishPresentation() {
    SystemWaitClock systemClock;
    display.FinishPresentation(ExitInProgress() && EndingExitCode() == 0, systemClock);
  }

  // Only once a score is known to play (the first ClearScreen): a program
  // that ends at once (the usage banner, a score not found) sends no
  // request, so no answer delayed on a slow link can reach the shell after it.
  void ProbeWidth() {
    if (!std::exchange(probeDue, false) || Ending()) return;
    ProbeAnswer answer = ProbeAnswer::None;
    if (options.ambiguous == AmbiguousSetting::Probe) {
      const std::int64_t askedNs = MonotonicNs();
      const ProbeReading reading = ProbeAmbiguousWidths(*terminal);
      answer = SummarizeProbe(reading.advances);
      if (reading.reports < kProbeReports) {
        unansweredProbeNs = askedNs;
        probeReportsSeen = reading.reports;
      }
      keys.Take(reading.otherInput);
    }
    glyphs.SetKind(
        ChooseScreenKind(options.ambiguous, answer, options.multiplexer, options.eastAsianLocale));
  }

  // The answers to a probe that gave up may still come (a slow link); the
  // keys drop them while the program runs, but an end soon after the probe
  // (a break in the set-up pause) would hand them to the shell.
  void DiscardLateProbeAnswer() {
    if (!unansweredProbeNs) return;
    const std::int64_t untilNs = *unansweredProbeNs + std::int64_t{kLateAnswerMs} * 1'000'000;
    unansweredProbeNs.reset();
    DiscardLateAnswer(*terminal, untilNs, probeReportsSeen);
  }

  void Start();

  HostConsoleOptions options;
  EmulatedConsole console;
  CellGlyphs glyphs;
  std::unique_ptr<TerminalDevice> terminal;  // null: plain output
  OutputWaits plainWaits;
  // Set once the session is being given back: Restore gives it back outside
  // the exit handlers too (an exception, the destructor), and output must
  // then wait for a reader only briefly as well.
  bool leaving = false;
  bool probeDue = false;                          // the width probe, while the screen is offered
  std::optional<std::int64_t> unansweredProbeNs;  // when a probe that went unanswered asked
  std::size_t probeReportsSeen = 0;               // the reports it had by then
  DisplayPhases display;
  std::optional<PlainLog> plainLog;  // the view without a terminal
  CountedClock playbackClock;        // the plain log's time
  ScreenFit screenFit;
  WindowTitle title;
  RetakableTerminal retakable{*this};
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
        DiscardLateProbeAnswer();  // raw still, so nothing of it is echoed
        terminal->LeaveRawMode();
      }
    });
  }

  predecessor = ExitProc;
  ExitProc = &ConsoleExitHandler;
  linked_ = this;
  undo.Push([this] {
    if (ExitProc == &ConsoleExitHandler) ExitProc = predecessor;
    linked_ = nullptr;
  });

  if (terminal) {
    probeDue = options.probeAmbiguousWidth;
    display.OfferScreen([this] {
      ArmEmergency();
      SetTerminalSize();
    });
  }
  undo.Push([this] {
    leaving = true;
    probeDue = false;
    FinishPresentation();
    if (plainLog) {
      plainLog->End();
    } else {
      Output(title.GiveBack());
      display.End();
    }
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
  if (s.plainLog) {
    s.plainLog->SetBeforeFirstClear(std::move(beforeScreen));
  } else {
    s.display.SetBeforeFirstClear([&s, before = std::move(beforeScreen)] {
      s.ProbeWidth();  // before the sound opens, so its wait is no part of the music's time
      if (before) before();
    });
  }
  // The sound's waits call it at every wake: a resume or resize is acted on
  // then, not only at the next change of the screen.
  timeline.SetPresenter([&s](std::int64_t nowNs) {
    s.ServiceSignals();
    return s.display.Present(nowNs);
  });
}
EmulatedConsole& HostConsole::Console() { return state_->console; }
Keyboard& HostConsole::Keys() { return state_->keys; }
Clock& HostConsole::HostClock() { return state_->clock; }
bool HostConsole::HasTerminal() const { return state_->terminal != nullptr; }
bool HostConsole::FullScreen() const { return state_->display.FullScreen(); }
ScreenKind HostConsole::Kind() const { return state_->glyphs.Kind(); }
Clock& HostConsole::PlaybackClock(Clock& waitOn) {
  state_->playbackClock.WaitOn(waitOn);
  return state_->playbackClock;
}
std::string HostConsole::ScreenFitNote() const {
  // A terminal that stopped reading would not show it either.
  if (state_->terminal && state_->terminal->Stalled()) return {};
  return state_->screenFit.Note();
}
void HostConsole::ShowStatus(const StatusNote& note) {
  State& s = *state_;
  if (s.plainLog) {
    s.plainLog->Note(note.atMs, note.kind, note.words);
  } else if (s.display.FullScreen()) {
    s.Output(s.title.Show(note.title));
  }
}
void HostConsole::Restore() {
  if (!state_->session) return;
  state_->session->Unwind();
}

}  // namespace kivro
