/*
 * Draws a timeline as one SVG string. LayoutFor first fixes the time scale and the octaves shown;
 * the Append helpers then place their shapes through that one layout and add them to the same
 * string. SVG paints in document order, so the order of the calls in PianoRollSvg is also the
 * stacking, with the notes on top. Tempo numbers and time labels have lanes of their own below the
 * roll.
 */
#include "export/piano_roll_svg.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "export/note_names.h"
#include "panels/telop_prefix.h"

namespace kivro {

namespace {

constexpr double kTelopLaneTop = 30;
constexpr double kTelopRowHeight = 18;
constexpr int kTelopRows = 3;
// These three count down from RollBottom: tempo numbers at 16, time labels at 40, the picture's
// edge at 56. Moving one must leave room for the next.
constexpr double kTempoLaneBelowRoll = 16;
constexpr double kTimeAxisBelowRoll = 40;
constexpr double kHeightBelowRoll = 56;
constexpr double kRightMargin = 24;
// Limits for the width of the time span alone, without the left and right margins; LayoutFor
// changes the scale to keep within them.
constexpr double kMinWidth = 720;
constexpr double kMaxWidth = 6000;
constexpr std::string_view kBackground = "#1b1d23";
constexpr double kNoteGap = 1;

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// The console colours on the picture's dark ground; black is shown grey.
std::string_view ColourOf(std::uint16_t consoleColour) {
  static constexpr std::array<std::string_view, 8> kColours = {
      "#8a8a8a", "#6c8cff", "#5ce65c", "#4ee6e6", "#ff5c5c", "#ff6cff", "#f2f25a", "#f2f2f2"};
  // The mask keeps the index within the eight entries whatever the value: 9 gives entry 1.
  return kColours[consoleColour & 7u];
}

// Part seconds are dropped and minutes are not folded into hours: 3725000 ms is "62:05".
std::string TimeLabel(std::int64_t ms) {
  const std::int64_t seconds = ms / 1000;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return buffer;
}

void AppendOctaves(std::string& out, const PianoRollLayout& layout, double right) {
  for (int octave = layout.lowOctave; octave <= layout.highOctave; ++octave) {
    // c is the lowest note of the octave and c + 11 the highest, so octave 4 runs from 37 to 48
    // and its band starts at the top of the row of B.
    const auto c = static_cast<std::int16_t>((octave - 1) * 12 + 1);
    const double bandTop = layout.Y(static_cast<std::int16_t>(c + 11));
    // Shading goes by the octave's number, not its place in the picture, so an octave looks the
    // same whatever range is shown.
    if (octave % 2 == 0) {
      out += "<rect class=\"band\" x=\"" + Number(layout.kLeft) + "\" y=\"" + Number(bandTop) +
             "\" width=\"" + Number(right - layout.kLeft) + "\" height=\"" +
             Number(12 * layout.kRowHeight) + "\" fill=\"#23262e\"/>\n";
    }
    const double lineY = layout.Y(c) + layout.kRowHeight;  // the bottom edge of C
    out += "<line class=\"octave\" x1=\"" + Number(layout.kLeft) + "\" y1=\"" + Number(lineY) +
           "\" x2=\"" + Number(right) + "\" y2=\"" + Number(lineY) +
           "\" stroke=\"#4a4f5c\" stroke-width=\"1\"/>\n";
    out += "<text class=\"octave-label\" x=\"" + Number(layout.kLeft - 6) + "\" y=\"" +
           Number(lineY - 1) + "\" text-anchor=\"end\" font-size=\"11\" fill=\"#a0a6b4\">C" +
           std::to_string(octave) + "</text>\n";
  }
}

void AppendTimeAxis(std::string& out, const PianoRollLayout& layout, std::int64_t endMs) {
  static constexpr std::array<std::int64_t, 8> kSteps = {1, 2, 5, 10, 15, 30, 60, 120};
  std::int64_t step = kSteps.back();
  // Takes the smallest step that puts labels at least 64 px apart. At 10 px a second, 5 s gives 50
  // and is passed over, and 10 s gives 100. If even 120 s is too narrow, step keeps that value
  // from its start.
  for (std::int64_t s : kSteps) {
    if (static_cast<double>(s) * layout.pxPerSecond >= 64) {
      step = s;
      break;
    }
  }
  const double axisY = layout.RollBottom() + kTimeAxisBelowRoll;
  for (std::int64_t ms = 0; ms <= endMs; ms += step * 1000) {
    const std::string x = Number(layout.X(ms));
    out += "<line x1=\"" + x + "\" y1=\"" + Number(layout.RollBottom()) + "\" x2=\"" + x +
           "\" y2=\"" + Number(axisY - 10) + "\" stroke=\"#4a4f5c\"/>\n";
    out += "<text class=\"time\" x=\"" + x + "\" y=\"" + Number(axisY) +
           "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#a0a6b4\">" + TimeLabel(ms) +
           "</text>\n";
  }
}

// colour goes into the attribute unescaped, so it has to be a plain colour value such as those of
// ColourOf.
void AppendMarker(std::string& out, double x, double top, double bottom, std::string_view colour) {
  const std::string at = Number(x);
  out += "<line class=\"marker\" x1=\"" + at + "\" y1=\"" + Number(top) + "\" x2=\"" + at +
         "\" y2=\"" + Number(bottom) + "\" stroke=\"" + std::string(colour) +
         "\" stroke-opacity=\"0.35\" stroke-dasharray=\"3 3\"/>\n";
}

void AppendNotes(std::string& out, const ScoreTimeline& timeline, const PianoRollLayout& layout) {
  for (const TimedNote& note : timeline.notes) {
    if (!note.Sounds()) continue;
    // Each bar ends a little before its time is over, so that a note repeated
    // at once is two bars, not one long one.
    const double span = static_cast<double>(note.ms) * layout.pxPerSecond / 1000;
    // The gap is 1 px but at most a third of the bar, so a very short note stays visible: a span
    // of 0.6 px keeps 0.4.
    const double width = span - std::min(kNoteGap, span / 3);
    out += "<rect class=\"note\" data-note=\"" + std::to_string(note.note) + "\" data-start-ms=\"" +
           std::to_string(note.startMs) + "\" data-ms=\"" + std::to_string(note.ms) + "\" x=\"" +
           Number(layout.X(note.startMs)) + "\" y=\"" + Number(layout.Y(note.note)) +
           "\" width=\"" + Number(width) + "\" height=\"" + Number(layout.kRowHeight) +
           "\" rx=\"1\" fill=\"#e04ce0\"><title>" + NoteName(note.note) + " " +
           std::to_string(note.hz) + " Hz at " + std::to_string(note.startMs) +
           " ms</title></rect>\n";
  }
}

// About how wide a text is drawn: wide for every character beyond ASCII.
double TextWidth(std::string_view utf8, double fontSize) {
  // Continuation bytes, 0x80 to 0xBF, add nothing, so a multi-byte character counts once, at its
  // lead byte. At size 13 an ASCII character counts 7.8 and a wider one 13.
  double width = 0;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) width += fontSize * 0.6;
    else if (byte >= 0xC0) width += fontSize;
  }
  return width;
}

