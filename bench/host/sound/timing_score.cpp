// Plays a score of more than 60 s on the real speaker and measures the
// player's side: how far ahead of the sound every DelayMs returns (the
// stream's own prediction), the least the stream was filled ahead of the
// server at a top-up, dry-outs, the wall time against the schedule, CPU per
// second of playback (start-up included) and peak memory. Writes the
// schedule of its tones to the file named by its first argument, for
// timing_analyse to compare with a recording; a second argument is the
// write-ahead depth in ms.

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <cstdlib>

#include "console/virtual_devices.h"
#include "host/common/monotonic_time.h"
#include "host/sound/speaker_on_demand.h"

namespace {

struct Note {
  int note;  // 0: rest
  int length;
  bool dotted;
};

// Ode to Joy (public domain), eighteen bars.
const std::vector<Note> kTune = {
    {44, 4, 0}, {44, 4, 0}, {45, 4, 0}, {47, 4, 0}, {47, 4, 0}, {45, 4, 0}, {44, 4, 0}, {42, 4, 0},
    {40, 4, 0}, {40, 4, 0}, {42, 4, 0}, {44, 4, 0}, {44, 4, 1}, {42, 8, 0}, {42, 2, 0}, {44, 4, 0},
    {44, 4, 0}, {45, 4, 0}, {47, 4, 0}, {47, 4, 0}, {45, 4, 0}, {44, 4, 0}, {42, 4, 0}, {40, 4, 0},
    {40, 4, 0}, {42, 4, 0}, {44, 4, 0}, {42, 4, 1}, {40, 8, 0}, {40, 2, 0}, {42, 4, 0}, {42, 4, 0},
    {44, 4, 0}, {40, 4, 0}, {42, 4, 0}, {44, 8, 0}, {45, 8, 0}, {44, 4, 0}, {40, 4, 0}, {42, 4, 0},
    {44, 8, 0}, {45, 8, 0}, {44, 4, 0}, {42, 4, 0}, {40, 4, 0}, {42, 4, 0}, {35, 2, 0}, {0, 4, 0},
};

std::uint16_t TableHz(int note) {
  return static_cast<std::uint16_t>(std::lround(440.0 * std::pow(2.0, (note - 46) / 12.0)));
}

// The whole process (with the audio library's threads), or this thread only.
double CpuSeconds(int who = RUSAGE_SELF) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: bench_timing_score SCHEDULE-FILE [DEPTH-MS]\n");
    return 2;
  }
  kivro::SoundOptions options;
  if (argc == 3) options.writeAhead.depthMs = std::atoi(argv[2]);
  const std::int64_t wallStart = kivro::MonotonicNs();
  kivro::VirtualClock noWaits;  // only without a server, which ends the run
  kivro::SpeakerOnDemand output(noWaits, options);
  if (!output.Open()) {
    std::fprintf(stderr, "no audio output: %s\n", output.WhyNoSound().c_str());
    return 3;
  }
  const double openMs = static_cast<double>(kivro::MonotonicNs() - wallStart) / 1e6;
  kivro::WriteAheadSpeaker* speaker = output.Playing();
  std::ofstream schedule(argv[1]);
  std::vector<double> leadsMs;
  long atMs = 0;
  const double playerCpuStart = CpuSeconds(RUSAGE_THREAD);
  // The tune at three tempos, the middle one an octave up: 74 s.
  struct Pass {
    int tempo;
    int octave;
  };
  const double speakerRate = speaker->Rate();
  for (const Pass pass : {Pass{100, 0}, Pass{120, 1}, Pass{144, 0}}) {
    for (const Note& n : kTune) {
      double ms = 240000.0 / (pass.tempo * n.length);
      if (n.dotted) ms *= 1.5;
      const auto wait = static_cast<std::uint16_t>(std::lround(ms));
      if (n.note != 0) {
        const int note = n.note + 12 * pass.octave;
        speaker->StartTone(TableHz(note));
        schedule << atMs << ' ' << wait << ' ' << TableHz(note) << '\n';
      }
      speaker->DelayMs(wait);
      leadsMs.push_back(
          static_cast<double>(speaker->HeardNs(*speaker->ScheduleFrame()) - kivro::MonotonicNs()) /
          1e6);
      if (n.note != 0) speaker->StopTone();
      atMs += wait;
    }
  }
  const kivro::WriteAheadSpeaker::Figures figures = speaker->Stats();
  const bool lost = speaker->Lost();
  output.Close();  // the last note heard, the stream closed
  const double wallMs = static_cast<double>(kivro::MonotonicNs() - wallStart) / 1e6;
  const double cpu = CpuSeconds();
  const double playerCpu = CpuSeconds(RUSAGE_THREAD) - playerCpuStart;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::sort(leadsMs.begin(), leadsMs.end());
  std::printf("score: %ld ms scheduled, %zu waits\n", atMs, leadsMs.size());
  std::printf("write-ahead depth %d ms; opening the stream took %.1f ms\n",
              options.writeAhead.depthMs, openMs);
  std::printf("DelayMs return ahead of its sound: min %.1f ms, median %.1f ms, max %.1f ms\n",
              leadsMs.front(), leadsMs[leadsMs.size() / 2], leadsMs.back());
  std::printf(
      "least written ahead of the server at a top-up: %.1f ms over %lld top-ups; "
      "ran dry %lld times\n",
      1000.0 * static_cast<double>(figures.leastAheadFrames) / speakerRate,
      static_cast<long long>(figures.topUps), static_cast<long long>(figures.underruns));
  std::printf("latest wake-up of a wait after its deadline: %.1f ms\n",
              static_cast<double>(figures.latestWakeNs) / 1e6);
  std::printf("wall time: %.1f ms for %ld ms of schedule (difference %.1f ms)\n", wallMs, atMs,
              wallMs - static_cast<double>(atMs));
  std::printf("CPU: %.3f s for %.1f s, start-up included = %.3f %% of one core\n", cpu,
              wallMs / 1000, 100.0 * cpu / (wallMs / 1000));
  std::printf("     of which the player thread (waits, rendering, wavetables): %.3f %%\n",
              100.0 * playerCpu / (wallMs / 1000));
  std::printf("peak RSS: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::printf("stream healthy to the end: %s\n", lost ? "no" : "yes");
  return 0;
}
