// Plays a score of more than 60 s on the real audio speaker and measures the
// player's side: the lead of every DelayMs return over the moment its end is
// heard (the stream's own prediction), the wall time against the schedule,
// and the CPU time per second of playback. Writes the schedule of its tones
// to the file named by its argument, for timing_analyse to compare with a
// recording.

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/sound/audio_speaker.h"
#include "host/sound/host_process.h"

namespace {

struct Note {
  int note;  // 0: rest
  int length;
  bool dotted;
};

// Ode to Joy (public domain), eighteen bars.
const std::vector<Note> kTune = {
    {44, 4, 0}, {44, 4, 0}, {45, 4, 0}, {47, 4, 0}, {47, 4, 0}, {45, 4, 0}, {44, 4, 0}, {42, 4, 0},
    {40, 4, 0}, {40, 4, 0}, {42, 4, 0}, {44, 4, 0}, {44, 4, 1}, {42, 8, 0}, {42, 2, 0},
    {44, 4, 0}, {44, 4, 0}, {45, 4, 0}, {47, 4, 0}, {47, 4, 0}, {45, 4, 0}, {44, 4, 0}, {42, 4, 0},
    {40, 4, 0}, {40, 4, 0}, {42, 4, 0}, {44, 4, 0}, {42, 4, 1}, {40, 8, 0}, {40, 2, 0},
    {42, 4, 0}, {42, 4, 0}, {44, 4, 0}, {40, 4, 0}, {42, 4, 0}, {44, 8, 0}, {45, 8, 0}, {44, 4, 0},
    {40, 4, 0}, {42, 4, 0}, {44, 8, 0}, {45, 8, 0}, {44, 4, 0}, {42, 4, 0}, {40, 4, 0}, {42, 4, 0},
    {35, 2, 0}, {0, 4, 0},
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
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_timing_score SCHEDULE-FILE\n");
    return 2;
  }
  std::string whyNot;
  auto speaker = kivro::OpenAudioSpeaker(whyNot);
  if (!speaker) {
    std::fprintf(stderr, "no audio output: %s\n", whyNot.c_str());
    return 3;
  }
  std::ofstream schedule(argv[1]);
  std::vector<double> leadsMs;
  long atMs = 0;
  const double cpuStart = CpuSeconds();
  const double playerCpuStart = CpuSeconds(RUSAGE_THREAD);
  const std::int64_t wallStart = kivro::MonotonicNs();
  // The tune at three tempos, the middle one an octave up: 74 s.
  struct Pass {
    int tempo;
    int octave;
  };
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
      leadsMs.push_back(static_cast<double>(speaker->ScheduleHeardNs() - kivro::MonotonicNs()) / 1e6);
      if (n.note != 0) speaker->StopTone();
      atMs += wait;
    }
  }
  const double wallMs = static_cast<double>(kivro::MonotonicNs() - wallStart) / 1e6;
  const double cpu = CpuSeconds() - cpuStart;
  const double playerCpu = CpuSeconds(RUSAGE_THREAD) - playerCpuStart;
  std::sort(leadsMs.begin(), leadsMs.end());
  std::printf("score: %ld ms scheduled, %zu waits\n", atMs, leadsMs.size());
  std::printf("DelayMs return ahead of its sound: min %.1f ms, median %.1f ms, max %.1f ms\n",
              leadsMs.front(), leadsMs[leadsMs.size() / 2], leadsMs.back());
  std::printf("wall time of the waits: %.1f ms for %ld ms of schedule (difference %.1f ms)\n", wallMs, atMs,
              wallMs - static_cast<double>(atMs));
  std::printf("CPU: %.3f s for %.1f s of playback = %.3f %% of one core\n", cpu, wallMs / 1000,
              100.0 * cpu / (wallMs / 1000));
  std::printf("     of which the player thread (waits, events, wavetables): %.3f %%\n",
              100.0 * playerCpu / (wallMs / 1000));
  std::printf("stream healthy to the end: %s\n", speaker->Healthy() ? "yes" : "no");
  return 0;
}