// Telops take the first of the rows where the text before has ended; when
// none has room the text is left out (its marker stays, the title tells it).
// A reverse telop is its text in the ground's colour on a box of its colour,
// an underlined one has a line of its colour under it.
void AppendTelops(std::string& out, const ScoreTimeline& timeline, const PianoRollLayout& layout) {
  constexpr double kFontSize = 13;
  std::array<double, kTelopRows> rowEnds{};
  // Far to the left of the picture, so that every row is free for the first telop.
  rowEnds.fill(-1e9);
  for (const TimedTelop& telop : timeline.telops) {
    const double x = layout.X(telop.atMs);
    const std::string colour(ColourOf(telop.color));
    AppendMarker(out, x, kTelopLaneTop, layout.RollBottom(), colour);
    // An empty telop has drawn its marker by now and takes up no row.
    if (telop.text.empty()) continue;
    // Just the end of the last text is kept for a row, so this relies on the telops coming in time
    // order.
    const auto free =
        std::find_if(rowEnds.begin(), rowEnds.end(), [&](double end) { return end <= x; });
    if (free == rowEnds.end()) continue;
    // The row stays taken for 2 px before the text and 6 after it: two ASCII letters at x 100 are
    // 15.6 wide, so the row is free again from 123.6.
    const double textWidth = TextWidth(telop.text, kFontSize);
    *free = x + 2 + textWidth + 6;
    // The distance from begin is the row's index, 0 to 2, giving tops of 30, 48 and 66.
    const double rowTop =
        kTelopLaneTop + kTelopRowHeight * static_cast<double>(free - rowEnds.begin());
    const double y = rowTop + kTelopRowHeight - 5;
    const bool reverse = (telop.flags & kTelopReverse) != 0;
    // The box is written before the text, or it would cover it.
    if (reverse) {
      out += "<rect class=\"telop-reverse\" data-ms=\"" + std::to_string(telop.atMs) + "\" x=\"" +
             Number(x) + "\" y=\"" + Number(rowTop + 1) + "\" width=\"" + Number(textWidth + 4) +
             "\" height=\"" + Number(kTelopRowHeight - 2) + "\" fill=\"" + colour + "\"/>\n";
    }
    if ((telop.flags & kTelopUnderline) != 0) {
      const std::string lineY = Number(y + 2);
      out += "<line class=\"telop-underline\" data-ms=\"" + std::to_string(telop.atMs) +
             "\" x1=\"" + Number(x + 2) + "\" y1=\"" + lineY + "\" x2=\"" +
             Number(x + 2 + textWidth) + "\" y2=\"" + lineY + "\" stroke=\"" + colour + "\"/>\n";
    }
    out += "<text class=\"telop\" data-ms=\"" + std::to_string(telop.atMs) + "\" x=\"" +
           Number(x + 2) + "\" y=\"" + Number(y) + "\" font-size=\"13\" fill=\"" +
           (reverse ? std::string(kBackground) : colour) + "\">" + XmlEscaped(telop.text) +
           "</text>\n";
  }
}

