// CharsetConverter on the generated CP932 table instead of iconv, for a C
// library whose iconv has no CP932 (the browser's).
#include <stdexcept>
#include <string>

#include "host/common/charset_converter.h"
#include "web/charset/charset_codecs.h"

namespace kivro {
namespace {

using charset::Codec;

const Codec& Known(const Codec* codec, const char* name) {
  if (codec == nullptr) throw std::runtime_error(std::string("no table for the charset ") + name);
  return *codec;
}

// The header's handles are untyped; nothing writes through them.
void* Handle(const Codec& codec) { return const_cast<Codec*>(&codec); }
const Codec& Target(void* converter) { return *static_cast<const Codec*>(converter); }
const Codec& Source(void* measurer) { return *static_cast<const Codec*>(measurer); }

}  // namespace

// converter_ is the target's codec; measurer_, which finds where a source
// character ends, the source's.
CharsetConverter::CharsetConverter(const char* to, const char* from)
    : converter_(Handle(Known(charset::FindCodec(to), to))),
      measurer_(Handle(Known(charset::FindSourceCodec(from, to), from))) {}

CharsetConverter::~CharsetConverter() = default;

std::optional<std::string> CharsetConverter::Convert(std::string_view input) {
  std::string out;
  while (!input.empty()) {
    const charset::Decoded character = Source(measurer_).decode(input);
    if (character.length == 0 || !Target(converter_).encode(character.codePoint, out)) {
      return std::nullopt;
    }
    input.remove_prefix(character.length);
  }
  return out;
}

std::string CharsetConverter::ConvertSubstituting(std::string_view input,
                                                  std::string_view substitute) {
  std::string out;
  while (!input.empty()) {
    const charset::Decoded character = Source(measurer_).decode(input);
    if (character.length == 0 || !Target(converter_).encode(character.codePoint, out)) {
      out += substitute;
    }
    // A byte that is no character stands alone; the next one may begin one.
    input.remove_prefix(character.length > 0 ? character.length : 1);
  }
  return out;
}

std::size_t CharsetConverter::SourceCharacterLength(std::string_view input) {
  return Source(measurer_).decode(input).length;
}

std::string ConvertCharset(std::string_view input, const char* to, const char* from,
                           std::string_view substitute) {
  CharsetConverter converter(to, from);
  return converter.ConvertSubstituting(input, substitute);
}

}  // namespace kivro
