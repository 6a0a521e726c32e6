// A small program on the host console for the end-to-end terminal test: a
// line before the screen is taken, then a frame of graphic characters,
// kanji and colours, then it shows each key until ESC (exit 1) or q (exit 0);
// f ends with a fatal error, b rings the bell.

#include <unistd.h>

#include <string>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/virtual_devices.h"
#include "host/terminal/host_console.h"

namespace {

using namespace kivro;

void Graphic(std::string_view bytes) {
  KanjiMode = false;
  WriteText(bytes);
  KanjiMode = true;
}

void DrawScreen() {
  ClearScreen();
  SetTextColor(3);
  Graphic("\x9c" + std::string(10, '\x95') + "\x9d");
  SetCursor(1, 2);
  Graphic("\x96");
  SetTextColor(15);
  WriteText("\x82\xa0\x82\xa2 kana");  // two hiragana, then ASCII at the columns the console gives
  SetTextColor(3);
  SetCursor(12, 2);
  Graphic("\x96");
  SetCursor(1, 3);
  Graphic("\x9e" + std::string(10, '\x95') + "\x9f");
  SetCursor(1, 5);
  SetTextColor(5);
  SetReverse(1);
  WriteText("reverse");
  SetReverse(0);
  SetTextColor(15);
  SetCursor(1, 6);
  WriteText("\x87\x40X");  // a two-column code whose Unicode form is narrow
  SetCursor(1, 7);
  Graphic("\x8a\x8e\x8a\x8eY");
  SetCursor(45, 12);
  WriteText("abcdefghij");
}

void ShowKeys() {
  for (;;) {
    const std::uint8_t key = ReadKey();
    std::string shown = "key: " + std::to_string(key);
    if (key == 0) shown += " " + std::to_string(ReadKey());
    SetCursor(1, 10);
    WriteText(shown + "      ");
    if (key == 27) EndProgram(1);
    if (key == 'q') EndProgram(0);
    if (key == 'b') WriteText("\a");
    if (key == 'f') RaiseFatalError(203, 0x00010002);
  }
}

}  // namespace

int main() {
  HostConsole host;
  SilentSpeaker speaker;
  ConsoleBinding bind(host.Console(), host.Keys(), speaker, host.HostClock());
  const int code = RunProgram(
      [&] {
        host.Start();
        InitConsole();
        WriteText("console demo: press a key");
        WriteLineEnd();
        ReadKey();
        DrawScreen();
        ShowKeys();
      },
      [](std::string_view report) {
        [[maybe_unused]] const ssize_t written = write(1, report.data(), report.size());
      });
  host.Restore();
  return code;
}
