#pragma once
// Byte strings from one character set to another, through the C library's
// iconv converters (no system calls: the tables are the C library's). The
// browser's C library has no CP932: there web/charset/ implements this
// header on a table read from glibc's iconv at build time.
//
// One failure rule for the whole host: a pair of character sets the C library
// cannot convert between is a broken installation and throws at
// construction; text that does not convert never throws. Convert answers
// nothing unless all of it converts; ConvertSubstituting puts `substitute`
// in place of each byte that is no character of the source set and of each
// character the target set lacks.

#include <optional>
#include <string>
#include <string_view>

namespace kivro {

class CharsetConverter {
 public:
  // Charset names as iconv knows them: "CP932", "UTF-8". Throws
  // std::runtime_error when there is no such conversion.
  CharsetConverter(const char* to, const char* from);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

  // All of `input` converted, or nullopt when any part of it does not convert
  // (a byte that is no character, a sequence cut short, a character the
  // target lacks).
  std::optional<std::string> Convert(std::string_view input);

  // All of `input` converted, `substitute` standing in for each part that
  // does not convert: a whole character the target lacks, or one byte that
  // is no character (a sequence cut short at the end counts byte by byte).
  std::string ConvertSubstituting(std::string_view input, std::string_view substitute);

 private:
  // The length of the source character at the start of `input`, or 0 when
  // it starts with no character.
  std::size_t SourceCharacterLength(std::string_view input);

  // iconv_t in the iconv build; on the table, the codecs of `to` and `from`.
  void* converter_;  // iconv_t: `from` to `to`
  void* measurer_;   // iconv_t: `from` to UTF-32, to find where a character ends
};

// ConvertSubstituting with a converter made for the one call.
std::string ConvertCharset(std::string_view input, const char* to, const char* from,
                           std::string_view substitute);

}  // namespace kivro
