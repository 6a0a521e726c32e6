#pragma once
// The PC-9801 console on an emulated text screen: cursor, colour, the four
// text attributes and the output rules of WriteText. Pure: it knows nothing of
// the host and tells a listener what changed.

#include <cstdint>
#include <string_view>

#include "console/console_listener.h"
#include "console/text_screen.h"

namespace kivro {

class EmulatedConsole {
 public:
  EmulatedConsole();

  void SetListener(ConsoleListener* listener) { listener_ = listener; }

  // Every cell becomes a blank in the current colour and attributes; the
  // cursor goes to column 1, row 1.
  void ClearScreen();
  // Moves the cursor; a position outside the 80x25 window is ignored.
  void SetCursor(std::uint8_t x, std::uint8_t y);
  std::uint8_t CursorX() const { return static_cast<std::uint8_t>(cursorX_); }
  std::uint8_t CursorY() const { return static_cast<std::uint8_t>(cursorY_); }

  // Colour 0..15 of later output (bit 3 is kept but not shown); also switches
  // blinking off.
  void SetTextColor(std::uint16_t color);
  void SetBlink(std::uint16_t on) { attributes_.blink = on != 0; }
  void SetReverse(std::uint16_t on) { attributes_.reverse = on != 0; }
  void SetUnderline(std::uint16_t on) { attributes_.underline = on != 0; }
  void SetVerticalLine(std::uint16_t on) { attributes_.verticalLine = on != 0; }
  const CellAttributes& Attributes() const { return attributes_; }

  // Writes bytes at the cursor: past column 80 output goes on at column 1 of
  // the next row, CR goes to column 1, LF one row down, below row 25 the
  // screen scrolls up; BEL rings, BS moves one column left, other bytes below
  // 0x20 show as characters. With `kanjiMode` a lead byte and a following
  // trail byte make one two-column character (moved to the next row first when
  // only one column is left); without it every byte is one column, so
  // 0x80..0x9F show as graphic characters. A lead byte with no trail byte
  // after it in the same write is shown as a one-column character.
  // A field width above the length puts width minus length blanks first.
  void WriteText(std::string_view bytes, bool kanjiMode, std::int16_t fieldWidth = 0);

  const TextScreen& Screen() const { return screen_; }

 private:
  void PutSingle(std::uint8_t byte);
  void PutDouble(std::uint8_t lead, std::uint8_t trail);
  void BreakWideCharacterAt(int column, int row);
  void Advance();
  void LineFeed();
  void NotifyChanged();

  TextScreen screen_;
  int cursorX_ = 1;
  int cursorY_ = 1;
  CellAttributes attributes_;
  ConsoleListener* listener_ = nullptr;
};

}  // namespace kivro
