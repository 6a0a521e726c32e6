/*
 * Checks that a file name keeps its readable text, valid UTF-8 included, while control bytes and
 * malformed bytes become visible escapes.
 */
#include "host/octflip/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kivro::octflip {
namespace {

struct NameCase {
  const char* what;
  std::string name;
  std::string shown;
};

TEST(ShownName, KeepsTextAndEscapesWhatWouldActOnTheTerminal) {
  // A control byte shows as a caret and the byte with bit 0x40 flipped: 0x1B gives ^[ and 0x7F
  // gives ^?. Bytes that are not valid UTF-8 show as \x and two hex digits.
  const NameCase cases[] = {
      {"plain", "song.mml", "song.mml"},
      {"UTF-8 kept", "\xE6\xA1\x9C.mml", "\xE6\xA1\x9C.mml"},
      {"escape sequence", "a\x1B[2Jb", "a^[[2Jb"},
      {"line end and tab", "a\r\n\tb", "a^M^J^Ib"},
      {"delete", "a\x7F", "a^?"},
      {"lone 8-bit CSI",
       "a\x9B"
       "2J",
       "a\\x9B2J"},
      {"C1 control in UTF-8", "a\xC2\x9B", "a\\xC2\\x9B"},
      {"cut-off UTF-8", "a\xE6\xA1", "a\\xE6\\xA1"},
      {"overlong UTF-8", "\xC0\xAF", "\\xC0\\xAF"},
      {"Shift-JIS", "\x8D\xF7.mml", "\\x8D\\xF7.mml"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.what;
}

TEST(ShownName, CannotOpenLineNamesTheInputAndTheReason) {
  EXPECT_EQ(CannotOpenLine("x\n.mml", "No such file or directory"),
            "octflip: cannot open \"x^J.mml\": No such file or directory\n");
}

}  // namespace
}  // namespace kivro::octflip
