#pragma once
// What the terminal shows of the console, in phases: the teletype view (the
// text of each write as lines) until the screen is offered and the next
// ClearScreen takes the whole screen, the rendered screen from then on, and
// the teletype view again once the screen is given back. Pure: the bytes go
// to `output`.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "console/console_listener.h"
#include "host/present/final_presentation.h"
#include "host/present/screen_presenter.h"
#include "host/terminal/cell_glyphs.h"
#include "host/terminal/sgr.h"
#include "host/terminal/teletype_writer.h"
#include "host/terminal/terminal_renderer.h"

namespace kivro {

class DisplayPhases : public ConsoleListener {
 public:
  using Output = std::function<void(std::string_view)>;

  // Enters the alternate screen, hides the cursor, turns autowrap off.
  static constexpr std::string_view kTakeScreen = "\x1b[?1049h\x1b[?25l\x1b[?7l";
  // The alternate screen is blanked in default colours before it is left: a
  // terminal that keeps its lines when it was resized meanwhile (tmux) would
  // otherwise put them into the shell's screen.
  static constexpr std::string_view kGiveScreenBack =
      "\x1b[0m\x1b[H\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l";

  // `style` Terminal rings the bell, Plain leaves it out.
  DisplayPhases(CellGlyphs& glyphs, TeletypeStyle style, ColorDepth depth, Output output);

  // The next ClearScreen takes the whole screen and then runs `taken`.
  void OfferScreen(std::function<void()> taken);
  // Gives the screen back, or ends the teletype's last line; the teletype
  // view goes on and the screen is not taken again.
  void End();

  bool FullScreen() const { return phase_ == Phase::Screen; }
  // What puts the terminal's screen back in an emergency: kGiveScreenBack
  // while the screen is taken, else nothing.
  std::string_view EmergencyText() const;

  // From now on each change of the rendered screen is shown when `timeline`
  // says its frame is heard (see ScreenPresenter); `nowNs` reads the clock.
  void FollowAudio(const AudioTimeline& timeline, std::function<std::int64_t()> nowNs);
  // Shows the changes that are due; returns when the next one is.
  std::int64_t Present(std::int64_t nowNs);
  // The changes still waiting at the end (see FinishPresentation).
  void FinishPresentation(bool atTheirTime, FinalWaitClock& clock);
  // Runs once, before the first ClearScreen (the screen is then set up for
  // playback, and taken when it is offered).
  void SetBeforeFirstClear(std::function<void()> before) { beforeFirstClear_ = std::move(before); }

  // Runs before each frame is drawn (to act on signals first).
  void SetBeforeFrame(std::function<void()> beforeFrame) { beforeFrame_ = std::move(beforeFrame); }
  void SetTerminalSize(int columns, int rows) { renderer_.SetTerminalSize(columns, rows); }
  // The terminal may have lost the screen (the program was stopped): takes it
  // again while it is taken.
  void RetakeScreen();
  // Draws what the terminal shows anew while the screen is taken (after a
  // resize or resume).
  void Redraw();

  // ConsoleListener
  void TextWritten(std::string_view bytes, bool kanjiMode) override;
  void CursorMoved(int x, int y) override;
  void ScreenCleared() override;
  void ScreenChanged(const TextScreen& screen, int cursorX, int cursorY) override;
  void Bell() override;

 private:
  enum class Phase {
    Lines,            // the teletype view
    LinesUntilClear,  // the teletype view; the next ClearScreen takes the screen
    Screen,           // the rendered screen
  };

  void Draw(const TextScreen& screen, int cursorX, int cursorY);

  TeletypeWriter teletype_;
  TerminalRenderer renderer_;
  Output output_;
  bool ringsBell_;
  Phase phase_ = Phase::Lines;
  std::function<void()> screenTaken_;
  std::function<void()> beforeFrame_;
  std::optional<TextScreen> shown_;  // what the terminal shows, when known
  PresentedScreen lastDrawn_;        // what it showed last, for a redraw
  std::optional<ScreenPresenter> presenter_;
  std::function<std::int64_t()> nowNs_;
  std::function<void()> beforeFirstClear_;
  int cursorRow_ = 1;
};

}  // namespace kivro
