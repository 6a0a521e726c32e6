#pragma once
// What a one-column cell shows in a UTF-8 terminal: the PC-9801 character
// ROM's picture of each byte (JIS X 0201 Roman, control pictures, graphic
// characters, half-width katakana). Pure; no byte of this table goes through
// a Shift-JIS decoder.

#include <cstdint>
#include <string_view>

#include "host/terminal/screen_kind.h"

namespace kivro {

// The UTF-8 text of `byte` as one terminal column. On the wide-safe screen
// every ambiguous form is replaced by an ASCII stand-in or a blank, so the
// cell is one column in every terminal. 0x20..0x7E are themselves (0x5C backslash, 0x7E tilde); the
// single-byte kanji 0xF1..0xF7, which Unicode has only in a two-column form,
// are shown by one-column stand-ins (U+00A5 for 0xF1, Y M D h m s after it).
std::string_view SingleByteGlyph(std::uint8_t byte, ScreenKind kind);

// The blocks that cover half the cell or more (0x83..0x87, 0x8B..0x8E: the
// piano's keys among them): on the wide-safe screen a blank in the text
// colour, as the PC-9801 shows a cell mostly lit.
bool FillsCellWhenWideSafe(std::uint8_t byte);

// True for bytes the PC-9801 shows as an empty cell (0x00, 0x20, 0x7F, 0xA0,
// 0xF8..0xFB, 0xFD..0xFF).
bool IsBlankGlyph(std::uint8_t byte);

}  // namespace kivro
