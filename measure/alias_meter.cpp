/*
 * Renders a steady tone, windows it, and compares the strongest bin away from the odd harmonics
 * with the fundamental's peak. A square wave has odd harmonics of its own, so those are not
 * counted as aliases.
 */
#include "measure/alias_meter.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "host/sound/square_wavetable.h"
#include "host/sound/tone_renderer.h"

namespace kivro::audio_test {
namespace {

// In-place radix-2 transform without scaling; the size must be a power of two. Samples are first
// put in bit-reversed order, then combined in blocks of doubling length.
void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    // Adds one to j with its bits mirrored: for n = 8, j runs 4, 2, 6, 1, 5, 3, 7.
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // Each pair is swapped once; without the test the second visit would undo it.
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

}  // namespace

std::vector<float> RenderSteadyTone(std::uint16_t hz, int rate, int frames) {
  const SquareWavetable wave(hz, rate);
  ToneRenderer renderer(rate);
  ToneEventQueue events;
  events.Push({0, &wave});
  // A tenth of a second is rendered and dropped to get past the attack; the same renderer then
  // carries the tone on.
  std::vector<float> skip(static_cast<std::size_t>(rate / 10));
  renderer.Render(skip, events);
  std::vector<float> out(static_cast<std::size_t>(frames));
  renderer.Render(out, events);
  return out;
}

AliasReport MeasureAliases(std::uint16_t hz, int rate) {
  constexpr std::size_t kN = 65536;
  const std::vector<float> x = RenderSteadyTone(hz, rate, static_cast<int>(kN));
  std::vector<std::complex<double>> a(kN);
  for (std::size_t i = 0; i < kN; ++i) {
    const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / (kN - 1);
    const double window =
        0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    a[i] = x[i] * window;
  }
  Fft(a);
  const double binHz = static_cast<double>(rate) / kN;
  const auto isHarmonic = [&](std::size_t bin) {
    const double f = static_cast<double>(bin) * binHz;
    const double k = std::round(f / hz);
    // The 12 bins either side leave room for the window's widened peak: at 48000 Hz a bin is about
    // 0.73 Hz, so about 8.8 Hz.
    return static_cast<long>(k) % 2 == 1 && std::fabs(f - k * hz) <= 12 * binHz;
  };
  double fundamental = 0;
  double alias = 0;
  std::size_t aliasBin = 0;
  for (std::size_t bin = static_cast<std::size_t>(20.0 / binHz) + 1; bin < kN / 2; ++bin) {
    const double m = std::abs(a[bin]);
    if (std::fabs(static_cast<double>(bin) * binHz - hz) <= 12 * binHz) {
      fundamental = std::max(fundamental, m);
    } else if (!isHarmonic(bin) && m > alias) {
      alias = m;
      aliasBin = bin;
    }
  }
  AliasReport report;
  // The window's mean is about 0.35875 and a sine splits between two mirrored bins, giving about
  // 11755.5.
  const double fullScale = 0.35875 * kN / 2;  // a full-scale sine's peak bin
  report.fundamentalDb = 20 * std::log10(fundamental / fullScale);
  // The floor keeps the logarithm finite when no alias was found.
  report.aliasDb = 20 * std::log10(std::max(alias, 1e-300) / fundamental);
  report.aliasHz = static_cast<double>(aliasBin) * binHz;
  return report;
}

}  // namespace kivro::audio_test