// Each change is a tick below the roll; its number is written where the one
// before has room.
void AppendTempos(std::string& out, const ScoreTimeline& timeline, const PianoRollLayout& layout) {
  constexpr double kFontSize = 11;
  const double laneY = layout.RollBottom() + kTempoLaneBelowRoll;
  double labelEnd = -1e9;
  for (const TimedTempo& tempo : timeline.tempos) {
    const std::string x = Number(layout.X(tempo.atMs));
    out += "<line class=\"tempo-mark\" x1=\"" + x + "\" y1=\"" + Number(layout.RollBottom()) +
           "\" x2=\"" + x + "\" y2=\"" + Number(laneY + 2) + "\" stroke=\"#ffa040\"/>\n";
    // Appended: "T" + std::string draws a false -Wrestrict from GCC 12 at -O3.
    std::string label = "T";
    label.append(std::to_string(tempo.tempo));
    // The mark is already drawn, so a crowded change loses only its number. labelEnd stays with
    // the last number written.
    if (layout.X(tempo.atMs) < labelEnd) continue;
    // "T120" is four characters of 6.6 px, so after one at x 100 the next number needs an x of
    // 132.4 or more.
    labelEnd = layout.X(tempo.atMs) + 2 + TextWidth(label, kFontSize) + 4;
    out += "<text class=\"tempo\" data-ms=\"" + std::to_string(tempo.atMs) + "\" x=\"" +
           Number(layout.X(tempo.atMs) + 2) + "\" y=\"" + Number(laneY) +
           "\" font-size=\"11\" fill=\"#ffa040\">" + label + "</text>\n";
  }
}

}  // namespace

PianoRollLayout LayoutFor(const ScoreTimeline& timeline) {
  PianoRollLayout layout;
  // At least 1 ms, since the scale below divides by this.
  const double seconds = static_cast<double>(std::max<std::int64_t>(timeline.endMs, 1)) / 1000;
  const double width = std::clamp(seconds * layout.pxPerSecond, kMinWidth, kMaxWidth);
  // The scale is worked back from the clamped width: a score of 1 s gets at least 720 px a second,
  // one of 1000 s at most 6.
  layout.pxPerSecond = width / seconds;
  // Both start outside octaves 1 to 8, so the first sounding note sets them. If highest is still 0
  // after the loop, no note sounds and octave 4 is shown alone.
  int lowest = 9;
  int highest = 0;
  for (const TimedNote& note : timeline.notes) {
    if (!note.Sounds()) continue;
    const int octave = (note.note - 1) / 12 + 1;
    lowest = std::min(lowest, octave);
    highest = std::max(highest, octave);
  }
  if (highest == 0) lowest = highest = 4;
  layout.lowOctave = lowest;
  layout.highOctave = highest;
  return layout;
}

// Single quotes are left as they are, so an attribute holding this text must stand in double
// quotes.
std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control bytes except tab are dropped, line breaks too; XML 1.0 forbids most of them even
        // as references. Without the cast, bytes from 0x80 up would be negative where char is
        // signed, and UTF-8 text would be lost.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        break;
    }
  }
  return out;
}

std::string PianoRollSvg(const ScoreTimeline& timeline, std::string_view title) {
  const PianoRollLayout layout = LayoutFor(timeline);
  const double height = layout.RollBottom() + kHeightBelowRoll;
  // Uses the same floor of 1 ms as LayoutFor, so that the right edge matches the width the scale
  // was made for.
  const double right = layout.X(std::max<std::int64_t>(timeline.endMs, 1));
  const double width = right + kRightMargin;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The data attributes carry the scale and the origin: an x less data-left, divided by
  // data-px-per-second, is the time in seconds.
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" +
         Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
         "\" font-family=\"" + std::string(kPianoRollFonts) + "\" data-px-per-second=\"" +
         Number(layout.pxPerSecond) + "\" data-left=\"" + Number(layout.kLeft) +
         "\" data-roll-top=\"" + Number(layout.kRollTop) + "\" data-row-height=\"" +
         Number(layout.kRowHeight) + "\" data-top-note=\"" + std::to_string(layout.TopNote()) +
         "\" data-octaves=\"" + std::to_string(layout.lowOctave) + "-" +
         std::to_string(layout.highOctave) + "\">\n";
  out += "<title>" + XmlEscaped(title) + "</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(kBackground) + "\"/>\n";
  out += "<text x=\"8\" y=\"18\" font-size=\"14\" fill=\"#f2f2f2\">" + XmlEscaped(title) + "  (" +
         TimeLabel(timeline.endMs) + ")</text>\n";
  AppendOctaves(out, layout, right);
  AppendTimeAxis(out, layout, timeline.endMs);
  AppendTempos(out, timeline, layout);
  AppendTelops(out, timeline, layout);
  AppendNotes(out, timeline, layout);
  out += "</svg>\n";
  return out;
}

}  // namespace kivro
