#pragma once
// Framed, titled text panels on the console. Every panel operation leaves the
// caller's cursor where it was, switches KanjiMode on again before it returns,
// and draws the frame glyphs (PC-9801 graphic bytes) with KanjiMode off.

#include <cstdint>

#include "console/text.h"

namespace kivro {

// The common head of every panel record. The frame covers columns X to
// X+Width+1 and rows Y to Y+Height+1; inner column k is screen column X+k,
// inner row k screen row Y+k.
struct Panel {
  std::uint16_t X = 0;       // screen column of the frame's left edge, from 1
  std::uint16_t Y = 0;       // screen row of the frame's top edge, from 1
  std::uint16_t Width = 0;   // inner columns
  std::uint16_t Height = 0;  // inner rows
  std::uint16_t Color = 0;   // console colour of the frame
  Text Title;                // at most 255 bytes
  std::uint16_t SavedX = 0;  // the caller's cursor, kept during one operation
  std::uint16_t SavedY = 0;
};

// A panel whose updates are drawn only while Active is true (the keyboard
// and tempo panels).
struct SwitchablePanel : Panel {
  bool Active = false;
};

// Frame glyphs, written with KanjiMode off.
inline constexpr char kFrameTopLeft = '\x9C';
inline constexpr char kFrameHorizontal = '\x95';
inline constexpr char kFrameTopRight = '\x9D';
inline constexpr char kFrameVertical = '\x96';
inline constexpr char kFrameBottomLeft = '\x9E';
inline constexpr char kFrameBottomRight = '\x9F';

// Stores the six values in the head, draws the frame in `Color`, clears the
// inner area with blanks and writes `Title` (cut to 255 bytes) in white,
// centred on the top edge at column X + 1 + floor((Width - length) / 2), the
// spare column of an odd difference on the right; a longer title overhangs
// both sides. Coordinates reach the console modulo 256; a title whose column
// falls left of column 1 is clipped at the screen's edge. Nothing is checked:
// the caller keeps the frame on the screen. Afterwards the colour is 15 and
// KanjiMode is on; the text attributes are neither set nor reset.
void DrawPanel(std::uint16_t X, std::uint16_t Y, std::uint16_t Width, std::uint16_t Height,
               std::uint16_t Color, const Text& Title, Panel& panel);

// Set or clear Active; they draw nothing and leave the cursor alone.
void ActivatePanel(SwitchablePanel& panel);
void DeactivatePanel(SwitchablePanel& panel);

}  // namespace kivro
