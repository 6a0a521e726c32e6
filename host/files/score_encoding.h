#pragma once
// Scores saved as UTF-8 on the host, turned into the Shift-JIS (CP932) the
// player reads. A score is taken for UTF-8 when its text (the bytes before
// its first 0x1A) starts with a UTF-8 byte-order mark, or is well-formed
// UTF-8 and holds a byte above 0x7F. Shift-JIS text is almost never
// well-formed UTF-8: its lead bytes 0x81..0x9F are UTF-8 continuation bytes,
// and a run of half-width katakana rarely pairs up as UTF-8 does.

#include <string>
#include <string_view>

namespace kivro {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// 〓 (the geta mark), shown for a character CP932 lacks.
inline constexpr std::string_view kCp932Substitute = "\x81\xAC";

// Utf8CharacterLength's answer when `bytes` ends inside a character that is
// well-formed so far.
inline constexpr int kUtf8Truncated = -1;

// The length of the UTF-8 character at the start of `bytes` (not empty): 1
// to 4 for a well-formed one (no overlong forms, no surrogates, nothing past
// U+10FFFF), 0 when it is malformed, or kUtf8Truncated.
int Utf8CharacterLength(std::string_view bytes);

// Whether a score whose first bytes are `head` is UTF-8 to convert. `whole`
// tells that the file has no bytes beyond `head`; otherwise a character cut
// at the end of `head` counts as well-formed.
bool IsUtf8Score(std::string_view head, bool whole);

// UTF-8 to CP932 in pieces: a byte-order mark at the very start is dropped,
// line ends and every ASCII byte stay as they are, and a character CP932
// lacks, as well as each malformed byte, becomes kCp932Substitute.
class Utf8ToCp932Stream {
 public:
  // The CP932 form of `utf8`'s complete characters; a character cut at its
  // end waits for the next call, or is substituted when `atEnd`.
  std::string Convert(std::string_view utf8, bool atEnd);

 private:
  std::string carry_;
  bool atStart_ = true;
};

}  // namespace kivro
