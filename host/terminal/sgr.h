#pragma once
// Select Graphic Rendition sequences for the console's colours and attributes.

#include <string>

#include "console/text_screen.h"

namespace kivro {

// Ansi16: SGR 91..97 for the lit colours (xterm's full-intensity palette
// entries match the digital PC-9801 colours best) and 30 for black.
// TrueColor: 38;2;R;G;B with each component 0 or 255.
enum class ColorDepth { Ansi16, TrueColor };

// TrueColor when COLORTERM (given, may be null) says "truecolor" or "24bit".
ColorDepth ColorDepthFor(const char* colorterm);

// The console colour (0..15, bit 0 blue, bit 1 green, bit 2 red, bit 3
// ignored) as an ANSI colour number 0..7 (bit 0 red, bit 1 green, bit 2 blue).
int AnsiColor(int consoleColor);

// One SGR sequence that resets everything, then sets the cell's look: the
// foreground colour, always a black background (the PC-9801 text plane has
// none, behind it is black), blink 5, underline 4, reverse 7. The vertical
// line has no SGR; the renderer draws it.
std::string SgrFor(const CellAttributes& attributes, ColorDepth depth);

}  // namespace kivro
