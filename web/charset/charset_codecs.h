#pragma once
// The two character sets the player converts between, CP932 and UTF-8, one
// character at a time, as glibc's iconv reads and writes them.

#include <cstddef>
#include <string>
#include <string_view>

namespace kivro::charset {

struct Decoded {
  std::size_t length;  // bytes; 0 when the input starts with no character
  char32_t codePoint;
};

struct Codec {
  // The character at the start of `bytes` (not empty). A character cut
  // short at the end is no character.
  Decoded (*decode)(std::string_view bytes);
  // Appends the bytes of `codePoint` (a Unicode scalar value) to `out`, or
  // answers false when the charset lacks it. Some code points have no bytes.
  bool (*encode)(char32_t codePoint, std::string& out);
};

// The codec of a charset named as iconv names it ("CP932", "UTF-8", case
// not minding), or nullptr.
const Codec* FindCodec(std::string_view name);

}  // namespace kivro::charset
