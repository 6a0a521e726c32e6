/*
 * Turns cell attributes into one escape sequence; the colour number from AnsiColor feeds both
 * depths, as three bits or as a palette digit.
 */
#include "host/terminal/sgr.h"

#include <string_view>

namespace kivro {

ColorDepth ColorDepthFor(const char* colorterm) {
  if (colorterm == nullptr) return ColorDepth::Ansi16;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit" ? ColorDepth::TrueColor : ColorDepth::Ansi16;
}

int AnsiColor(int consoleColor) {
  const int c = consoleColor & 7;
  // Swaps bits 0 and 2 and keeps bit 1: blue 1 becomes 4, red 4 becomes 1, and 5 stays 5.
  return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
}

std::string SgrFor(const CellAttributes& attributes, ColorDepth depth) {
  std::string sgr = "\x1b[0";
  if (attributes.blink) sgr += ";5";
  if (attributes.underline) sgr += ";4";
  if (attributes.reverse) sgr += ";7";
  const int ansi = AnsiColor(attributes.color);
  if (depth == ColorDepth::TrueColor) {
    auto level = [](int bit) { return bit ? "255" : "0"; };
    sgr += ";38;2;";
    sgr += level(ansi & 1);
    sgr += ';';
    sgr += level(ansi & 2);
    sgr += ';';
    sgr += level(ansi & 4);
    sgr += ";48;2;0;0;0m";
  } else {
    // Black stays 30, since 90 would be a grey.
    sgr += ansi == 0 ? ";30" : ";9" + std::to_string(ansi);
    sgr += ";40m";
  }
  return sgr;
}

}  // namespace kivro
