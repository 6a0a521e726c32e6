#pragma once
// The MML interpreter: one score line in, every note and rest handed to
// PlaySound in line order.

#include <cstdint>

#include "console/text.h"

namespace kivro {

// Interprets `line` (at most 255 bytes) from its first byte; returns after the
// last note of the line has finished. Bytes that are no command are ignored;
// ";" ends the line.
void PlayMmlLine(Text line);

}  // namespace kivro
