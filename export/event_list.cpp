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

std::string NoteText(const TimedNote& note) {
  const std::string waited = " " + std::to_string(note.ms);
  if (note.note == 0) return "rest " + LengthWithMarks(note) + waited;
  if (note.hz == 0)
    return "silent " + std::to_string(note.note) + " " + LengthWithMarks(note) + waited;
  return "note " + std::to_string(note.note) + " " + NoteName(note.note) + " " +
         std::to_string(note.hz) + " " + LengthWithMarks(note) + waited;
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
