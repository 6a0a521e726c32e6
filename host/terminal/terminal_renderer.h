#pragma once
// The emulated text screen as terminal output: a pure translation from the
// screen the terminal shows now and the screen it should show to the bytes
// that get it there. Only changed cells are written, each run of them
// starting with a cursor position (CUP), and after every non-ASCII character
// the column is set again (CHA), so a terminal that gives a character another
// width than the PC-9801 cannot shift the cells after it. Output assumes
// autowrap is off. The terminal's cursor is left at the console's cursor.

#include <string>

#include "console/text_screen.h"
#include "host/terminal/cell_glyphs.h"
#include "host/terminal/sgr.h"

namespace kivro {

class TerminalRenderer {
 public:
  TerminalRenderer(CellGlyphs& glyphs, ColorDepth depth) : glyphs_(glyphs), depth_(depth) {}

  // The terminal's size in columns and rows; only the top-left 80x25 (or
  // what of it fits) is drawn.
  void SetTerminalSize(int columns, int rows);

  // Bytes that turn a terminal showing `previous` into one showing `current`
  // with the cursor at column `cursorX`, row `cursorY` (from 1). Without a
  // previous screen (first frame, after a resize) the whole window is erased
  // in black and every visible cell written.
  std::string Render(const TextScreen* previous, const TextScreen& current, int cursorX,
                     int cursorY);

 private:
  void WriteRun(const TextScreen& screen, int row, int first, int last, std::string& out);
  void WriteCell(const Cell& cell, int column, std::string& out);

  CellGlyphs& glyphs_;
  ColorDepth depth_;
  int visibleColumns_ = TextScreen::kColumns;
  int visibleRows_ = TextScreen::kRows;
  std::string currentSgr_;  // what the terminal has been set to in this frame
};

}  // namespace kivro
