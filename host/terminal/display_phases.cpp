#include "host/terminal/display_phases.h"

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
  output_(phase_ == Phase::Screen ? std::string(kGiveScreenBack) : teletype_.Finish());
  phase_ = Phase::Lines;
}

std::string_view DisplayPhases::EmergencyText() const {
  return phase_ == Phase::Screen ? kGiveScreenBack : std::string_view{};
}

void DisplayPhases::RetakeScreen() {
  if (phase_ == Phase::Screen) output_(kTakeScreen);
}

void DisplayPhases::Redraw(const TextScreen& screen, int cursorX, int cursorY) {
  if (phase_ != Phase::Screen) return;
  output_(renderer_.Render(nullptr, screen, cursorX, cursorY));
  shown_ = screen;
}

void DisplayPhases::TextWritten(std::string_view bytes, bool kanjiMode) {
  if (phase_ != Phase::Screen) output_(teletype_.Text(bytes, kanjiMode));
}

void DisplayPhases::CursorMoved(int /*x*/, int y) {
  if (phase_ != Phase::Screen) output_(teletype_.CursorMoved(cursorRow_, y));
}

void DisplayPhases::ScreenCleared() {
  switch (phase_) {
    case Phase::Lines: output_(teletype_.Finish()); break;
    case Phase::LinesUntilClear:
      output_(kTakeScreen);
      phase_ = Phase::Screen;
      shown_.reset();
      if (screenTaken_) screenTaken_();
      break;
    case Phase::Screen: break;
  }
}

void DisplayPhases::ScreenChanged(const TextScreen& screen, int cursorX, int cursorY) {
  cursorRow_ = cursorY;
  if (phase_ == Phase::Screen) Draw(screen, cursorX, cursorY);
}

void DisplayPhases::Bell() {
  if (ringsBell_) output_("\a");
}

void DisplayPhases::Draw(const TextScreen& screen, int cursorX, int cursorY) {
  if (beforeFrame_) beforeFrame_();
  output_(renderer_.Render(shown_ ? &*shown_ : nullptr, screen, cursorX, cursorY));
  shown_ = screen;
}

}  // namespace kivro
