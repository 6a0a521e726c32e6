/*
 * Shows a styled one-line message in a panel of height 1. ShowTelop splits the prefix from the
 * text, applies colour and attributes, writes the row and then returns the console to colour 15
 * with attributes off.
 */
#include <string>

#include "console/console.h"
#include "panels/panel_drawing.h"
#include "panels/telop_prefix.h"
#include "panels/text_panels.h"

namespace kivro {

namespace {
void AllAttributesOff() {
  SetBlink(0);
  SetReverse(0);
  SetUnderline(0);
  SetVerticalLine(0);
}
}  // namespace

void InitTelopPanel(std::uint16_t X, std::uint16_t Y, std::uint16_t Width, std::uint16_t Color,
                    const Text& Title, TelopPanel& panel) {
  DrawPanel(X, Y, Width, 1, Color, Title, panel);
}

void ShowTelop(const Text& telop, TelopPanel& panel) {
  panel_drawing::SaveCursor(panel);
  panel.TextColor = 15;
  // Clears whatever attributes earlier output left on.
  AllAttributesOff();

  const TelopStyle style = ParseTelopPrefix(telop);
  panel.TextColor = style.TextColor;
  panel.Text = CutText(style.Shown);

  // The colour first: setting it switches blinking off.
  SetTextColor(panel.TextColor);
  // Each mask passes zero for off or the flag's own bit for on.
  SetBlink(style.Flags & kTelopBlink);
  SetReverse(style.Flags & kTelopReverse);
  SetUnderline(style.Flags & kTelopUnderline);
  SetVerticalLine(style.Flags & kTelopVerticalLine);

  panel_drawing::MoveTo(panel.X + 1u, panel.Y + 1u);
  WriteText(panel.Text);
  // The padding is written before the attributes are reset, so it carries the message's style
  // across the full width.
  if (panel.Text.size() < panel.Width) WriteText(std::string(panel.Width - panel.Text.size(), ' '));

  SetTextColor(15);
  AllAttributesOff();
  panel_drawing::RestoreCursor(panel);
}

}  // namespace kivro
