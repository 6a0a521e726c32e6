/*
 * Redraws the tempo row only on a change, with LastTempo as the memory between calls.
 */
#include <string>

#include "console/console.h"
#include "panels/panel_drawing.h"
#include "panels/text_panels.h"

namespace kivro {

void InitTempoPanel(std::uint16_t X, std::uint16_t Y, std::uint16_t Width, std::uint16_t Color,
                    const Text& Title, TempoPanel& panel) {
  panel.LastTempo = 0;
  ActivatePanel(panel);
  DrawPanel(X, Y, Width, 1, Color, Title, panel);
}

void ShowTempo(std::uint16_t Value, TempoPanel& panel) {
  // A tempo of 0 straight after InitTempoPanel equals LastTempo and draws nothing.
  if (Value == panel.LastTempo || !panel.Active) return;
  panel_drawing::SaveCursor(panel);
  panel.LastTempo = Value;

  const std::string digits = std::to_string(Value);
  const std::uint32_t row = panel.Y + 1u;
  panel_drawing::MoveTo(panel.X + 1u, row);
  // Blanks go first: 98 after 120 would otherwise leave one old digit standing.
  WriteText(std::string(panel.Width, ' '));
  panel_drawing::WriteCentred(digits, panel.X, panel.Width, row);
  panel_drawing::RestoreCursor(panel);
}

}  // namespace kivro
