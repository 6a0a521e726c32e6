/*
 * Converts names between UTF-8 and CP932 one character at a time, so that one without a
 * counterpart is escaped alone and its neighbours still convert. HostNameToDos writes the escape
 * pairs and DosNameToHost undoes them, so a change to the numbering in AppendEscaped has to be
 * made in both directions. The path functions split at separators first and convert the names
 * between them, which keeps a backslash inside a name apart from one that separates.
 */
#include "host/files/host_names.h"

#include <cstdint>
#include <optional>

#include "host/common/charset_converter.h"

namespace kivro {

namespace {

constexpr std::uint8_t kEscapeLead = 0x85;           // for bytes 0x80..0xFF
constexpr std::uint8_t kBackslashEscapeLead = 0x86;  // for '\'
constexpr std::uint8_t kBackslashEscapeTrail = 0x40;
// 63 trails. 0x7F is left out because it is no valid Shift-JIS trail byte, so the other 65 values
// take 0x80..0xC0.
constexpr int kLowTrails = 0x7E - 0x40 + 1;  // trails 0x40..0x7E, then 0x80..

CharsetConverter& ToCp932() {
  static CharsetConverter converter("CP932", "UTF-8");
  return converter;
}

CharsetConverter& ToUtf8() {
  static CharsetConverter converter("UTF-8", "CP932");
  return converter;
}

// Takes a backslash or a byte from 0x80 up; a lower one would give a negative index. 0x80 becomes
// 85 40, and 0xF0 has index 112, which is 49 past the low trails and becomes 85 B1.
void AppendEscaped(Text& out, std::uint8_t byte) {
  if (byte == '\\') {
    out += static_cast<char>(kBackslashEscapeLead);
    out += static_cast<char>(kBackslashEscapeTrail);
    return;
  }
  const int index = byte - 0x80;
  const int trail = index < kLowTrails ? 0x40 + index : 0x80 + (index - kLowTrails);
  out += static_cast<char>(kEscapeLead);
  out += static_cast<char>(trail);
}

// The length of the well-formed UTF-8 sequence at `i` by its shape, or 1.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (i + length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(text[i + k]);
    if (next < 0x80 || next > 0xBF) return 1;
  }
  return length;
}

Text JoinConverted(std::string_view path, std::string_view separators) {
  Text out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find_first_of(separators, start);
    // Empty names are kept, so a leading or doubled separator survives: `/home` becomes `\home`.
    out += HostNameToDos(path.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return out;
    out += '\\';
    start = end + 1;
  }
}

}  // namespace

Text HostNameToDos(std::string_view name) {
  Text out;
  std::size_t i = 0;
  while (i < name.size()) {
    const auto byte = static_cast<std::uint8_t>(name[i]);
    if (byte < 0x80) {
      if (byte == '\\') AppendEscaped(out, byte);
      else out += static_cast<char>(byte);
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(name, i);
    const std::string_view character = name.substr(i, length);
    const std::optional<std::string> converted =
        length > 1 ? ToCp932().Convert(character) : std::nullopt;
    // A character that would become one ASCII byte (U+00A5 as 0x5C) keeps its own bytes.
    if (converted && !converted->empty() &&
        !(converted->size() == 1 && static_cast<std::uint8_t>((*converted)[0]) < 0x80)) {
      out += *converted;
    } else {
      // A four-byte emoji becomes four pairs, eight bytes in all.
      for (const char c : character) AppendEscaped(out, static_cast<std::uint8_t>(c));
    }
    i += length;
  }
  return out;
}

std::string DosNameToHost(std::string_view dosName) {
  std::string out;
  std::size_t i = 0;
  while (i < dosName.size()) {
    const auto byte = static_cast<std::uint8_t>(dosName[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    // A lead byte at the very end has no partner and is handled as a single byte; its trail of 0
    // then matches none of the escape branches.
    const bool pair = IsLeadByte(byte) && i + 1 < dosName.size();
    const auto trail = pair ? static_cast<std::uint8_t>(dosName[i + 1]) : std::uint8_t{0};
    if (byte == kBackslashEscapeLead && trail == kBackslashEscapeTrail) {
      out += '\\';
    } else if (byte == kEscapeLead && trail >= 0x40 && trail <= 0x7E) {
      out += static_cast<char>(0x80 + (trail - 0x40));
    } else if (byte == kEscapeLead && trail >= 0x80 && trail < 0x80 + 0x80 - kLowTrails) {
      // The inverse of the upper range: trail 0xB1 gives 0x80 + 63 + 49, which is 0xF0 again.
      out += static_cast<char>(0x80 + kLowTrails + (trail - 0x80));
    } else {
      const std::string_view character = dosName.substr(i, pair ? 2 : 1);
      const std::optional<std::string> converted = ToUtf8().Convert(character);
      out += converted ? *converted : std::string(character);
    }
    i += pair ? 2 : 1;
  }
  return out;
}

// Only '/' separates here, so a backslash in the path belongs to a name and gets escaped.
Text HostPathToDos(std::string_view path) { return JoinConverted(path, "/"); }

Text HostArgumentToDos(std::string_view word) { return JoinConverted(word, "/\\"); }

std::vector<Text> HostCommandWords(int argc, const char* const* argv) {
  std::vector<Text> words;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (!word.empty()) words.push_back(HostArgumentToDos(word));
  }
  return words;
}

}  // namespace kivro
