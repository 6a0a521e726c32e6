#pragma once
// The MML interpreter: one score line in, every note and rest handed to
// PlaySound in line order.

#include <cstdint>

#include "console/text.h"

namespace kivro {

// Interprets `line` from its first byte (a longer line is cut to its first
// 255 bytes); returns after the last note of the line has finished. Only a..z
// fold to upper case; bytes that are no command are ignored; ";" ends the
// line. Octave, default length and tempo live in ThePlayerState and carry
// over to the next line.
void PlayMmlLine(Text line);

}  // namespace kivro
