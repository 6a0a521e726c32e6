/*
 * Resets attributes, selects 24-bit or palette black, then erases, in that order.
 */
#include "host/terminal/black_backdrop.h"

namespace kivro {

std::string BlackBackdrop(ColorDepth depth) {
  return depth == ColorDepth::TrueColor ? "\x1b[0;48;2;0;0;0m\x1b[2J" : "\x1b[0;40m\x1b[2J";
}

}  // namespace kivro
