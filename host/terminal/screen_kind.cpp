/*
 * Picks the narrow or the wide-safe screen from a setting, environment values and measured
 * character advances. These are first reduced to a setting, a probe summary and two flags, which
 * ChooseScreenKind then weighs. No state is kept between calls.
 */
#include "host/terminal/screen_kind.h"

#include <string_view>

namespace kivro {
namespace {
// A variable set to nothing counts as unset.
bool Given(const char* value) { return value != nullptr && *value != '\0'; }
}  // namespace

AmbiguousSetting AmbiguousSettingFor(const char* value) {
  if (!Given(value)) return AmbiguousSetting::Probe;
  const std::string_view text = value;
  if (text == "narrow") return AmbiguousSetting::Narrow;
  if (text == "wide") return AmbiguousSetting::Wide;
  return AmbiguousSetting::Probe;
}

ProbeAnswer SummarizeProbe(std::span<const std::optional<int>> advances) {
  int narrow = 0, wide = 0, unknown = 0;
  for (const std::optional<int>& advance : advances) {
    if (advance == 1) {
      ++narrow;
    } else if (advance == 2) {
      ++wide;
    } else {
      // No measurement, or an advance other than 1 or 2.
      ++unknown;
    }
  }
  // Tested first: an empty span leaves all counts zero and would otherwise pass as Narrow.
  if (narrow == 0 && wide == 0) return ProbeAnswer::None;
  if (unknown == 0 && wide == 0) return ProbeAnswer::Narrow;
  if (unknown == 0 && narrow == 0) return ProbeAnswer::Wide;
  return ProbeAnswer::Mixed;
}

bool UnderMultiplexer(const char* tmux, const char* sty, const char* term) {
  if (Given(tmux) || Given(sty)) return true;
  if (!Given(term)) return false;
  const std::string_view name = term;
  return name.starts_with("screen") || name.starts_with("tmux");
}

bool EastAsianLocale(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* value : {lcAll, lcCtype, lang}) {
    if (!Given(value)) continue;
    const std::string_view name = value;
    // The first value given decides alone: "C" in lcAll gives false even when lang is
    // "ja_JP.UTF-8".
    return name.starts_with("ja") || name.starts_with("ko") || name.starts_with("zh");
  }
  return false;
}

ScreenKind ChooseScreenKind(AmbiguousSetting setting, ProbeAnswer answer, bool multiplexer,
                            bool eastAsianLocale) {
  switch (setting) {
    case AmbiguousSetting::Narrow: return ScreenKind::Narrow;
    case AmbiguousSetting::Wide: return ScreenKind::WideSafe;
    case AmbiguousSetting::Probe: break;
  }
  // Mixed and None count as wide too, so one unknown advance among narrow ones is enough.
  if (answer != ProbeAnswer::Narrow) return ScreenKind::WideSafe;
  return multiplexer && eastAsianLocale ? ScreenKind::WideSafe : ScreenKind::Narrow;
}

}  // namespace kivro
