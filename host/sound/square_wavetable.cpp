#include "host/sound/square_wavetable.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace kivro {

SquareWavetable::SquareWavetable(std::uint16_t hz, int rate) : hz_(hz) {
  phaseStep_ = static_cast<std::uint32_t>(
      std::llround(static_cast<double>(hz) * 4294967296.0 / static_cast<double>(rate)));

  // Harmonics must stay below Nyquist and be representable in the table.
  int top = 1;
  for (int k = 1; static_cast<long>(k) * hz * 2 < rate && k < kSize / 2; k += 2) top = k;
  topHarmonic_ = top;

  // sin(2 pi k i / N) is sine[(k * i) mod N]: exact and cheap to sum.
  std::vector<double> sine(kSize);
  for (int i = 0; i < kSize; ++i) sine[i] = std::sin(2.0 * std::numbers::pi * i / kSize);
  std::vector<double> sum(kSize, 0.0);
  for (int k = 1; k <= top; k += 2) {
    const double amplitude = 4.0 / (std::numbers::pi * k);
    for (int i = 0; i < kSize; ++i) sum[i] += amplitude * sine[(static_cast<long>(k) * i) % kSize];
  }
  for (int i = 0; i < kSize; ++i) points_[i] = static_cast<float>(sum[i]);
}

}  // namespace kivro
