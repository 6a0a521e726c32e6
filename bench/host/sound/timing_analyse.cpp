// Compares a recording of bench_timing_score with its schedule: the error of
// every onset (relative to the first tone), the drift at the end of the
// score, duration errors and pitch errors.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "host/sound/tone_renderer.h"
#include "measure/tone_analysis.h"
#include "measure/wav_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_timing_analyse RECORDING.wav SCHEDULE-FILE\n");
    return 2;
  }
  kivro::sound::Recording rec;
  std::string error;
  if (!kivro::sound::ReadWav(argv[1], rec, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  struct Planned {
    double onsetMs, durationMs, hz;
  };
  std::vector<Planned> plan;
  std::ifstream in(argv[2]);
  // Reading stops at the end of the file or at the first triple that does not parse. A schedule
  // that cannot be opened leaves the plan empty, which ends the run at the count check.
  for (Planned p{}; in >> p.onsetMs >> p.durationMs >> p.hz;) plan.push_back(p);
  const auto found = kivro::sound::FindTones(rec.samples, rec.rate);
  std::printf("tones: %zu scheduled, %zu heard\n", plan.size(), found.size());
  // Tones are paired by index, so one missed or extra tone would shift every later pair. An empty
  // plan must stop here too, before found[0], back() and the division by plan.size().
  if (found.size() != plan.size() || plan.empty()) return 1;

  const auto ms = [&](std::int64_t frames) {
    return 1000.0 * static_cast<double>(frames) / rec.rate;
  };
  double worstOnset = 0, worstDuration = 0, worstPitch = 0, sumOnset = 0;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    // Each side is taken relative to its own first tone, so silence before the recording's first
    // note cancels out. With planned onsets 0 and 600 and tones heard at 250 and 851 ms, the error
    // is 601 - 600 = 1 ms.
    const double onset = ms(found[i].firstFrame - found[0].firstFrame);
    const double onsetError = onset - (plan[i].onsetMs - plan[0].onsetMs);
    // The articulation time is added to the sounding length before it is compared with the
    // scheduled length.
    const double heard =
        ms(found[i].endFrame - found[i].firstFrame) + kivro::ToneRenderer::kArticulationMs;
    worstOnset = std::max(worstOnset, std::fabs(onsetError));
    sumOnset += std::fabs(onsetError);
    worstDuration = std::max(worstDuration, std::fabs(heard - plan[i].durationMs));
    worstPitch = std::max(worstPitch, std::fabs(found[i].hz - plan[i].hz));
  }
  // Keeps its sign, unlike the maxima: positive means the last tone came later than scheduled.
  const double drift =
      ms(found.back().firstFrame - found[0].firstFrame) - (plan.back().onsetMs - plan[0].onsetMs);
  std::printf("onset error per note: mean %.3f ms, max %.3f ms\n",
              sumOnset / static_cast<double>(plan.size()), worstOnset);
  std::printf("drift at the last onset (%.1f s in): %.3f ms\n",
              (plan.back().onsetMs - plan[0].onsetMs) / 1000, drift);
  std::printf("duration error: max %.3f ms; pitch error: max %.3f Hz\n", worstDuration, worstPitch);
  return 0;
}
