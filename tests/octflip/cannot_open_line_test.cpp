/*
 * Checks the whole message for an input that cannot be opened; a newline in the name becomes ^J.
 */
#include "host/octflip/cannot_open_line.h"

#include <gtest/gtest.h>

namespace kivro::octflip {
namespace {

TEST(CannotOpenLine, NamesTheInputShownSafelyAndTheReason) {
  EXPECT_EQ(CannotOpenLine("x\n.mml", "No such file or directory"),
            "octflip: cannot open \"x^J.mml\": No such file or directory\n");
}

}  // namespace
}  // namespace kivro::octflip
