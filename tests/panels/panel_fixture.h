#pragma once
// A virtual console bound to the console services for one test, with a
// listener that counts the writes reaching it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/virtual_devices.h"
#include "tests/panels/case_name.h"
#include "tests/support/run_wide_guard.h"

namespace kivro::test {

struct WriteRecord {
  std::string bytes;
  bool kanjiMode;
};

class WriteRecorder : public ConsoleListener {
 public:
  void TextWritten(std::string_view bytes, bool kanjiMode) override {
    writes.push_back({std::string(bytes), kanjiMode});
  }
  std::vector<WriteRecord> writes;
};

class PanelTest : public ::testing::Test {
 protected:
  PanelTest() {
    InitConsole();
    console.SetListener(&recorder);
  }

  RunWideGuard guard;  // first: made before the binding below, gone after it
  const Cell& At(int column, int row) const { return console.Screen().At(column, row); }
  const TextScreen& Screen() const { return console.Screen(); }

  EmulatedConsole console;
  WriteRecorder recorder;
  ScriptedKeyboard keyboard;
  VirtualClock clock;
  SilentSpeaker speaker;
  ConsoleBinding binding{console, keyboard, speaker, clock};
};

}  // namespace kivro::test
