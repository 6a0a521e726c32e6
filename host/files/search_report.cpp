#include "host/files/search_report.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace kivro {

namespace {

// The length of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

void AppendHex(std::string& out, std::uint8_t byte) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

std::string Quoted(std::string_view text) { return '"' + TerminalSafe(text) + '"'; }

// The last name of a path, for the list of names tried.
std::string_view LastName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool MeansMissing(int error) { return error == 0 || error == ENOENT || error == ENOTDIR; }

}  // namespace

std::string TerminalSafe(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      out += static_cast<char>(byte ^ 0x40);
      ++i;
    } else if (byte < 0x80) {
      out += text[i];
      ++i;
    } else if (const std::size_t length = Utf8Length(text, i);
               length == 0 || (byte == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0)) {
      // No UTF-8, or a C1 control: each byte in hex.
      const std::size_t bytes = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < bytes; ++k)
        AppendHex(out, static_cast<std::uint8_t>(text[i + k]));
      i += bytes;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string SearchFailureReason(std::string_view program, const SearchFacts& facts) {
  for (const SearchAttempt& attempt : facts.attempts) {
    if (MeansMissing(attempt.error)) continue;
    if (attempt.error == EISDIR) return Quoted(attempt.path) + " is a directory";
    return "cannot open " + Quoted(attempt.path) + ": " + std::strerror(attempt.error);
  }
  if (!facts.missingDirectory.empty()) {
    return "no directory " + Quoted(facts.missingDirectory) + " for " + Quoted(facts.typed);
  }
  if (facts.typed.size() > 1 && facts.typed.front() == '-') {
    return "no score named " + Quoted(facts.typed) + "; " + std::string(program) +
           " --help lists the options";
  }
  std::string tried;
  std::vector<std::string_view> listed;
  for (const SearchAttempt& attempt : facts.attempts) {
    const std::string_view name = LastName(attempt.path);
    if (std::find(listed.begin(), listed.end(), name) != listed.end()) continue;
    listed.push_back(name);
    tried += (tried.empty() ? "" : ", ") + TerminalSafe(name);
  }
  std::string line = "no file " + Quoted(facts.typed);
  if (!tried.empty()) line += " (tried " + tried + ")";
  return line;
}

std::string SearchFailureLine(std::string_view program, const SearchFacts& facts) {
  return std::string(program) + ": " + SearchFailureReason(program, facts);
}

std::string WordCountLine(std::string_view program, std::size_t count) {
  return std::string(program) + ": expected one score file, got " + std::to_string(count);
}

}  // namespace kivro
