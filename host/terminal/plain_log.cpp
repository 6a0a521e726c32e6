#include "host/terminal/plain_log.h"

#include <utility>

#include "host/terminal/screen_text.h"
#include "player/screen_layout.h"

namespace kivro {

namespace {

enum class PanelText { None, Info, Telop, Tempo, Below };

// Which panel text a write that starts at (x, y) is: the panels write their
// texts from the start of their rows, the tempo its digits inside its row.
// Below the panels stands only what the console itself says (a break's ^C).
PanelText PanelTextAt(int x, int y) {
  using namespace layout;
  if (y > kInfoY + kInfoHeight + 1) return PanelText::Below;
  if (x == kTelopX + 1 && y == kTelopY + 1) return PanelText::Telop;
  if (y == kTempoY + 1 && x > kTempoX && x <= kTempoX + kTempoWidth) return PanelText::Tempo;
  if (x == kInfoX + 1 && y > kInfoY && y <= kInfoY + kInfoHeight) return PanelText::Info;
  return PanelText::None;
}

std::string_view WithoutBlanksAround(std::string_view bytes) {
  const std::size_t first = bytes.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return bytes.substr(first, bytes.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string PlaybackTimeText(std::int64_t ms) {
  if (ms < 0) ms = 0;
  const std::int64_t tenths = ms / 100;
  const std::int64_t seconds = tenths / 10 % 60;
  return std::to_string(tenths / 600) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds) +
         "." + std::to_string(tenths % 10);
}

PlainLog::PlainLog(CellGlyphs& glyphs, std::function<std::int64_t()> playbackMs, Output output)
    : glyphs_(glyphs),
      playbackMs_(std::move(playbackMs)),
      output_(std::move(output)),
      teletype_(glyphs, TeletypeStyle::Plain) {}

void PlainLog::End() {
  output_(teletype_.Finish());
  performing_ = false;
}

void PlainLog::TextWritten(std::string_view bytes, bool kanjiMode) {
  if (performing_) {
    LogPanelText(bytes, kanjiMode);
  } else {
    output_(teletype_.Text(bytes, kanjiMode));
  }
}

void PlainLog::CursorMoved(int x, int y) {
  // Only the messages' lines are open: a panel's text is a line of its own.
  output_(teletype_.CursorMoved(cursorY_, y));
  cursorX_ = x;
  cursorY_ = y;
}

void PlainLog::ScreenCleared() {
  if (beforeFirstClear_) std::exchange(beforeFirstClear_, nullptr)();
  cursorX_ = 1;
  cursorY_ = 1;
  if (performing_) return;
  output_(teletype_.Finish());
  performing_ = true;
  startMs_ = playbackMs_();
}

void PlainLog::ScreenChanged(const TextScreen& /*screen*/, int cursorX, int cursorY) {
  cursorX_ = cursorX;
  cursorY_ = cursorY;
}

void PlainLog::LogPanelText(std::string_view bytes, bool kanjiMode) {
  const PanelText panel = PanelTextAt(cursorX_, cursorY_);
  if (panel == PanelText::None) return;
  if (panel == PanelText::Below) {
    output_(teletype_.Text(bytes, kanjiMode));
    return;
  }
  // The blanks that clear a row or pad a text say nothing.
  const std::string_view shown = WithoutBlanksAround(bytes);
  if (shown.empty()) return;
  std::string words;
  if (kanjiMode) {
    words = ScreenTextUtf8(shown, glyphs_);
  } else {
    for (const char byte : shown) words += glyphs_.Single(static_cast<std::uint8_t>(byte));
  }
  switch (panel) {
    case PanelText::Info: Line("info", words); break;
    case PanelText::Telop: Line("telop", words); break;
    case PanelText::Tempo: Line("tempo", words); break;
    case PanelText::None:
    case PanelText::Below: break;
  }
}

void PlainLog::Line(std::string_view kind, const std::string& words) {
  const std::int64_t atMs = playbackMs_() - startMs_;
  // The information texts of the set-up come before anything plays: said
  // once, as they stand.
  if (kind == "info" && atMs == 0) {
    output_(words + "\n");
    return;
  }
  StampedLine(atMs, kind, words);
}

void PlainLog::Note(std::int64_t atMs, std::string_view kind, const std::string& words) {
  if (performing_) StampedLine(atMs, kind, words);
}

void PlainLog::StampedLine(std::int64_t atMs, std::string_view kind, const std::string& words) {
  std::string line = PlaybackTimeText(atMs) + "  " + std::string(kind);
  line.append(kind.size() < 5 ? 5 - kind.size() : 0, ' ');
  output_(line + "  " + words + "\n");
}

}  // namespace kivro
