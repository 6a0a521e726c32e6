/*
 * Runs a table of byte strings through TerminalSafe and compares the visible form: valid UTF-8
 * text passes unchanged, ASCII control bytes turn into caret notation, and C1 controls and
 * malformed bytes into \x escapes, one per byte.
 */
#include "host/common/terminal_safe.h"

#include <gtest/gtest.h>

#include <string>

namespace kivro {
namespace {

struct EscapeCase {
  const char* what;
  std::string text;
  std::string shown;
};

TEST(TerminalSafe, KeepsTextAndShowsWhatWouldActOnTheTerminal) {
  // The caret letter is the byte with bit 0x40 flipped: 0x1b gives [ and 0x7f gives ?. Literals
  // are split after \x9b because the hex escape would otherwise take in the digit 2.
  const EscapeCase cases[] = {
      {"plain", "song 1.mml", "song 1.mml"},
      {"Japanese kept", "曲.mml", "曲.mml"},
      {"four bytes kept", "\xf0\x9f\x8e\xb5", "\xf0\x9f\x8e\xb5"},
      {"no-break space kept", "\xc2\xa0", "\xc2\xa0"},
      {"escape sequence", "a\x1b[2Jb", "a^[[2Jb"},
      {"clipboard write", "\x1b]52;c;eA==\x07", "^[]52;c;eA==^G"},
      {"line ends and tab", "a\r\n\tb", "a^M^J^Ib"},
      {"nul and delete", std::string("\0\x7f", 2), "^@^?"},
      {"lone 8-bit CSI",
       "a\x9b"
       "2J",
       "a\\x9b2J"},
      {"C1 control in UTF-8",
       "\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"cut sequence", "a\xe6\x9b", "a\\xe6\\x9b"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"overlong", "\xc0\xaf", "\\xc0\\xaf"},
      {"Shift-JIS", "\x8d\xf7.mml", "\\x8d\\xf7.mml"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(TerminalSafe(c.text), c.shown) << c.what;
}

}  // namespace
}  // namespace kivro
