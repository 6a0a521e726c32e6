// Export speed in multiples of real time (x_real_time: seconds of music per
// second of work) for the demo scores and a generated 700-line score: the
// score through the engine in virtual time, then each output. Files go to a
// temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "export/midi_file.h"
#include "export/piano_roll_svg.h"
#include "export/score_recorder.h"
#include "host/export/atomic_output_file.h"
#include "host/export/sound_file_render.h"
#include "host/files/host_dos.h"
#include "host/files/host_names.h"
#include "host/sound/offline_speaker.h"

namespace kivro {
namespace {

namespace fs = std::filesystem;

// The directory is made on the first call and its path kept for the whole run, so all the outputs
// and the generated score share one folder until main removes it.
const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string name = (fs::temp_directory_path() / "kivro-export-bench-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs the writable buffer of a named string.
    return fs::path(mkdtemp(name.data()));
  }();
  return folder;
}

// 700 lines of eighths, quarters, dotted and triplet notes, rests, tempo
// changes and telops: about 36 minutes of music.
std::string Generated700Lines() {
  const fs::path path = Folder() / "gen700.mml";  // a DOS name: 8 bytes at most
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < 700; ++i) {
    if (i % 10 == 0) {
      out << ";\"$70line " << i << "\r\n";
    } else {
      out << "T" << (100 + i % 7 * 10) << " O4 L8 CDEFGAB>C<BAG4.F8E8~D8~C8~ R4 E16F16G2\r\n";
    }
  }
  // The stream closes on return, so the score is completely on disk before a caller opens it.
  return path.string();
}

// An empty entry marks a name not resolved yet, so gen700 is written once, however many benchmarks
// ask for it.
const std::string& ScorePath(const std::string& name) {
  static std::map<std::string, std::string> paths;
  auto& path = paths[name];
  if (path.empty()) {
    path = name == "gen700" ? Generated700Lines()
                            : std::string(KIVRO_EXAMPLES_DIR) + "/" + name + ".mml";
  }
  return path;
}

// Reads and plays the score anew on each call; a score that fails to record aborts the run, so no
// figure comes from a partial timeline.
ScoreTimeline Timeline(const std::string& name) {
  HostDos dos;
  RecordedScore recorded = RecordScore(HostArgumentToDos(ScorePath(name)), dos, false);
  if (recorded.outcome != RecordedScore::Outcome::Recorded) std::abort();
  return recorded.timeline;
}

// As a rate, the counter is divided by the elapsed time: 10 iterations of a 90,000 ms score in 3 s
// give 900 / 3 = 300.
void CountRealTime(benchmark::State& state, const ScoreTimeline& timeline) {
  state.counters["x_real_time"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(timeline.endMs) / 1000,
      benchmark::Counter::kIsRate);
  state.counters["music_s"] = static_cast<double>(timeline.endMs) / 1000;
}

void BM_Record(benchmark::State& state, const std::string& name) {
  // Declared outside the loop because the last recording's length is needed after it.
  ScoreTimeline timeline;
  for (auto _ : state) {
    timeline = Timeline(name);
    benchmark::DoNotOptimize(timeline.notes.data());
  }
  CountRealTime(state, timeline);
}

void BM_RenderOnly(benchmark::State& state, const std::string& name) {
  // Recorded before the loop, so only the replay into samples is timed.
  const ScoreTimeline timeline = Timeline(name);
  for (auto _ : state) {
    float last = 0;
    OfflineSpeaker speaker(48000, [&](std::span<const float> frames) {
      last = frames.back();
      return true;
    });
    // The one object serves as both the speaker and the clock of the replay.
    ReplaySpeakerCalls(timeline.speakerCalls, speaker, speaker);
    speaker.Finish();
    benchmark::DoNotOptimize(last);
  }
  CountRealTime(state, timeline);
}

// Each iteration records the score again before rendering, so the figure covers the whole export;
// Record and RenderOnly give the separate shares.
void BM_SoundFile(benchmark::State& state, const std::string& name, SoundFileKind kind,
                  const char* extension) {
  const std::string out = (Folder() / (name + extension)).string();
  ScoreTimeline timeline;
  for (auto _ : state) {
    timeline = Timeline(name);
    const std::string error = RenderSoundFile(out, kind, 48000, [&](Speaker& s, Clock& c) {
      ReplaySpeakerCalls(timeline.speakerCalls, s, c);
    });
    // An error text that is not empty marks the benchmark as failed and ends its loop.
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(out));
  CountRealTime(state, timeline);
}

// The flag picks both the extension and the generator; the output is built in memory, then written
// in one call.
void BM_Text(benchmark::State& state, const std::string& name, bool midi) {
  const std::string out = (Folder() / (name + (midi ? ".mid" : ".svg"))).string();
  ScoreTimeline timeline;
  for (auto _ : state) {
    timeline = Timeline(name);
    const std::string bytes = midi ? MidiFileBytes(timeline, name) : PianoRollSvg(timeline, name);
    const std::string error = WriteWholeFileAtomically(out, bytes);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  CountRealTime(state, timeline);
}

// The library keeps copies of the arguments, so the caller's name may go out of scope before the
// run. Wall time is used, so waiting for the disk counts in the rates.
template <class... Args>
void Register(const std::string& title, Args&&... args) {
  benchmark::RegisterBenchmark(title.c_str(), std::forward<Args>(args)...)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

void RegisterAll() {
  for (const std::string name : {"kanki", "sakura", "hotaru", "gen700"}) {
    Register("Record/" + name, BM_Record, name);
    Register("RenderOnly/" + name, BM_RenderOnly, name);
    Register("Flac/" + name, BM_SoundFile, name, SoundFileKind::Flac, ".flac");
    Register("Wav/" + name, BM_SoundFile, name, SoundFileKind::Wav, ".wav");
    Register("Ogg/" + name, BM_SoundFile, name, SoundFileKind::Ogg, ".ogg");
    Register("Midi/" + name, BM_Text, name, true);
    Register("Svg/" + name, BM_Text, name, false);
  }
}

}  // namespace
}  // namespace kivro

int main(int argc, char** argv) {
  kivro::RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Folder() would create the directory here if no benchmark had used it, so there is always one
  // to remove.
  std::filesystem::remove_all(kivro::Folder());
  return 0;
}
