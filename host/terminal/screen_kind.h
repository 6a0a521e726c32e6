#pragma once
// Which screen kivro draws: the character-ROM glyphs (lines, blocks, rounded
// corners), which need a terminal that draws East Asian ambiguous-width
// characters one column wide, or the wide-safe screen, which uses no such
// character (ASCII frames, keys as blanks with a background colour) and so
// is right in every terminal. Pure: the probe's answers and the environment
// in, the kind out.

#include <optional>
#include <span>

namespace kivro {

enum class ScreenKind { Narrow, WideSafe };

// KIVRO_AMBIGUOUS: "narrow" or "wide" say how the terminal draws ambiguous
// characters (no probe is sent); anything else, or nothing, is "probe".
enum class AmbiguousSetting { Probe, Narrow, Wide };
AmbiguousSetting AmbiguousSettingFor(const char* value);

// What the probe saw over all the glyph ranges it measured.
enum class ProbeAnswer {
  Narrow,  // every range one column
  Wide,    // every range two columns
  None,    // no answer at all
  Mixed,   // ranges differ, or some went unanswered or moved oddly
};
// One entry per measured range: its advance in columns, nothing when unknown.
ProbeAnswer SummarizeProbe(std::span<const std::optional<int>> advances);

// A terminal multiplexer between kivro and the terminal: $TMUX or $STY set,
// or $TERM screen* or tmux*. It answers the probe by its own width table,
// not by the one of the terminal that draws.
bool UnderMultiplexer(const char* tmux, const char* sty, const char* term);

// A Chinese, Japanese or Korean locale (the first of LC_ALL, LC_CTYPE, LANG
// that is set and not empty begins with ja, ko or zh): there terminals often
// draw ambiguous characters wide.
bool EastAsianLocale(const char* lcAll, const char* lcCtype, const char* lang);

// The setting wins. A probe that saw any range wide, saw ranges differ or got
// no full answer gives the wide-safe screen (right in every terminal). A
// narrow answer is believed, except from a multiplexer in an East Asian
// locale, where the terminal outside is likely wide.
ScreenKind ChooseScreenKind(AmbiguousSetting setting, ProbeAnswer answer, bool multiplexer,
                            bool eastAsianLocale);

}  // namespace kivro
