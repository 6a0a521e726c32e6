#pragma once
// An SVG piano roll of a score's timeline: time across, pitch up, the eight
// octaves of the keyboard panel with lines at each C labelled C1..C8, the
// telop texts at their times above the roll and the tempo changes below it.
// Pure: the text of the picture.

#include <string>
#include <string_view>

#include "export/score_timeline.h"

namespace kivro {

// The geometry, also written on the root element (data-*) for readers.
struct PianoRollLayout {
  static constexpr double kLeft = 56;      // x of time 0
  static constexpr double kRollTop = 92;   // y of the top edge of note 96
  static constexpr double kRowHeight = 6;  // one semitone
  static constexpr int kRows = 96;
  double pxPerSecond = 40;

  double X(std::int64_t ms) const { return kLeft + static_cast<double>(ms) * pxPerSecond / 1000; }
  // The top edge of the row of note 1..96.
  static double Y(std::int16_t note) { return kRollTop + (kRows - note) * kRowHeight; }
};

// The layout for a score of `endMs`: 40 px a second, stretched to at least
// 720 px or squeezed to at most 6000 px across.
PianoRollLayout LayoutFor(std::int64_t endMs);

// The picture; `title` and the telop texts are well-formed UTF-8.
std::string PianoRollSvg(const ScoreTimeline& timeline, std::string_view title);

// `text` (well-formed UTF-8) with &, <, >, " escaped and control characters
// left out.
std::string XmlEscaped(std::string_view text);

}  // namespace kivro
