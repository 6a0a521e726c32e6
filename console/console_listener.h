#pragma once
// What a renderer hears from the emulated console. Every method has an empty
// default, so a renderer takes only what it needs.

#include <string_view>

#include "console/text_screen.h"

namespace kivro {

class ConsoleListener {
 public:
  virtual ~ConsoleListener() = default;

  // After every operation that changed the screen or the cursor: each write
  // is shown at once. Cursor columns and rows count from 1.
  virtual void ScreenChanged(const TextScreen& /*screen*/, int /*cursorX*/, int /*cursorY*/) {}
  // The bytes of one WriteText call, control bytes included, as given, with the
  // KanjiMode they were written in (the teletype view of the output).
  virtual void TextWritten(std::string_view /*bytes*/, bool /*kanjiMode*/) {}
  // SetCursor moved the cursor to a position inside the window.
  virtual void CursorMoved(int /*x*/, int /*y*/) {}
  // ClearScreen blanked the window.
  virtual void ScreenCleared() {}
  // BEL was written.
  virtual void Bell() {}
};

}  // namespace kivro
