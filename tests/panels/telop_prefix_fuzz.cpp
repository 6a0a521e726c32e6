// libFuzzer target: any telop text, parsed and shown on a virtual console.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/virtual_devices.h"
#include "panels/telop_prefix.h"
#include "panels/text_panels.h"

namespace {
// Aborting makes libFuzzer report the input and, unlike assert, does not depend on NDEBUG.
void Require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kivro::TelopStyle style = kivro::ParseTelopPrefix(text);
  // Valid digits give 0 to 7; 15 is the default when the digit is absent or invalid.
  Require(style.TextColor <= 7 || style.TextColor == 15);
  Require(style.Flags <= 15);
  Require(text.ends_with(style.Shown));
  if (!text.empty() && text.front() == '$') {
    // A leading dollar sign takes up to three bytes, valid or not: "$6" leaves nothing and "$70Hi"
    // leaves two bytes.
    Require(style.Shown.size() == (size > 3 ? size - 3 : 0));
  } else {
    Require(style.Shown.size() == size && style.TextColor == 15 && style.Flags == 0);
  }

  kivro::EmulatedConsole console;
  kivro::ScriptedKeyboard keyboard;
  kivro::VirtualClock clock;
  kivro::SilentSpeaker speaker;
  // Declared after the devices it refers to, so it is destroyed before them.
  const kivro::ConsoleBinding binding(console, keyboard, speaker, clock);
  kivro::InitConsole();
  kivro::TelopPanel panel;
  kivro::InitTelopPanel(1, 6, 38, 3, "Telop", panel);
  kivro::SetCursor(1, 9);
  kivro::ShowTelop(kivro::CutText(text), panel);
  // Whatever the text, the cursor must return to where it was parked and the attributes to their
  // defaults.
  Require(console.CursorX() == 1 && console.CursorY() == 9);
  Require(console.Attributes() == kivro::CellAttributes{});
  return 0;
}
