#pragma once
// The console's output as a log of the performance that a person or a screen
// reader can follow, for standard output without a terminal. Until the
// screen is set up (the first ClearScreen) the text goes out as plain lines:
// the loading and too-long messages, or whatever message ends the program
// before. From then on only what the player's panels say, one line each:
// the information texts, then each telop shown and each tempo change
// stamped with its playback time ("0:01.0  telop  ..."), and what the
// console writes below the panels (a break's ^C) as it stands; frames,
// titles and keys are left out. The lines are read from where each write
// lands on the player's screen layout. Pure: the lines go to `output`.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/console_listener.h"
#include "host/terminal/cell_glyphs.h"
#include "host/terminal/teletype_writer.h"

namespace kivro {

// "M:SS.t" for `ms` milliseconds, the tenths cut off: 61250 is "1:01.2".
std::string PlaybackTimeText(std::int64_t ms);

class PlainLog : public ConsoleListener {
 public:
  using Output = std::function<void(std::string_view)>;

  // `playbackMs` is the time the program has waited so far (the DelayMs
  // total): the time of the score, the same with or without sound. Times
  // count from the first ClearScreen.
  PlainLog(CellGlyphs& glyphs, std::function<std::int64_t()> playbackMs, Output output);

  // Runs once, before the first ClearScreen.
  void SetBeforeFirstClear(std::function<void()> before) { beforeFirstClear_ = std::move(before); }
  // The end of the output: ends an open line; later text goes out as plain
  // lines again.
  void End();
  // A line of `kind` about the playback time `atMs`, while the score plays.
  void Note(std::int64_t atMs, std::string_view kind, const std::string& words);

  // ConsoleListener
  void TextWritten(std::string_view bytes, bool kanjiMode) override;
  void CursorMoved(int x, int y) override;
  void ScreenCleared() override;
  void ScreenChanged(const TextScreen& screen, int cursorX, int cursorY) override;

 private:
  void LogPanelText(std::string_view bytes, bool kanjiMode);
  void Line(std::string_view kind, const std::string& words);
  void StampedLine(std::int64_t atMs, std::string_view kind, const std::string& words);

  CellGlyphs& glyphs_;
  std::function<std::int64_t()> playbackMs_;
  Output output_;
  TeletypeWriter teletype_;
  std::function<void()> beforeFirstClear_;
  bool performing_ = false;
  std::int64_t startMs_ = 0;
  int cursorX_ = 1;
  int cursorY_ = 1;
};

}  // namespace kivro
