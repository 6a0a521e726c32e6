#pragma once
// A second, whole-string way to octflip's output, written apart from the
// streaming one so the two can be compared on any input.

#include <string>
#include <string_view>

namespace kivro::octflip::testing {

inline std::string ReferenceFlip(std::string_view input) {
  input = input.substr(0, input.find('\x1a'));
  std::string output;
  std::size_t start = 0;
  while (start < input.size()) {
    const std::size_t lineEnd = input.find_first_of("\r\n", start);
    const std::string_view line = input.substr(start, lineEnd - start);
    const std::size_t comment = line.find(';');
    for (std::size_t i = 0; i < line.size(); ++i) {
      char byte = line[i];
      if (i < comment && byte == '<') byte = '>';
      else if (i < comment && byte == '>') byte = '<';
      output += byte;
    }
    output += "\r\n";
    if (lineEnd == std::string_view::npos) break;
    start = lineEnd + 1;
    if (input[lineEnd] == '\r' && start < input.size() && input[start] == '\n') ++start;
  }
  return output;
}

}  // namespace kivro::octflip::testing
