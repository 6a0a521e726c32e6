/*
 * Sums wcwidth over the code points of a UTF-8 text, decoding the bytes itself and lending the
 * calling thread a UTF-8 locale meanwhile. The first malformed sequence or negative width ends the
 * sum with -1; an empty text takes 0 columns.
 */
#include "host/terminal/terminal_width.h"

#include <locale.h>
#include <wchar.h>

#include <cstdint>

namespace kivro {
namespace {

// Decodes one code point; returns false on a malformed sequence.
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& codePoint) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  int extra = 0;
  if (lead < 0x80) {
    codePoint = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    codePoint = lead & 0x1Fu;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    codePoint = lead & 0x0Fu;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    codePoint = lead & 0x07u;
    extra = 3;
  } else {
    return false;
  }
  // With at = 0 and a three-byte lead, extra is 2, so a text of 2 bytes is refused before anything
  // past its end is read.
  if (at + static_cast<std::size_t>(extra) >= text.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return false;
    // Six bits per continuation byte: E2 94 82 goes from 0x2 to 0x94 to 0x2502.
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  at += static_cast<std::size_t>(extra) + 1;
  return true;
}

class Utf8Locale {
 public:
  Utf8Locale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {}
  ~Utf8Locale() {
    if (locale_ != nullptr) freelocale(locale_);
  }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;
  locale_t Get() const { return locale_; }

 private:
  locale_t locale_;
};

// The calling thread uses `locale` while this lives.
class UsingLocale {
 public:
  // A null locale leaves the thread's own in force and previous_ null, so the destructor then
  // restores nothing.
  explicit UsingLocale(locale_t locale) : previous_(locale ? uselocale(locale) : nullptr) {}
  ~UsingLocale() {
    if (previous_ != nullptr) uselocale(previous_);
  }
  UsingLocale(const UsingLocale&) = delete;
  UsingLocale& operator=(const UsingLocale&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

int TerminalColumns(std::string_view utf8) {
  // Made on the first call and shared by later ones; uselocale switches just the calling thread.
  static const Utf8Locale locale;
  const UsingLocale scope(locale.Get());
  int columns = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t codePoint = 0;
    if (!NextCodePoint(utf8, at, codePoint)) return -1;
    const int width = wcwidth(static_cast<wchar_t>(codePoint));
    if (width < 0) return -1;
    columns += width;
  }
  return columns;
}

}  // namespace kivro
