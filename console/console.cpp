/*
 * Forwards each console call to whichever devices are currently bound, through one process-wide
 * set of pointers. A ConsoleBinding must exist before any service that reaches a device is called.
 * Clearing and writing check for a user break before they touch the screen, while a delay checks
 * after it returns. Text takes the current KanjiMode along at each call, so switching it affects
 * later writes only.
 */
#include "console/console.h"

#include <cassert>

#include "console/stop_key.h"

namespace kivro {

bool KanjiMode = true;

namespace {
struct {
  EmulatedConsole* console = nullptr;
  Keyboard* keyboard = nullptr;
  Speaker* speaker = nullptr;
  Clock* clock = nullptr;
} bound;

EmulatedConsole& Screen() {
  // Checked for the console only; the keyboard, speaker and clock pointers are dereferenced
  // without an assertion.
  assert(bound.console != nullptr && "no console bound");
  return *bound.console;
}
}  // namespace

ConsoleBinding::ConsoleBinding(EmulatedConsole& console, Keyboard& keyboard, Speaker& speaker,
                               Clock& clock)
    : previous_{bound.console, bound.keyboard, bound.speaker, bound.clock} {
  bound = {&console, &keyboard, &speaker, &clock};
}

// Bindings must end in reverse order of their creation, or an older set of pointers would replace
// a newer one.
ConsoleBinding::~ConsoleBinding() {
  bound = {previous_.console, previous_.keyboard, previous_.speaker, previous_.clock};
}

void InitConsole() { KanjiMode = true; }

void ClearScreen() {
  CheckUserBreak();
  Screen().ClearScreen();
}

void SetCursor(std::uint8_t x, std::uint8_t y) { Screen().SetCursor(x, y); }
std::uint8_t CursorX() { return Screen().CursorX(); }
std::uint8_t CursorY() { return Screen().CursorY(); }
void SetTextColor(std::uint16_t color) { Screen().SetTextColor(color); }
void SetBlink(std::uint16_t on) { Screen().SetBlink(on); }
void SetReverse(std::uint16_t on) { Screen().SetReverse(on); }
void SetUnderline(std::uint16_t on) { Screen().SetUnderline(on); }
void SetVerticalLine(std::uint16_t on) { Screen().SetVerticalLine(on); }

void WriteText(std::string_view text, std::int16_t fieldWidth) {
  CheckUserBreak();
  Screen().WriteText(text, KanjiMode, fieldWidth);
}

// A two-column character cannot be sent through this byte by byte: the console pairs lead and
// trail only within one call.
void WriteText(char byte) { WriteText(std::string_view(&byte, 1)); }

void WriteLineEnd() { WriteText("\r\n"); }

bool KeyAvailable() { return bound.keyboard->KeyAvailable(); }
std::uint8_t ReadKey() { return bound.keyboard->ReadKey(); }
void StartTone(std::uint16_t hz) { bound.speaker->StartTone(hz); }
void StopTone() { bound.speaker->StopTone(); }
void DelayMs(std::uint16_t ms) {
  bound.clock->DelayMs(ms);
  CheckUserBreak();  // a break or a termination cut the wait short
}

EmulatedConsole& ActiveConsole() { return Screen(); }
Speaker& ActiveSpeaker() { return *bound.speaker; }

}  // namespace kivro
