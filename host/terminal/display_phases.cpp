/*
 * Sends console events to the teletype or the renderer, depending on phase_. OfferScreen arms the
 * switch, the next ScreenCleared makes it and End reverts it. Without a presenter ScreenChanged
 * draws at once; after FollowAudio it hands the change to the presenter, which draws through the
 * same Draw when Present finds it due.
 */
#include "host/terminal/display_phases.h"

#include <utility>

namespace kivro {

DisplayPhases::DisplayPhases(CellGlyphs& glyphs, TeletypeStyle style, ColorDepth depth,
                             Output output)
    : teletype_(glyphs, style),
      renderer_(glyphs, depth),
      output_(std::move(output)),
      ringsBell_(style == TeletypeStyle::Terminal) {}

void DisplayPhases::OfferScreen(std::function<void()> taken) {
  screenTaken_ = std::move(taken);
  phase_ = Phase::LinesUntilClear;
}

void DisplayPhases::End() {
  // Returning to Lines also withdraws an offer that no clear has taken up yet.
  output_(phase_ == Phase::Screen ? std::string(kGiveScreenBack) : teletype_.Finish());
  phase_ = Phase::Lines;
}

std::string_view DisplayPhases::EmergencyText() const {
  return phase_ == Phase::Screen ? kGiveScreenBack : std::string_view{};
}

void DisplayPhases::RetakeScreen() {
  if (phase_ == Phase::Screen) output_(kTakeScreen);
}

void DisplayPhases::Redraw() {
  if (phase_ != Phase::Screen) return;
  // Uses the last drawn frame, not the newest change, so a change still waiting for its sound is
  // not shown early.
  output_(renderer_.Render(nullptr, lastDrawn_.screen, lastDrawn_.cursorX, lastDrawn_.cursorY));
  shown_ = lastDrawn_.screen;
}

void DisplayPhases::FollowAudio(const AudioTimeline& timeline,
                                std::function<std::int64_t()> nowNs) {
  nowNs_ = std::move(nowNs);
  presenter_.emplace(&timeline, [this](const PresentedScreen& p) {
    // The phase is checked again because a waiting change may come due after End.
    if (phase_ == Phase::Screen) Draw(p.screen, p.cursorX, p.cursorY);
  });
}

std::int64_t DisplayPhases::Present(std::int64_t nowNs) {
  return presenter_ ? presenter_->Present(nowNs) : AudioTimeline::kNever;
}

void DisplayPhases::FinishPresentation(bool atTheirTime, FinalWaitClock& clock) {
  if (presenter_) kivro::FinishPresentation(*presenter_, atTheirTime, clock);
}

void DisplayPhases::TextWritten(std::string_view bytes, bool kanjiMode) {
  if (phase_ != Phase::Screen) output_(teletype_.Text(bytes, kanjiMode));
}

void DisplayPhases::CursorMoved(int /*x*/, int y) {
  if (phase_ != Phase::Screen) output_(teletype_.CursorMoved(cursorRow_, y));
}

void DisplayPhases::ScreenCleared() {
  // The hook is emptied before it runs, so a clear made from inside it cannot run it twice.
  if (beforeFirstClear_) std::exchange(beforeFirstClear_, nullptr)();
  switch (phase_) {
    case Phase::Lines: output_(teletype_.Finish()); break;
    case Phase::LinesUntilClear:
      output_(kTakeScreen);
      phase_ = Phase::Screen;
      // The screen just entered holds no known frame, so the next Draw gives Render no previous
      // one.
      shown_.reset();
      if (screenTaken_) screenTaken_();
      break;
    case Phase::Screen: break;
  }
}

void DisplayPhases::ScreenChanged(const TextScreen& screen, int cursorX, int cursorY) {
  // Noted in every phase, as CursorMoved needs the row the cursor came from.
  cursorRow_ = cursorY;
  if (phase_ != Phase::Screen) return;
  if (presenter_) {
    presenter_->Changed(screen, cursorX, cursorY, nowNs_());
  } else {
    Draw(screen, cursorX, cursorY);
  }
}

void DisplayPhases::Bell() {
  if (ringsBell_) output_("\a");
}

void DisplayPhases::Draw(const TextScreen& screen, int cursorX, int cursorY) {
  // Must precede Render: the hook may redraw and so change shown_, which Render takes as the
  // previous frame.
  if (beforeFrame_) beforeFrame_();
  output_(renderer_.Render(shown_ ? &*shown_ : nullptr, screen, cursorX, cursorY));
  shown_ = screen;
  lastDrawn_ = PresentedScreen{screen, cursorX, cursorY};
}

}  // namespace kivro
