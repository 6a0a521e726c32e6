#pragma once
// The console, keyboard and speaker services of the player: process-wide, as
// the PC-9801's are. Each operation forwards to the devices bound with
// ConsoleBinding; the host binds its terminal, audio device and clock, tests
// bind virtual twins.

#include <cstdint>
#include <string_view>

#include "console/devices.h"
#include "console/emulated_console.h"

namespace kivro {

// While true, a Shift-JIS lead byte and the next byte make one two-column
// character; while false every byte is one column and 0x80..0x9F are graphic
// characters. Callers clear it around graphic characters, then set it again.
extern bool KanjiMode;

// Binds the devices behind the console services for its lifetime and puts
// the previous binding back afterwards.
class ConsoleBinding {
 public:
  ConsoleBinding(EmulatedConsole& console, Keyboard& keyboard, Speaker& speaker, Clock& clock);
  ~ConsoleBinding();
  ConsoleBinding(const ConsoleBinding&) = delete;
  ConsoleBinding& operator=(const ConsoleBinding&) = delete;

 private:
  struct Devices {
    EmulatedConsole* console;
    Keyboard* keyboard;
    Speaker* speaker;
    Clock* clock;
  };
  Devices previous_;
  friend struct ConsoleAccess;
};

// The console's start-up: KanjiMode on; cursor, colour and attributes stay as
// the console had them.
void InitConsole();

void ClearScreen();
void SetCursor(std::uint8_t x, std::uint8_t y);
std::uint8_t CursorX();
std::uint8_t CursorY();
void SetTextColor(std::uint16_t color);
void SetBlink(std::uint16_t on);
void SetReverse(std::uint16_t on);
void SetUnderline(std::uint16_t on);
void SetVerticalLine(std::uint16_t on);

// Writes a string (after width minus its length blanks when `fieldWidth` is
// larger) at the cursor in the current colour and attributes.
void WriteText(std::string_view text, std::int16_t fieldWidth = 0);
void WriteText(char byte);
// Writes a line end: CR LF.
void WriteLineEnd();

bool KeyAvailable();
std::uint8_t ReadKey();
void StartTone(std::uint16_t hz);
void StopTone();
void DelayMs(std::uint16_t ms);

// The bound emulated console (for tests and the host's exit handling).
EmulatedConsole& ActiveConsole();
Speaker& ActiveSpeaker();

}  // namespace kivro
