#pragma once
// The two readers of the MML interpreter: what follows a note, rest or "L"
// letter, and the digits after "T". Internal to the engine.

#include <cstdint>
#include <string_view>

namespace kivro {

// Reads the note suffix at the start of `text`: digits form the length (one
// number even with marks between them, wrapping modulo 65536 and read as
// signed 16-bit), "#" or "+" sets accidental +1 and "-" sets -1 (the last one
// wins), "." sets dotted, "~" sets triplet. All five outputs start at 0/false.
// Reading stops at the first other byte; `consumed` is the number of bytes
// before the byte where it stopped, or the text's length minus one when every
// byte was accepted (0 for an empty text).
void ParseNoteSuffix(std::string_view text, std::int16_t& accidental, std::int16_t& length,
                     bool& dotted, bool& triplet, std::uint8_t& consumed);

// Reads the decimal digits at the start of `text` into `tempo` (16-bit,
// wrapping); a value of 0 (no digits, or only zeros) puts the former tempo
// back. `consumed` counts as for ParseNoteSuffix.
void ParseTempoValue(std::string_view text, std::uint16_t& tempo, std::uint8_t& consumed);

}  // namespace kivro
