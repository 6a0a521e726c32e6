#include <cmath>

#include "engine/play_sound.h"

namespace kivro {

std::int32_t NoteDurationMs(std::int32_t timeBase, std::int32_t tempo, std::int16_t length,
                            bool dotted, bool triplet) {
  if (length <= 0 || tempo < kMinimumTempo) return 0;
  // The operations and their order are those of the reference arithmetic, so
  // the roundings of the intermediate values match it.
  const double q = 4.0 / length;
  const double s = 60.0 / tempo;
  double d = timeBase * s;
  d = d * q;
  if (dotted) d = d * 1.5;
  if (triplet) d = d * (2.0 / 3.0);
  // |d| <= (65535 + 32767) * 2 * 4 * 1.5: well inside 32 bits.
  return static_cast<std::int32_t>(std::lround(d));
}

}  // namespace kivro
