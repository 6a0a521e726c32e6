#include "export/tick_position.h"

#include <cmath>
#include <numeric>

namespace kivro {

namespace {
// Beyond this the fraction is rounded to the tick (only scores with many
// lengths of distinct large primes get there); products stay within 63 bits.
constexpr std::int64_t kLargestDenominator = std::int64_t{1} << 31;
}  // namespace

void TickPosition::Add(std::int16_t length, bool dotted, bool triplet) {
  // A whole note is 4 quarters; a dot adds half, a triplet takes two thirds.
  std::int64_t numerator = 4 * kTicksPerQuarter * (dotted ? 3 : 1) * (triplet ? 2 : 1);
  std::int64_t denominator = std::int64_t{length} * (dotted ? 2 : 1) * (triplet ? 3 : 1);
  const std::int64_t reduce = std::gcd(numerator, denominator);
  numerator /= reduce;
  denominator /= reduce;
  whole_ += numerator / denominator;
  numerator %= denominator;
  if (numerator == 0) return;

  const std::int64_t common = denominator_ / std::gcd(denominator_, denominator) * denominator;
  if (common > kLargestDenominator) {
    // Snap to the nearest tick and go on from there.
    const double ticks = static_cast<double>(fraction_) / static_cast<double>(denominator_) +
                         static_cast<double>(numerator) / static_cast<double>(denominator);
    whole_ += static_cast<std::int64_t>(std::floor(ticks + 0.5));
    fraction_ = 0;
    denominator_ = 1;
    return;
  }
  std::int64_t sum = fraction_ * (common / denominator_) + numerator * (common / denominator);
  whole_ += sum / common;
  sum %= common;
  const std::int64_t g = std::gcd(sum, common);
  fraction_ = sum / g;
  denominator_ = common / g;
  if (fraction_ == 0) denominator_ = 1;
}

}  // namespace kivro
