#pragma once
// Readable pictures of the emulated text screen for golden-file tests: the
// characters as a terminal shows them (UTF-8), the colour of every cell, its
// attributes, and the cursor.
//
// A snapshot looks like this (rows numbered, every row closed by "|" so that
// trailing blanks show):
//
//   characters
//       ....+....1....+....2 ...
//    1 |╭───── Title ─────╮   ...|
//   colours (console colour per cell, hex)
//    1 |3333333FFFFF33333 ... |
//   attributes (. none, else hex: 1 blink, 2 reverse, 4 underline, 8 vertical line)
//    1 |.................... |
//   cursor 1,9
//
// A two-column character stands in its first cell and takes no room in the
// second, so it lines up in a terminal that draws it two columns wide; one
// whose Unicode form is narrow is followed by a blank.

#include <string>

#include "console/emulated_console.h"
#include "console/text_screen.h"

namespace kivro::test {

// Rows `firstRow`..`lastRow` (1..25) of each plane.
std::string RenderCharacters(const TextScreen& screen, int firstRow = 1,
                             int lastRow = TextScreen::kRows);
std::string RenderColours(const TextScreen& screen, int firstRow = 1,
                          int lastRow = TextScreen::kRows);
std::string RenderAttributes(const TextScreen& screen, int firstRow = 1,
                             int lastRow = TextScreen::kRows);

// The three planes of the whole screen and the cursor position.
std::string RenderSnapshot(const EmulatedConsole& console);

// The characters of columns `first`..`last` of `row` as UTF-8, without the
// row decoration: what a test compares with a text it expects.
std::string RowText(const TextScreen& screen, int row, int first = 1,
                    int last = TextScreen::kColumns);

// The attribute character of one cell: '.' or the hex digit of its bits.
char AttributeCode(const CellAttributes& attributes);

}  // namespace kivro::test
