#pragma once
// The kind of a score line, decided by its first two bytes: ';' and a double
// quote make a telop line, ';' followed by anything else (or alone) a
// comment; every other line, the empty one included, is an MML line.

#include <string_view>

namespace kivro {

enum class ScoreLineKind { Telop, Comment, Mml };

constexpr ScoreLineKind KindOfScoreLine(std::string_view line) {
  if (line.empty() || line[0] != ';') return ScoreLineKind::Mml;
  if (line.size() >= 2 && line[1] == '"') return ScoreLineKind::Telop;
  return ScoreLineKind::Comment;
}

// The telop text of a telop line: its bytes from the third on.
constexpr std::string_view TelopTextOf(std::string_view telopLine) { return telopLine.substr(2); }

}  // namespace kivro
