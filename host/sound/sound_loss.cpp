/*
 * Formats a loss as one line of text, its times cut down to tenths, not rounded.
 */
#include "host/sound/sound_loss.h"

#include <algorithm>
#include <cstdio>

namespace kivro {

std::string ScoreTimeText(std::int64_t ms) {
  // Negative times show as 0:00.0; 59990 ms is 599 tenths, so 0:59.9 and not 1:00.0.
  const std::int64_t tenths = std::max<std::int64_t>(0, ms) / 100;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
  return text;
}

std::string SoundLostText(const SoundLoss& loss) {
  std::string text = "sound lost at " + ScoreTimeText(loss.scoreMs);
  if (loss.backMs) text += ", back at " + ScoreTimeText(*loss.backMs);
  return text + ": " + loss.reason;
}

}  // namespace kivro
