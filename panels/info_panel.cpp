/*
 * Writes one line of text into an inner row of an info panel, leaving the frame untouched.
 */
#include <string>

#include "console/console.h"
#include "panels/panel_drawing.h"
#include "panels/text_panels.h"

namespace kivro {

void ShowInfoLine(std::uint16_t Row, const Text& line, InfoPanel& panel) {
  panel_drawing::SaveCursor(panel);
  panel.Row = Row;
  if (Row == 0 || Row > panel.Height) return;
  panel.Text = CutText(line);

  panel_drawing::MoveTo(panel.X + 1u, static_cast<std::uint32_t>(panel.Y) + Row);
  WriteText(panel.Text);
  // Blanks overwrite the rest of an older, longer line: 10 bytes in width 40 get 30.
  if (panel.Text.size() < panel.Width) WriteText(std::string(panel.Width - panel.Text.size(), ' '));
  panel_drawing::RestoreCursor(panel);
}

}  // namespace kivro
