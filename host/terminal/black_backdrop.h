#pragma once
// The PC-9801's black behind the whole window, not only behind the 80x25
// cells the renderer writes: a window larger than the screen would otherwise
// show the terminal's own background (white in many themes) around it.
// Pure.

#include <string>

#include "host/terminal/sgr.h"

namespace kivro {

// Erases the whole window in black: terminals erase in the current
// background colour. What kivro shows outside 80x25 is drawn after it.
std::string BlackBackdrop(ColorDepth depth);

}  // namespace kivro
