#include "panels/keyboard_panel.h"

#include <array>
#include <string>

#include "console/console.h"
#include "panels/panel_drawing.h"

namespace kivro {

using panel_drawing::MoveTo;

namespace {
constexpr int kOctaves = 8;
constexpr std::string_view kUpperPattern = "\x8A\x8A\x8E\x8A\x8A\x8A\x8E";  // C D E F G A B
constexpr std::string_view kLowerPattern = "\x8E\x8E\x8E\x8E\x8E\x8E\x8E";

struct KeyPlace {
  std::uint16_t column;  // within the octave, 1..7
  std::uint16_t row;     // inner row: 1 black keys, 2 white keys
};

// By semitone from C: black keys stand over the white key to their left.
constexpr std::array<KeyPlace, 12> kKeyPlaces{{
    {1, 2},
    {1, 1},
    {2, 2},
    {2, 1},
    {3, 2},
    {4, 2},
    {4, 1},
    {5, 2},
    {5, 1},
    {6, 2},
    {6, 1},
    {7, 2},
}};

constexpr bool IsKeyNote(std::int16_t note) { return note >= 1 && note <= 96; }

std::string Repeated(std::string_view pattern) {
  std::string row;
  for (int k = 0; k < kOctaves; ++k) row.append(pattern);
  return row;
}

std::string OctaveLabels() {
  std::string row;
  for (int k = 1; k <= kOctaves; ++k) {
    row += 'C';
    row += static_cast<char>('0' + k);
    row += "     ";
  }
  return row;
}
}  // namespace

void DrawKeyboardPanel(std::uint16_t X, std::uint16_t Y, std::uint16_t Color,
                       std::uint16_t KeyColor, const Text& Title, KeyboardPanel& panel) {
  ActivatePanel(panel);
  panel.KeyColor = KeyColor;
  panel.LastNote = 0;
  DrawPanel(X, Y, kKeyboardWidth, kKeyboardHeight, Color, Title, panel);

  KanjiMode = false;
  MoveTo(X + 1u, Y + 1u);
  SetTextColor(15);
  WriteText(Repeated(kUpperPattern));
  MoveTo(X + 1u, Y + 2u);
  WriteText(Repeated(kLowerPattern));
  MoveTo(X + 1u, Y + 3u);
  WriteText(OctaveLabels());
  KanjiMode = true;
  panel_drawing::RestoreCursor(panel);
}

void PressKey(std::int16_t Note, KeyboardPanel& panel) {
  panel.LastNote = Note;
  if (!IsKeyNote(Note) || !panel.Active) return;
  panel_drawing::SaveCursor(panel);

  const int b = Note - 1;
  const KeyPlace place = kKeyPlaces[static_cast<std::size_t>(b % 12)];
  panel.KeyRow = place.row;
  panel.KeyColumn = static_cast<std::uint16_t>(7 * (b / 12) + place.column);

  KanjiMode = false;
  MoveTo(static_cast<std::uint32_t>(panel.X) + panel.KeyColumn,
         static_cast<std::uint32_t>(panel.Y) + panel.KeyRow);
  SetTextColor(panel.KeyColor);
  WriteText(kKeyGlyph);
  SetTextColor(15);
  KanjiMode = true;
  panel_drawing::RestoreCursor(panel);
}

void ReleaseKey(KeyboardPanel& panel) {
  // KeyRow is still 0 when no key was ever lit on this panel: then there is
  // nothing to restore, and the frame corner at (X, Y) stays intact.
  if (!IsKeyNote(panel.LastNote) || !panel.Active || panel.KeyRow == 0) return;
  panel_drawing::SaveCursor(panel);

  KanjiMode = false;
  MoveTo(static_cast<std::uint32_t>(panel.X) + panel.KeyColumn,
         static_cast<std::uint32_t>(panel.Y) + panel.KeyRow);
  SetTextColor(15);
  WriteText(panel.KeyRow == 1 ? kKeyWithBlackRight : kKeyGlyph);
  KanjiMode = true;
  panel_drawing::RestoreCursor(panel);
}

}  // namespace kivro
