// Byte strings between charsets: whole conversions, and what stands in for
// what does not convert.

#include "host/common/charset_converter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace kivro {
namespace {

TEST(CharsetConverter, NoSuchConversionIsABrokenInstallation) {
  EXPECT_THROW(CharsetConverter("CP932", "NO-SUCH-CHARSET"), std::runtime_error);
}

struct SubstituteCase {
  const char* name;
  const char* to;
  const char* from;
  std::string input;
  std::string converted;  // with "?" for each part that does not convert
  bool whole;             // Convert converts it (else nullopt)
};

void PrintTo(const SubstituteCase& test, std::ostream* out) { *out << test.name; }

class CharsetCases : public testing::TestWithParam<SubstituteCase> {};

TEST_P(CharsetCases, ConvertAndConvertSubstituting) {
  const SubstituteCase& test = GetParam();
  CharsetConverter converter(test.to, test.from);
  EXPECT_EQ(converter.ConvertSubstituting(test.input, "?"), test.converted);
  const std::optional<std::string> whole = converter.Convert(test.input);
  EXPECT_EQ(whole.has_value(), test.whole);
  if (whole) {
    EXPECT_EQ(*whole, test.converted);
  }
  // A failed call leaves nothing behind for the next one.
  EXPECT_EQ(converter.ConvertSubstituting(test.input, "?"), test.converted);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, CharsetCases,
    testing::Values(
        SubstituteCase{"utf8_kanji_to_cp932", "CP932", "UTF-8", "曲a表", "\x8B\xC8\x61\x95\x5C",
                       true},
        SubstituteCase{"cp932_to_utf8", "UTF-8", "CP932", "\x82\xa0\xb1!", "あｱ!", true},
        SubstituteCase{"empty", "CP932", "UTF-8", "", "", true},
        // One "?" for the whole four-byte character, not one per byte.
        SubstituteCase{"emoji_lacking_in_cp932", "CP932", "UTF-8", "a\xF0\x9F\x8E\xB5\x62", "a?b",
                       false},
        SubstituteCase{"byte_that_is_no_utf8", "CP932", "UTF-8", "x\xFFy", "x?y", false},
        SubstituteCase{"sequence_cut_short_at_the_end", "CP932", "UTF-8", "a\xE6\x9B", "a??",
                       false},
        SubstituteCase{"cp932_lead_without_trail", "UTF-8", "CP932", "a\x82", "a?", false},
        SubstituteCase{"cp932_lead_with_bad_trail", "UTF-8", "CP932", "\x82 b", "? b", false},
        // UTF-8 to UTF-8 (titles) keeps the old five- and six-byte forms, as
        // glibc does, but not a surrogate or an overlong form.
        SubstituteCase{"utf8_to_utf8_keeps_old_forms", "UTF-8", "UTF-8",
                       "\xF8\x88\x80\x80\x80\xF4\x90\x80\x80",
                       "\xF8\x88\x80\x80\x80\xF4\x90\x80\x80", true},
        SubstituteCase{"utf8_to_utf8_surrogate_and_overlong", "UTF-8", "UTF-8",
                       "a\xED\xA0\x80\xC0\xAF", "a?????", false},
        SubstituteCase{"many_bytes_that_are_no_utf8", "CP932", "UTF-8", std::string(2000, '\xFF'),
                       std::string(2000, '?'), false},
        SubstituteCase{"long_kana_text", "UTF-8", "CP932",
                       [] {
                         std::string kana;
                         for (int i = 0; i < 500; ++i) kana += "\x82\xa0";
                         return kana;
                       }(),
                       [] {
                         std::string kana;
                         for (int i = 0; i < 500; ++i) kana += "あ";
                         return kana;
                       }(),
                       true}),
    [](const testing::TestParamInfo<SubstituteCase>& row) { return std::string(row.param.name); });

TEST(CharsetConverter, OneCallForm) {
  EXPECT_EQ(ConvertCharset("さくら\xF0\x9F\x8C\xB8", "CP932", "UTF-8", "\x81\x48"),
            "\x82\xb3\x82\xad\x82\xe7\x81\x48");
}

}  // namespace
}  // namespace kivro
