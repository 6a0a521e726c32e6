/*
 * Each row pairs raw input bytes with the exact bytes expected back. Together the rows fix the
 * rules: < and > change places up to the first semicolon of a line, and CR, LF or CR LF each end a
 * line and come out as CR LF. A 0x1A byte ends the text, and a last line without an end is given
 * one.
 */
#pragma once
// Inputs and the output octflip makes of them, shared by the tests of the
// exchange itself and of the built program.

#include <ostream>
#include <string>
#include <vector>

namespace kivro::octflip::testing {

struct FlipCase {
  // Also serves as the test's name in Google Test, so it must be unique and hold only letters,
  // digits and underscores.
  std::string name;
  std::string input;
  std::string output;
  friend void PrintTo(const FlipCase& row, std::ostream* out) { *out << row.name; }
};

inline std::vector<FlipCase> FlipCases() {
  using namespace std::string_literals;
  std::string highBytes;
  // The counter is an int because an 8-bit one could never exceed 0xFF and the loop would not end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) highBytes += static_cast<char>(byte);
  return {
      {"ExampleLine", "a<b>c;d<e>f\r\n", "a>b<c;d<e>f\r\n"},
      {"NoCommentExchangesAll", "o4<<c>>d>\r\n", "o4>>c<<d<\r\n"},
      {"LeadingCommentUnchanged", ";\"<telop> text<\r\n", ";\"<telop> text<\r\n"},
      {"FlagResetOnNextLine", "a<;b<\r\nc<\r\n", "a>;b<\r\nc>\r\n"},
      {"FirstOfSeveralCommentsDecides", "<;>;<\r\n", ">;>;<\r\n"},
      {"EmptyInput", "", ""},
      {"LastLineWithoutLineEnd", "abc", "abc\r\n"},
      {"LineEndedByCrAlone", "a<\rb>", "a>\r\nb<\r\n"},
      {"CrCrLfIsTwoLineEnds", "a\r\r\nb", "a\r\n\r\nb\r\n"},
      {"LfOnlyLinesEachFlipped", "a<\nb;<\nc>\n", "a>\r\nb;<\r\nc<\r\n"},
      {"LoneLfAfterCrLfEndsAnEmptyLine", "<\r\n\n<\r\n", ">\r\n\r\n>\r\n"},
      {"LfCrIsTwoLineEnds", "<\n\r>", ">\r\n\r\n<\r\n"},
      {"LfResetsTheCommentFlag", "a;<\nb<", "a;<\r\nb>\r\n"},
      {"CtrlZMidLine", "a<b\x1a>c\r\nd\r\n", "a>b\r\n"},
      {"CtrlZAfterLastLineEnd", "a<\r\n\x1a", "a>\r\n"},
      {"CtrlZFirst", "\x1a<\r\n", ""},
      {"CtrlZRightAfterCr", "a\r\x1a\n", "a\r\n"},
      {"EmptyLinesKept", "\r\n\r\n", "\r\n\r\n"},
      {"NulAndControlBytesCopied", "\0<\t>\x1b\r\n"s, "\0>\t<\x1b\r\n"s},
      {"HighBytesUnchanged", highBytes + "<" + "\r\n", highBytes + ">" + "\r\n"},
      {"ShiftJisTrailByteLikeSign", "\x83<\x81>;\x83<\r\n", "\x83>\x81<;\x83<\r\n"},
      {"LongLineHasNoLimit", std::string(1000, '<') + "\r\n", std::string(1000, '>') + "\r\n"},
  };
}

}  // namespace kivro::octflip::testing
