#pragma once
// The interpreter behind PlayMmlLine, with the receiver of its notes passed
// in: PlayMmlLine passes PlaySound, a trace can pass a recorder that forwards.
// Internal to the engine.

#include <cstdint>

#include "console/text.h"

namespace kivro {

// Receives each note and rest: note number (0 for a rest), length number,
// dotted, triplet; returns when the note is over.
using NoteReceiver = void (*)(std::int16_t note, std::int16_t length, bool dotted, bool triplet);

// PlayMmlLine's work, handing every note and rest to `receiver` in line order.
// A line longer than 255 bytes is cut to its first 255.
void InterpretMmlLine(Text line, NoteReceiver receiver);

}  // namespace kivro
