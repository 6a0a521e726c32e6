#include "measure/tone_analysis.h"

#include <algorithm>
#include <cmath>

namespace kivro::sound {
namespace {

struct Span {
  std::int64_t begin;
  std::int64_t end;
};

// Runs of sound separated by at least the minimum silence.
std::vector<Span> SoundSpans(const std::vector<float>& x, int rate) {
  const auto minSilence = static_cast<std::int64_t>(kMinSilenceMs * rate / 1000.0);
  std::vector<Span> spans;
  std::int64_t lastLoud = -1;
  std::int64_t begin = -1;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(x.size()); ++i) {
    if (std::fabs(x[i]) < kSilenceLevel) continue;
    if (begin < 0) {
      begin = i;
    } else if (i - lastLoud > minSilence) {
      spans.push_back({begin, lastLoud + 1});
      begin = i;
    }
    lastLoud = i;
  }
  if (begin >= 0) spans.push_back({begin, lastLoud + 1});
  return spans;
}

// Upward zero crossings inside [begin, end), at sub-frame precision.
std::vector<double> UpCrossings(const std::vector<float>& x, Span s) {
  std::vector<double> at;
  for (std::int64_t i = s.begin + 1; i < s.end; ++i) {
    const float a = x[i - 1];
    const float b = x[i];
    if (a < 0.0f && b >= 0.0f) at.push_back(static_cast<double>(i - 1) + a / (a - b));
  }
  return at;
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

std::vector<FoundTone> FindTones(const std::vector<float>& x, int rate) {
  std::vector<FoundTone> tones;
  for (const Span span : SoundSpans(x, rate)) {
    const std::vector<double> up = UpCrossings(x, span);
    if (up.size() < 2) {
      tones.push_back({span.begin, span.end, 0.0});
      continue;
    }
    // Split where the period of the next few cycles differs from that of the
    // last few by more than a quarter of a semitone.
    // Median periods over about 2 ms (at least 4 cycles) ride out the
    // sub-frame jitter of crossings at the top pitches.
    std::vector<double> periods;
    for (std::size_t i = 1; i < up.size(); ++i) periods.push_back(up[i] - up[i - 1]);
    const double typical = Median(periods);
    const std::size_t kWindow =
        std::max<std::size_t>(4, static_cast<std::size_t>(0.002 * rate / typical));
    const auto change = [&](std::size_t i) {
      std::vector<double> before;
      std::vector<double> after;
      for (std::size_t k = 0; k < kWindow; ++k) {
        before.push_back(up[i - k] - up[i - k - 1]);
        after.push_back(up[i + k + 1] - up[i + k]);
      }
      const double b = Median(before);
      return std::fabs(Median(after) - b) / b;
    };
    std::vector<std::size_t> cuts{0};
    for (std::size_t i = kWindow; i + kWindow < up.size(); ++i) {
      if (change(i) <= 0.015) continue;
      // The cut goes where the change is clearest, among the next few crossings.
      std::size_t best = i;
      for (std::size_t j = i; j + kWindow < up.size() && j < i + 2 * kWindow; ++j) {
        if (change(j) > change(best)) best = j;
      }
      // The new tone begins at the first crossing from which the periods
      // are the new ones.
      std::vector<double> after;
      for (std::size_t k = 0; k < kWindow; ++k) after.push_back(up[best + k + 1] - up[best + k]);
      const double newPeriod = Median(after);
      const auto isNew = [&](std::size_t j) {
        return std::fabs(up[j + 1] - up[j] - newPeriod) < 0.0075 * newPeriod;
      };
      std::size_t cut = best - std::min(best - cuts.back() - 1, kWindow);
      while (cut < best + kWindow && cut + 2 < up.size() && !(isNew(cut) && isNew(cut + 1))) ++cut;
      cuts.push_back(cut);
      i = cut + 2 * kWindow;
    }
    cuts.push_back(up.size() - 1);
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      FoundTone tone;
      tone.firstFrame = c == 0 ? span.begin : static_cast<std::int64_t>(std::lround(up[cuts[c]]));
      tone.endFrame =
          c + 2 == cuts.size() ? span.end : static_cast<std::int64_t>(std::lround(up[cuts[c + 1]]));
      const std::size_t from = cuts[c];
      std::size_t to = cuts[c + 1];
      // The cycle cut short at a pitch change says nothing of either pitch.
      if (to - from > 2 && c + 2 < cuts.size()) --to;
      if (to > from) tone.hz = static_cast<double>(to - from) * rate / (up[to] - up[from]);
      tones.push_back(tone);
    }
  }
  return tones;
}

}  // namespace kivro::sound
