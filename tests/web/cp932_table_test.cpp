// The table converter against glibc's iconv: every one- and two-byte CP932
// code to UTF-8, every Unicode scalar value to CP932, and random byte strings
// in each direction, whole or not at all.

#include <iconv.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/charset_converter.h"

namespace kivro {
namespace {

// glibc's answer: all of `input` converted, or nullopt.
class GlibcConverter {
 public:
  // iconv_open reports failure with the value -1 and not with null. Its arguments are the target
  // first and then the source, an order the tests keep.
  GlibcConverter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) ADD_FAILURE() << "iconv lacks " << from;
  }
  ~GlibcConverter() { iconv_close(handle_); }
  GlibcConverter(const GlibcConverter&) = delete;
  GlibcConverter& operator=(const GlibcConverter&) = delete;

  std::optional<std::string> Convert(const std::string& input) {
    // A call without input returns the descriptor to its initial state, so a rejected text cannot
    // affect the next one.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    // Room for the worst case: a one-byte half-width katakana grows to three bytes in UTF-8. Too
    // small a buffer would make iconv fail, which would look like a rejected text.
    std::string out(input.size() * 4 + 16, '\0');
    // iconv wants a pointer to non-const characters but does not write to the input.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    // A sequence cut short at the end also returns -1, so a partial result is never given out.
    if (iconv(handle_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0) {
      return std::nullopt;
    }
    // iconv lowers `outLeft` by what it wrote, so the difference is the length of the result.
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t handle_;
};

// Failure messages use this because the inputs are often not valid text in any encoding.
std::string Hex(const std::string& bytes) {
  std::string text;
  for (const char byte : bytes) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const auto value = static_cast<std::uint8_t>(byte);
    text += kDigits[value >> 4];
    text += kDigits[value & 15];
    text += ' ';
  }
  return text;
}

std::vector<std::string> AllCp932Codes() {
  std::vector<std::string> codes;
  // Built with a count of one, so the byte 0x00 becomes a string of length 1 and not an empty one.
  // Lead bytes alone are included, to test their rejection.
  for (int byte = 0; byte < 256; ++byte) codes.emplace_back(1, static_cast<char>(byte));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // The gap between the two lead ranges holds 0xA0 and the half-width katakana, which are single
    // bytes.
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  return codes;
}

// Shifts bind tighter than & and |, so the unbracketed forms group as meant. U+66F2 gives E6 9B
// B2.
std::string Utf8Of(char32_t codePoint) {
  std::string out;
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (codePoint < 0x80) return std::string(1, byte(codePoint));
  if (codePoint < 0x800) return {byte(0xC0 | codePoint >> 6), byte(0x80 | (codePoint & 0x3F))};
  if (codePoint < 0x10000) {
    return {byte(0xE0 | codePoint >> 12), byte(0x80 | (codePoint >> 6 & 0x3F)),
            byte(0x80 | (codePoint & 0x3F))};
  }
  return {byte(0xF0 | codePoint >> 18), byte(0x80 | (codePoint >> 12 & 0x3F)),
          byte(0x80 | (codePoint >> 6 & 0x3F)), byte(0x80 | (codePoint & 0x3F))};
}

TEST(Cp932Table, EveryCodeToUtf8AndBackAsGlibc) {
  const std::vector<std::string> codes = AllCp932Codes();
  // 256 single bytes, plus 60 lead bytes times 188 trail bytes, which is 11280.
  ASSERT_EQ(codes.size(), 11536u);
  CharsetConverter toUtf8("UTF-8", "CP932");
  CharsetConverter toCp932("CP932", "UTF-8");
  GlibcConverter glibcToUtf8("UTF-8", "CP932");
  GlibcConverter glibcToCp932("CP932", "UTF-8");
  int characters = 0;
  for (const std::string& code : codes) {
    const std::optional<std::string> utf8 = glibcToUtf8.Convert(code);
    // Two empty optionals compare equal, so a code both converters reject passes. The assertion
    // ends the test at the first mismatch.
    ASSERT_EQ(toUtf8.Convert(code), utf8) << Hex(code);
    if (!utf8) continue;
    ++characters;
    // The way back is compared with glibc and not with `code`, as CP932 holds some characters
    // twice and the return trip may pick the other code.
    ASSERT_EQ(toCp932.Convert(*utf8), glibcToCp932.Convert(*utf8)) << Hex(code);
  }
  // Everything but the lead bytes alone, 0x80, 0xA0, 0xFD..0xFF and the
  // unassigned pairs.
  EXPECT_GT(characters, 9000);
}

TEST(Cp932Table, EveryScalarValueToCp932AsGlibc) {
  CharsetConverter toCp932("CP932", "UTF-8");
  GlibcConverter glibc("CP932", "UTF-8");
  int converted = 0;
  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    // Surrogates are not scalar values and have no valid UTF-8 form, which leaves 1,112,064 code
    // points.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(codePoint);
    const std::optional<std::string> expected = glibc.Convert(utf8);
    // The conversion to an integer makes the stream print a number, which std::hex then shows as
    // the usual U+ form.
    ASSERT_EQ(toCp932.Convert(utf8), expected) << "U+" << std::hex << std::uint32_t{codePoint};
    if (expected) ++converted;
  }
  // Without a lower bound the test would also pass if both converters rejected everything.
  EXPECT_GT(converted, 9000);
}

