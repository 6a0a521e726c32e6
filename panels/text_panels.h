#pragma once
// The one-line panels: the telop (lyrics and captions, with the "$" colour
// and attribute prefix), the centred tempo display and the information box.

#include <cstdint>

#include "panels/panel.h"

namespace kivro {

// `Text` is the record's own field name; the type is spelled kivro::Text
// beside it, as inside the record the field hides the type.
struct TelopPanel : Panel {
  std::uint16_t TextColor = 15;  // console colour of the telop shown
  kivro::Text Text;              // the telop shown, without its prefix
};

struct TempoPanel : SwitchablePanel {
  std::uint16_t LastTempo = 0;  // the value last shown; 0 after InitTempoPanel
};

struct InfoPanel : Panel {
  std::uint16_t Row = 0;  // the row of the latest ShowInfoLine
  kivro::Text Text;       // the text it wrote last
};

// Draws the telop panel with height 1 and an empty row.
void InitTelopPanel(std::uint16_t X, std::uint16_t Y, std::uint16_t Width, std::uint16_t Color,
                    const Text& Title, TelopPanel& panel);

// Shows `telop` (with its optional "$" prefix, see panels/telop_prefix.h) on
// the telop row in the prefix's colour and attributes, padded with blanks to
// Width and not clipped. Afterwards the colour is 15 and every attribute is
// off; KanjiMode is left as it is.
void ShowTelop(const Text& telop, TelopPanel& panel);

// LastTempo := 0, activates the panel and draws it with height 1.
void InitTempoPanel(std::uint16_t X, std::uint16_t Y, std::uint16_t Width, std::uint16_t Color,
                    const Text& Title, TempoPanel& panel);

// Shows `Value` in decimal, centred as DrawPanel centres a title, after
// clearing the row, when the panel is active and the value differs from
// LastTempo; in the console's current colour and attributes.
void ShowTempo(std::uint16_t Value, TempoPanel& panel);

// Records `Row`; then writes `line` at the start of inner row `Row`
// (1..Height, others ignored), padded with blanks to Width and not clipped,
// in the console's current colour, attributes and KanjiMode.
void ShowInfoLine(std::uint16_t Row, const Text& line, InfoPanel& panel);

}  // namespace kivro
