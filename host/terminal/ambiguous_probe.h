#pragma once
// The bytes of the ambiguous-width probe and the reading of its answers: one
// character of each glyph range the screen draws from, between cursor
// position requests. Pure; width_probe.* does the I/O.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kivro {

// Box lines, rounded corners, the two key blocks, arrows, circles, suits:
// the ranges where terminals' width tables are known to differ.
inline constexpr std::array<std::string_view, 7> kProbedGlyphs = {
    "\u2500", "\u256D", "\u2589", "\u258D", "\u2190", "\u25CF", "\u2660",
};

// How many columns the terminal took for each of kProbedGlyphs; nothing where
// it did not tell.
using ProbedAdvances = std::array<std::optional<int>, kProbedGlyphs.size()>;

// Saves the cursor, turns autowrap off (a probe near the right margin then
// stops there instead of moving to the next row) and asks before and after
// each character.
std::string ProbeRequest();
// Back to the saved cursor, the probe erased, autowrap on again.
inline constexpr std::string_view kProbeErase =
    "\x1b"
    "8\x1b[K\x1b[?7h";
// How many cursor reports a whole answer has.
inline constexpr std::size_t kProbeReports = kProbedGlyphs.size() + 1;

struct ProbeReading {
  ProbedAdvances advances;
  std::size_t reports = 0;  // complete cursor reports found
  std::string otherInput;   // the bytes that are no report (keys typed meanwhile)
};

// What `input` (all the terminal sent so far) says.
ProbeReading ReadProbeAnswers(std::string_view input);

}  // namespace kivro
