/*
 * Gathers tempos, telops and notes into one vector of timed lines, sorts it, and prints it between
 * a header and an end line. The text of a line is made before the sort, which then compares just
 * the time and the rank in order.
 */
#include "export/event_list.h"

#include <algorithm>
#include <vector>

#include "export/note_names.h"

namespace kivro {

namespace {

struct Line {
  std::int64_t ms;
  int order;  // at one time: tempo, telop, then the note
  std::string text;
};

std::string LengthWithMarks(const TimedNote& note) {
  return std::to_string(note.length) + (note.dotted ? "." : "") + (note.triplet ? "~" : "");
}

// Built by appends: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal
// prepended to a std::string.
std::string NoteText(const TimedNote& note) {
  std::string text;
  // The rest test comes first: a rest whose hz is 0 would otherwise be listed as "silent 0".
  if (note.note == 0) {
    text.append("rest");
  } else if (note.hz == 0) {
    text.append("silent ").append(std::to_string(note.note));
  } else {
    text.append("note ").append(std::to_string(note.note));
    text.append(" ").append(NoteName(note.note));
    text.append(" ").append(std::to_string(note.hz));
  }
  text.append(" ").append(LengthWithMarks(note));
  text.append(" ").append(std::to_string(note.ms));
  return text;
}

}  // namespace

std::string EventList(const ScoreTimeline& timeline) {
  std::vector<Line> lines;
  for (const TimedTempo& tempo : timeline.tempos) {
    lines.push_back({tempo.atMs, 0, "tempo " + std::to_string(tempo.tempo)});
  }
  for (const TimedTelop& telop : timeline.telops) {
    lines.push_back({telop.atMs, 1, "telop " + telop.text});
  }
  for (const TimedNote& note : timeline.notes) lines.push_back({note.startMs, 2, NoteText(note)});
  // Stable, so entries of one kind at the same ms keep their order in the timeline. At 500 ms a
  // tempo comes first, then a telop, then a note.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.ms != b.ms ? a.ms < b.ms : a.order < b.order;
  });

  std::string out =
      "# ms event: tempo T | telop TEXT | note N NAME HZ LENGTH MS | silent N LENGTH MS"
      " | rest LENGTH MS | end\n";
  for (const Line& line : lines) out += std::to_string(line.ms) + " " + line.text + "\n";
  out += std::to_string(timeline.endMs) + " end\n";
  return out;
}

}  // namespace kivro
