/*
 * Turns console writes into a text stream; lineHasText_ carries over from one call to the next, so
 * that Text, CursorMoved and Finish agree on whether a line end is still owed.
 */
#include "host/terminal/teletype_writer.h"

#include <cstdint>

#include "console/text.h"

namespace kivro {

std::string TeletypeWriter::Text(std::string_view bytes, bool kanjiMode) {
  const bool terminal = style_ == TeletypeStyle::Terminal;
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (kanjiMode && IsLeadByte(byte) && i + 1 < bytes.size() &&
        IsTrailByte(static_cast<std::uint8_t>(bytes[i + 1]))) {
      out += glyphs_.Double(byte, static_cast<std::uint8_t>(bytes[++i])).utf8;
      lineHasText_ = true;
      continue;
    }
    switch (byte) {
      case '\a': break;
      case '\r':
        // CR leaves lineHasText_ set: the text is still on the line, so a later row change must
        // end it.
        if (terminal) out += '\r';
        break;
      case '\n':
        out += '\n';
        lineHasText_ = false;
        break;
      case '\b':
        if (terminal) out += '\b';
        break;
      default:
        out += glyphs_.Single(byte);
        lineHasText_ = true;
        break;
    }
  }
  return out;
}

std::string TeletypeWriter::CursorMoved(int fromRow, int toRow) {
  if (fromRow == toRow || !lineHasText_) return {};
  // Clearing the flag keeps a second jump, or Finish, from adding an empty line.
  lineHasText_ = false;
  return LineEnd();
}

std::string TeletypeWriter::Finish() {
  if (!lineHasText_) return {};
  lineHasText_ = false;
  return LineEnd();
}

}  // namespace kivro
