#pragma once
// The console's output as a line-by-line UTF-8 stream: the text of each
// WriteText where the terminal's cursor happens to be, for the time before
// the console takes the whole screen, and for the messages of the plain log
// on standard output when there is no terminal. Pure.

#include <string>
#include <string_view>

#include "host/terminal/cell_glyphs.h"

namespace kivro {

// Terminal: CR and LF and BS go out as they are (the terminal does no output
// processing). Plain: a line ends with LF alone; CR, BS and every escape
// sequence are left out, so the output is a plain text file.
enum class TeletypeStyle { Terminal, Plain };

class TeletypeWriter {
 public:
  TeletypeWriter(CellGlyphs& glyphs, TeletypeStyle style) : glyphs_(glyphs), style_(style) {}

  // The UTF-8 for the bytes of one WriteText, split into characters by the
  // console's rules (a lead and a trail byte in the same write are one
  // character while `kanjiMode`). BEL is left out: the bell is rung apart.
  std::string Text(std::string_view bytes, bool kanjiMode);
  // The cursor jumped from row `fromRow` to `toRow`: a new line starts when
  // the row changes and the current line holds text.
  std::string CursorMoved(int fromRow, int toRow);
  // A line end when the last line holds text (at the end of the output).
  std::string Finish();

 private:
  std::string LineEnd() const { return style_ == TeletypeStyle::Terminal ? "\r\n" : "\n"; }

  CellGlyphs& glyphs_;
  TeletypeStyle style_;
  bool lineHasText_ = false;
};

}  // namespace kivro
