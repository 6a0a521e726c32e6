/*
 * Builds the escape sequences that show a title and give the old one back, with one flag pairing
 * each push with one pop.
 */
#include "host/terminal/window_title.h"

#include <utility>

#include "host/common/terminal_safe.h"

namespace kivro {
namespace {
constexpr std::string_view kPushTitle = "\x1b[22;0t";
constexpr std::string_view kPopTitle = "\x1b[23;0t";
std::string TitleBytes(std::string_view text) { return "\x1b]2;" + TerminalSafe(text) + "\x1b\\"; }
}  // namespace

std::string WindowTitle::Show(std::string_view text) {
  // Tests and sets the flag at once, so a second Show pushes nothing.
  std::string bytes = std::exchange(pushed_, true) ? "" : std::string(kPushTitle);
  return bytes + TitleBytes(text);
}

std::string WindowTitle::GiveBack() {
  if (!std::exchange(pushed_, false)) return {};
  return TitleBytes("") + std::string(kPopTitle);
}

}  // namespace kivro
