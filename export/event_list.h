#pragma once
// The timeline as plain text, one event a line, in time order:
//
//   <ms> tempo <tempo>
//   <ms> telop <text>
//   <ms> note <number> <name> <hz> <length><marks> <ms waited>
//   <ms> silent <number> <length><marks> <ms waited>     (outside 1..96)
//   <ms> rest <length><marks> <ms waited>
//   <ms> end
//
// Marks are "." for a dot and "~" for a triplet, as in a score. A header line
// starting with "#" names the columns. Pure.

#include <string>

#include "export/score_timeline.h"

namespace kivro {

// The list; the telop texts of `timeline` must be UTF-8 already.
std::string EventList(const ScoreTimeline& timeline);

}  // namespace kivro
