#pragma once
// The keyboard indicator: eight octaves of keys (note numbers 1..96) with the
// labels C1..C8; the key of the sounding note is lit in KeyColor.

#include <cstdint>

#include "panels/panel.h"

namespace kivro {

struct KeyboardPanel : SwitchablePanel {
  std::int16_t LastNote = 0;    // the note of the latest PressKey, drawn or not
  std::uint16_t KeyColor = 0;   // console colour of a lit key
  std::uint16_t KeyColumn = 0;  // inner column 1..56 of the key last lit
  std::uint16_t KeyRow = 0;     // inner row 1 (black keys) or 2 (white keys)
};

inline constexpr std::uint16_t kKeyboardWidth = 56;
inline constexpr std::uint16_t kKeyboardHeight = 3;
inline constexpr char kKeyWithBlackRight = '\x8A';  // upper-row glyph of C, D, F, G, A
inline constexpr char kKeyGlyph = '\x8E';           // every other key, and a lit one

// Activates the panel and draws it (Width 56, Height 3) with every key unlit.
void DrawKeyboardPanel(std::uint16_t X, std::uint16_t Y, std::uint16_t Color,
                       std::uint16_t KeyColor, const Text& Title, KeyboardPanel& panel);

// Records `Note` in LastNote, then lights its key when it is 1..96 and the
// panel is active; any other value draws nothing.
void PressKey(std::int16_t Note, KeyboardPanel& panel);

// Draws the key of the latest PressKey unlit again (nothing when LastNote is
// outside 1..96, the panel is inactive or no key has been lit on it yet).
void ReleaseKey(KeyboardPanel& panel);

}  // namespace kivro
