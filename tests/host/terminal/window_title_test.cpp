// The terminal's title while the program says something there: the user's
// title pushed once before the first, put back at the end, nothing written
// when nothing was said, no control byte of the text reaching the terminal.

#include "host/terminal/window_title.h"

#include <gtest/gtest.h>

#include <string>

namespace kivro {
namespace {

TEST(WindowTitle, TheUsersTitleIsPushedOnceAndPutBackAtTheEnd) {
  WindowTitle title;
  EXPECT_EQ(title.Show("kivro: no sound since 0:03.4 (the sound device was suspended)"),
            "\x1b[22;0t\x1b]2;kivro: no sound since 0:03.4 (the sound device was suspended)\x1b\\");
  EXPECT_EQ(title.Show("kivro: sound back at 0:17.3"), "\x1b]2;kivro: sound back at 0:17.3\x1b\\");
  // An empty title first: a terminal without the stack keeps no stale word.
  EXPECT_EQ(title.GiveBack(), "\x1b]2;\x1b\\\x1b[23;0t");
  EXPECT_EQ(title.GiveBack(), "");
}

TEST(WindowTitle, NothingShownNothingPutBack) {
  WindowTitle title;
  EXPECT_EQ(title.GiveBack(), "");
}

TEST(WindowTitle, ControlBytesOfTheTextAreMadeVisible) {
  WindowTitle title;
  const std::string bytes = title.Show("a\x1b]52;c;eA==\x07\xc2\x9c z");
  const std::string inside = bytes.substr(bytes.find("\x1b]2;") + 4);
  ASSERT_EQ(inside.substr(inside.size() - 2), "\x1b\\");
  for (const char c : inside.substr(0, inside.size() - 2)) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << bytes;
  }
  EXPECT_EQ(inside.find("\xc2\x9c"), std::string::npos);
}

}  // namespace
}  // namespace kivro
