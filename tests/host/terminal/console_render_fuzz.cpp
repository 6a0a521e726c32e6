// libFuzzer target for the console's output path: any bytes written with any
// KanjiMode and cursor moves, rendered frame by frame; a frame rendered
// against itself writes nothing, and the teletype view never fails.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/emulated_console.h"
#include "host/terminal/teletype_writer.h"
#include "host/terminal/terminal_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  kivro::EmulatedConsole console;
  kivro::CellGlyphs glyphs((data[0] & 1) != 0 ? kivro::ScreenKind::WideSafe
                                              : kivro::ScreenKind::Narrow);
  kivro::TerminalRenderer renderer(glyphs, kivro::ColorDepth::Ansi16);
  kivro::TeletypeWriter teletype(glyphs, kivro::TeletypeStyle::Plain);
  renderer.SetTerminalSize(data[0] >> 1, data[1]);
  kivro::TextScreen shown = console.Screen();
  // Chunks of up to 16 bytes; the byte before each chunk picks KanjiMode, a
  // cursor move and a colour.
  for (std::size_t at = 2; at < size;) {
    const std::uint8_t control = data[at++];
    const std::size_t length = std::min<std::size_t>(control & 0x0F, size - at);
    const std::string_view bytes(reinterpret_cast<const char*>(data + at), length);
    at += length;
    if (control & 0x10)
      console.SetCursor(static_cast<std::uint8_t>(length * 5),
                        static_cast<std::uint8_t>(control >> 3));
    console.SetTextColor(control >> 4);
    console.SetVerticalLine(control & 0x20);
    console.WriteText(bytes, (control & 0x40) != 0);
    teletype.Text(bytes, (control & 0x40) != 0);
    renderer.Render(&shown, console.Screen(), console.CursorX(), console.CursorY());
    shown = console.Screen();
    if (!renderer.Render(&shown, console.Screen(), console.CursorX(), console.CursorY()).empty())
      std::abort();
  }
  return 0;
}
