/*
 * Draws a panel's frame, blank interior and title, and switches panels active or inactive.
 * DrawPanel fills the record first, since the cursor is saved in it and the title is read back
 * from it.
 */
#include "panels/panel.h"

#include <string>

#include "console/console.h"
#include "panels/panel_drawing.h"

namespace kivro {

using panel_drawing::MoveTo;

namespace {
// One frame row: `left`, `fill` repeated `width` times, `right`.
std::string FrameRow(char left, char fill, std::uint16_t width, char right) {
  // Width 3 gives five bytes: two edges around three fills.
  std::string row(static_cast<std::size_t>(width) + 2, fill);
  row.front() = left;
  row.back() = right;
  return row;
}
}  // namespace

void DrawPanel(std::uint16_t X, std::uint16_t Y, std::uint16_t Width, std::uint16_t Height,
               std::uint16_t Color, const Text& Title, Panel& panel) {
  panel.X = X;
  panel.Y = Y;
  panel.Width = Width;
  panel.Height = Height;
  panel.Color = Color;
  panel.Title = CutText(Title);
  panel_drawing::SaveCursor(panel);

  KanjiMode = false;
  MoveTo(X, Y);
  SetTextColor(Color);
  WriteText(FrameRow(kFrameTopLeft, kFrameHorizontal, Width, kFrameTopRight));
  const std::string innerRow = FrameRow(kFrameVertical, ' ', Width, kFrameVertical);
  // A 32-bit counter ends even at Height 65535, where a 16-bit one would wrap to 0 and loop on.
  for (std::uint32_t k = 1; k <= Height; ++k) {
    MoveTo(X, Y + k);
    WriteText(innerRow);
  }
  MoveTo(X, static_cast<std::uint32_t>(Y) + Height + 1);
  WriteText(FrameRow(kFrameBottomLeft, kFrameHorizontal, Width, kFrameBottomRight));

  SetTextColor(15);
  KanjiMode = true;
  // The title comes after the frame because it overwrites part of the top edge, and with KanjiMode
  // on so that clipping recognises two-byte characters.
  panel_drawing::WriteCentred(panel.Title, X, Width, Y);
  panel_drawing::RestoreCursor(panel);
}

void ActivatePanel(SwitchablePanel& panel) { panel.Active = true; }

void DeactivatePanel(SwitchablePanel& panel) { panel.Active = false; }

}  // namespace kivro