// Random strings of pieces near the edges of both encodings: CP932 leads
// and trails, bytes that are never characters, UTF-8 cut short, overlong,
// surrogates, past U+10FFFF (the old five- and six-byte forms, which glibc
// passes from UTF-8 to UTF-8), tag characters, characters CP932 lacks.
std::string RandomText(std::mt19937& random) {
  // The size must match the number of pieces: with fewer pieces the array would be filled up with
  // empty strings.
  static const std::array<std::string, 30> kPieces{"a",
                                                   "\x81",
                                                   "\x82\xA0",
                                                   "\x87\x40",
                                                   "\xED\x40",
                                                   "\xFA\x55",
                                                   "\xF0\x40",
                                                   "\x80",
                                                   "\xA0",
                                                   "\xFD",
                                                   "\xFF",
                                                   "\x7F",
                                                   "\xB1",
                                                   "\xE6\x9B\xB2",
                                                   "\xE6\x9B",
                                                   "\xC0\xAF",
                                                   "\xED\xA0\x80",
                                                   "\xF4\x90\x80\x80",
                                                   "\xF5\x80\x80\x80",
                                                   "\xF8\x88\x80\x80\x80",
                                                   "\xF8\x87\xBF\xBF\xBF",
                                                   "\xFC\x84\x80\x80\x80\x80",
                                                   "\xFD\xBF\xBF\xBF\xBF\xBF",
                                                   "\xFE",
                                                   "\xF3\xA0\x80\x81",
                                                   "\xF0\x9F\x8E\xB5",
                                                   "\xC2\xA5",
                                                   "\xEF\xBF\xBD",
                                                   "\xE2\x88\x92",
                                                   "\x0D\x0A"};
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> count(1, 6);
  std::string text;
  // Pieces are joined without regard to their borders, so new sequences arise: "\x81" before "a"
  // forms the two-byte code 81 61, while at the end of the text it stays a lone lead byte.
  for (int k = count(random); k > 0; --k) text += kPieces[piece(random)];
  return text;
}

TEST(Cp932Table, RandomTextsConvertAsGlibcInEveryPair) {
  // Each pair is target and then source, as both constructors take them. The pairs with equal ends
  // check that input is still validated when no change of encoding is asked for.
  const std::array<std::pair<const char*, const char*>, 4> pairs{
      {{"UTF-8", "CP932"}, {"CP932", "UTF-8"}, {"UTF-8", "UTF-8"}, {"CP932", "CP932"}}};
  // The fixed seed makes a failure repeatable with the same standard library. One generator runs
  // through all four pairs, so each pair gets its own 20000 texts.
  std::mt19937 random(932);
  for (const auto& [to, from] : pairs) {
    CharsetConverter table(to, from);
    GlibcConverter glibc(to, from);
    for (int k = 0; k < 20000; ++k) {
      const std::string text = RandomText(random);
      ASSERT_EQ(table.Convert(text), glibc.Convert(text))
          << from << " to " << to << ": " << Hex(text);
    }
  }
}

}  // namespace
}  // namespace kivro
