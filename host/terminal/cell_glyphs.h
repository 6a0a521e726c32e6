#pragma once
// The UTF-8 text a terminal shows for the characters of the emulated screen:
// one-column bytes by the character-ROM table, two-column Shift-JIS
// characters through CP932 (a CP932 converter the C library lacks throws at
// construction).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/common/charset_converter.h"
#include "host/terminal/screen_kind.h"
#include "host/terminal/single_byte_glyphs.h"

namespace kivro {

// A two-column character in the terminal.
struct DoubleGlyph {
  std::string utf8;
  int terminalColumns = 2;  // 1 when its Unicode form is narrow (or ambiguous) in C.UTF-8
};

class CellGlyphs {
 public:
  // Shown where CP932 has no character, only a user-defined one, or one whose
  // Unicode form has no width of one or two columns: U+3013 GETA MARK, the
  // customary mark for a missing character, two columns like the code it
  // stands for.
  static constexpr std::string_view kMissingCharacter = "\xE3\x80\x93";

  explicit CellGlyphs(ScreenKind kind = ScreenKind::Narrow) : kind_(kind) {}

  void SetKind(ScreenKind kind) { kind_ = kind; }
  ScreenKind Kind() const { return kind_; }

  std::string_view Single(std::uint8_t byte) const;
  // The one-column cell is shown as a blank in the text colour.
  bool Fills(std::uint8_t byte) const {
    return kind_ == ScreenKind::WideSafe && FillsCellWhenWideSafe(byte);
  }
  const DoubleGlyph& Double(std::uint8_t lead, std::uint8_t trail);

 private:
  ScreenKind kind_;
  CharsetConverter fromCp932_{"UTF-8", "CP932"};
  std::unordered_map<std::uint16_t, DoubleGlyph> doubles_;
};

}  // namespace kivro
