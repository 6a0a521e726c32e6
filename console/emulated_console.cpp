/*
 * Turns a byte stream into cells of a text screen, tracking the cursor and the current attributes.
 * WriteText splits its bytes into control codes, single cells and double cells; the Put methods
 * store them and advance the cursor, which wraps and scrolls as needed. The listener is optional
 * and gets the specific event first, then the changed screen once the operation is complete.
 */
#include "console/emulated_console.h"

#include <string>

#include "console/text.h"

namespace kivro {
namespace {
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
}  // namespace

EmulatedConsole::EmulatedConsole() { screen_.Fill(attributes_); }

void EmulatedConsole::ClearScreen() {
  screen_.Fill(attributes_);
  cursorX_ = 1;
  cursorY_ = 1;
  if (listener_) listener_->ScreenCleared();
  NotifyChanged();
}

void EmulatedConsole::SetCursor(std::uint8_t x, std::uint8_t y) {
  // A position outside the window is ignored: the cursor stays and the listener hears nothing.
  if (!TextScreen::Contains(x, y)) return;
  cursorX_ = x;
  cursorY_ = y;
  if (listener_) listener_->CursorMoved(x, y);
  NotifyChanged();
}

void EmulatedConsole::SetTextColor(std::uint16_t color) {
  // Only the low four bits count, so 19 gives colour 3. Setting a colour also ends blinking, so
  // blink has to be set after it.
  attributes_.color = static_cast<std::uint8_t>(color & 0x0F);
  attributes_.blink = false;
}

void EmulatedConsole::WriteText(std::string_view bytes, bool kanjiMode, std::int16_t fieldWidth) {
  // Declared outside the branch because `bytes` may view it until the end of the call. "7" in a
  // field of 3 becomes two blanks and "7"; longer text is not cut.
  std::string padded;
  if (fieldWidth > 0 && static_cast<std::size_t>(fieldWidth) > bytes.size()) {
    padded.assign(static_cast<std::size_t>(fieldWidth) - bytes.size(), ' ');
    padded.append(bytes);
    bytes = padded;
  }
  if (bytes.empty()) return;
  if (listener_) listener_->TextWritten(bytes, kanjiMode);

  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    // A lead byte that ends the call or lacks a valid trail byte falls through and takes one
    // column.
    if (kanjiMode && IsLeadByte(byte) && i + 1 < bytes.size() &&
        IsTrailByte(static_cast<std::uint8_t>(bytes[i + 1]))) {
      PutDouble(byte, static_cast<std::uint8_t>(bytes[++i]));
      continue;
    }
    switch (byte) {
      case kCarriageReturn: cursorX_ = 1; break;
      // Moves down only; the column stays until a carriage return.
      case kLineFeed: LineFeed(); break;
      case kBell:
        if (listener_) listener_->Bell();
        break;
      case kBackspace:
        // Moves without erasing and stops at column 1.
        if (cursorX_ > 1) --cursorX_;
        break;
      default: PutSingle(byte); break;
    }
  }
  NotifyChanged();
}

// Writing over one half of a two-column character blanks its other half.
void EmulatedConsole::BreakWideCharacterAt(int column, int row) {
  Cell& cell = screen_.At(column, row);
  if (cell.kind == CellKind::DoubleLead && column < TextScreen::kColumns) {
    Cell& right = screen_.At(column + 1, row);
    right = Cell{.attributes = right.attributes};
  } else if (cell.kind == CellKind::DoubleTrail && column > 1) {
    Cell& left = screen_.At(column - 1, row);
    left = Cell{.attributes = left.attributes};
  }
}

void EmulatedConsole::PutSingle(std::uint8_t byte) {
  BreakWideCharacterAt(cursorX_, cursorY_);
  screen_.At(cursorX_, cursorY_) = Cell{.byte = byte, .attributes = attributes_};
  Advance();
}

void EmulatedConsole::PutDouble(std::uint8_t lead, std::uint8_t trail) {
  // A pair cannot straddle two rows, so at the last column it starts on the next one and leaves
  // that last cell as it was.
  if (cursorX_ == TextScreen::kColumns) {
    cursorX_ = 1;
    LineFeed();
  }
  BreakWideCharacterAt(cursorX_, cursorY_);
  // The new pair may cover the right half of one old character and the left half of another, so
  // both cells are checked before either is overwritten.
  BreakWideCharacterAt(cursorX_ + 1, cursorY_);
  screen_.At(cursorX_, cursorY_) =
      Cell{.byte = lead, .trail = trail, .kind = CellKind::DoubleLead, .attributes = attributes_};
  screen_.At(cursorX_ + 1, cursorY_) =
      Cell{.byte = 0x20, .kind = CellKind::DoubleTrail, .attributes = attributes_};
  Advance();
  Advance();
}

void EmulatedConsole::Advance() {
  // Wraps as soon as the last column is filled, so writing the bottom right cell scrolls at once.
  if (++cursorX_ > TextScreen::kColumns) {
    cursorX_ = 1;
    LineFeed();
  }
}

void EmulatedConsole::LineFeed() {
  if (cursorY_ < TextScreen::kRows) {
    ++cursorY_;
  } else {
    // The cursor stays on the bottom row while the text moves up.
    screen_.ScrollUp(attributes_);
  }
}

void EmulatedConsole::NotifyChanged() {
  if (listener_) listener_->ScreenChanged(screen_, cursorX_, cursorY_);
}

}  // namespace kivro
