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
  // Appends the bytes of `codePoint` (a Unicode scalar value, or what the
  // old UTF-8 reads) to `out`, or answers false when the charset lacks it.
  // Some code points have no bytes.
  bool (*encode)(char32_t codePoint, std::string& out);
};

// The codec of a charset named as iconv names it ("CP932", "UTF-8", case
// not minding), or nullptr.
const Codec* FindCodec(std::string_view name);

// The codec to read `from` with for a conversion to `to`: FindCodec(from),
// but for UTF-8 to UTF-8, which glibc reads as the old UTF-8 of up to six
// bytes (code points up to 0x7FFFFFFF pass through; overlong forms and
// surrogates still do not).
const Codec* FindSourceCodec(std::string_view from, std::string_view to);

}  // namespace kivro::charset
