#pragma once
// An SVG piano roll of a score's timeline: time across, pitch up, the whole
// octaves of the keyboard panel that the score's notes use, with lines at
// each C labelled C1..C8, the telop texts at their times above the roll (in
// their colour, reverse and underline) and the tempo changes below it.
// Pure: the text of the picture.

#include <cstdint>
#include <string>
#include <string_view>

#include "export/score_timeline.h"

namespace kivro {

// The geometry, also written on the root element (data-*) for readers.
struct PianoRollLayout {
  static constexpr double kLeft = 56;      // x of time 0
  static constexpr double kRollTop = 92;   // y of the top edge of the top row
  static constexpr double kRowHeight = 6;  // one semitone
  double pxPerSecond = 40;
  int lowOctave = 1;  // the octaves shown, whole: C of lowOctave to B of highOctave
  int highOctave = 8;

  int Rows() const { return (highOctave - lowOctave + 1) * 12; }
  std::int16_t TopNote() const { return static_cast<std::int16_t>(highOctave * 12); }
  double RollBottom() const { return kRollTop + Rows() * kRowHeight; }
  double X(std::int64_t ms) const { return kLeft + static_cast<double>(ms) * pxPerSecond / 1000; }
  // The top edge of the row of a note of the octaves shown.
  double Y(std::int16_t note) const { return kRollTop + (TopNote() - note) * kRowHeight; }
};

// The layout for a timeline: 40 px a second, stretched to at least 720 px or
// squeezed to at most 6000 px across; the whole octaves from the lowest
// sounding note's to the highest's (octave 4 alone when none sounds).
PianoRollLayout LayoutFor(const ScoreTimeline& timeline);

// The font list of the picture's text: common Japanese fonts before the
// generic family, so that telops in Japanese are drawn as Japanese.
inline constexpr std::string_view kPianoRollFonts =
    "'Noto Sans CJK JP', 'Noto Sans JP', 'IPAexGothic', 'IPAGothic', 'Hiragino Sans', "
    "'Yu Gothic', 'Meiryo', sans-serif";

// The picture; `title` and the telop texts are well-formed UTF-8.
std::string PianoRollSvg(const ScoreTimeline& timeline, std::string_view title);

// `text` (well-formed UTF-8) with &, <, >, " escaped and control characters
// left out.
std::string XmlEscaped(std::string_view text);

}  // namespace kivro
