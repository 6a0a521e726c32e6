/*
 * Converts text with a pair of iconv converters: one to the target, one to UTF-32 that measures
 * source characters. Both public conversions reset the first converter and run ConvertWhole, which
 * leaves its input view at the point of failure. ConvertSubstituting uses that point to skip the
 * bad part and go on. Converters carry shift state between calls, so one object must not serve two
 * conversions at once.
 */
#include "host/common/charset_converter.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace kivro {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kNotConverted = static_cast<std::size_t>(-1);
constexpr std::size_t kLongestCharacter = 8;  // bytes, in any charset iconv knows

iconv_t Handle(void* converter) { return static_cast<iconv_t>(converter); }

void* Open(const char* to, const char* from) {
  const iconv_t converter = iconv_open(to, from);
  if (converter == kNoConverter) {
    throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  return converter;
}

// One iconv call over the rest of `in`, appending to `out`; the output grows
// as needed. Returns iconv's errno when it stopped early, else 0.
int ConvertSome(iconv_t converter, std::string_view& in, std::string& out) {
  for (;;) {
    std::array<char, 256> buffer{};
    char* inPtr = const_cast<char*>(in.data());  // iconv does not write through it
    std::size_t inLeft = in.size();
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    // Null input pointers ask iconv for the bytes that return the output to its initial shift
    // state; ConvertWhole's second call relies on this.
    const std::size_t result = iconv(converter, in.empty() ? nullptr : &inPtr,
                                     in.empty() ? nullptr : &inLeft, &outPtr, &outLeft);
    // errno is saved at once, before the append below can change it.
    const int error = result == kNotConverted ? errno : 0;
    out.append(buffer.data(), buffer.size() - outLeft);
    in.remove_prefix(in.size() - inLeft);
    // E2BIG means just that the 256-byte buffer filled up, so the loop continues with the rest.
    if (error != E2BIG) return error;
  }
}

// Converts all of `in`, then the shift back to the initial state.
int ConvertWhole(iconv_t converter, std::string_view& in, std::string& out) {
  if (const int error = ConvertSome(converter, in, out); error != 0) return error;
  std::string_view end;
  return ConvertSome(converter, end, out);
}

}  // namespace

CharsetConverter::CharsetConverter(const char* to, const char* from) : converter_(Open(to, from)) {
  try {
    measurer_ = Open("UTF-32LE", from);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the first converter is closed
    // here.
    iconv_close(Handle(converter_));
    throw;
  }
}

CharsetConverter::~CharsetConverter() {
  iconv_close(Handle(measurer_));
  iconv_close(Handle(converter_));
}

std::optional<std::string> CharsetConverter::Convert(std::string_view input) {
  // A failed call may leave a shift state behind.
  iconv(Handle(converter_), nullptr, nullptr, nullptr, nullptr);
  std::string out;
  if (ConvertWhole(Handle(converter_), input, out) != 0 || !input.empty()) return std::nullopt;
  return out;
}

std::string CharsetConverter::ConvertSubstituting(std::string_view input,
                                                  std::string_view substitute) {
  iconv(Handle(converter_), nullptr, nullptr, nullptr, nullptr);
  std::string out;
  for (;;) {
    const int error = ConvertWhole(Handle(converter_), input, out);
    if (error == 0 && input.empty()) return out;
    // EILSEQ covers both a bad byte and a character the target lacks. The measured length tells
    // them apart: a two-byte character gets one substitute, while a bad byte measures 0 and is
    // skipped alone.
    const std::size_t length = error == EILSEQ ? SourceCharacterLength(input) : 0;
    // Appended unconverted, so the substitute must already be in the target character set.
    out += substitute;
    input.remove_prefix(length > 0 ? length : 1);
    iconv(Handle(converter_), nullptr, nullptr, nullptr, nullptr);
  }
}

// Tries longer and longer prefixes until one converts completely. For a two-byte character, length
// 1 fails as cut short and length 2 succeeds. Each try starts from a reset, since a failed one may
// leave state behind.
std::size_t CharsetConverter::SourceCharacterLength(std::string_view input) {
  for (std::size_t length = 1; length <= kLongestCharacter && length <= input.size(); ++length) {
    iconv(Handle(measurer_), nullptr, nullptr, nullptr, nullptr);
    std::string_view character = input.substr(0, length);
    std::string unused;
    if (ConvertWhole(Handle(measurer_), character, unused) == 0 && character.empty()) {
      return length;
    }
  }
  return 0;
}

std::string ConvertCharset(std::string_view input, const char* to, const char* from,
                           std::string_view substitute) {
  CharsetConverter converter(to, from);
  return converter.ConvertSubstituting(input, substitute);
}

}  // namespace kivro
