// How well the screen follows the sound: runs kivro on a pseudo-terminal
// and a recorder of the sound server's monitor side by side, stamps both on
// CLOCK_MONOTONIC as their bytes arrive, and compares the moment each key
// is lit (the terminal's write of a magenta cell) with the moment its note
// is heard (its onset in the recording). The recording is a clock of its
// own: sample n is rendered n / rate after sample 0, exactly; each chunk
// arrives late by a varying delay, so the least delay seen over the run
// (arrival less the chunk's last sample index / rate) dates sample 0. Run in
// a private sound server's environment (bench/host/sound/screen_sync.sh).

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
// A lit key is drawn in console colour 5: bright magenta on black.
constexpr std::string_view kLitKey = ";95;40m";
// An onset: a sample above this level after at least 2 ms below it.
constexpr int kThreshold = 300;
constexpr int kSilentFrames = 96;

std::int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

pid_t StartRecorder(int& out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execlp("parec", "parec", "--device=test_sink.monitor", "--raw", "--format=s16le",
           "--rate=48000", "--channels=1", "--latency-msec=5", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  out = fds[0];
  return pid;
}

struct OnsetFinder {
  std::int64_t quiet = kSilentFrames;
  std::int64_t samples = 0;                // taken so far
  std::vector<std::int64_t> onsetFrames;   // sample index of each onset
  std::int64_t firstSampleNs = INT64_MAX;  // the least-delayed date of sample 0
  std::int64_t worstDelayNs = 0;           // the most a chunk came later than that
  std::vector<std::int64_t> chunkZeroNs;
  std::string carry;

  std::int64_t FrameNs(std::int64_t frame) const {
    return firstSampleNs + frame * 1'000'000'000 / kRate;
  }

  void Take(const char* data, std::size_t size, std::int64_t arrivedNs) {
    carry.append(data, size);
    const std::size_t frames = carry.size() / 2;
    if (frames == 0) return;
    const std::int64_t zero =
        arrivedNs - (samples + static_cast<std::int64_t>(frames)) * 1'000'000'000 / kRate;
    firstSampleNs = std::min(firstSampleNs, zero);
    chunkZeroNs.push_back(zero);
    for (std::size_t i = 0; i < frames; ++i) {
      const auto sample =
          static_cast<std::int16_t>(static_cast<std::uint8_t>(carry[2 * i]) |
                                    (static_cast<std::uint8_t>(carry[2 * i + 1]) << 8));
      if (std::abs(sample) > kThreshold) {
        if (quiet >= kSilentFrames) onsetFrames.push_back(samples + static_cast<std::int64_t>(i));
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    carry.erase(0, frames * 2);
    samples += static_cast<std::int64_t>(frames);
  }
};

struct LitKeyFinder {
  std::vector<std::int64_t> litNs;
  std::string tail;

  void Take(const char* data, std::size_t size, std::int64_t arrivedNs) {
    const std::string text = tail + std::string(data, size);
    if (text.find(kLitKey) != std::string::npos) litNs.push_back(arrivedNs);
    tail = text.size() > kLitKey.size() ? text.substr(text.size() - kLitKey.size()) : text;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_screen_sync KIVRO SCORE\n");
    return 2;
  }
  int audio = -1;
  const pid_t recorder = StartRecorder(audio);
  if (recorder < 0) return 2;
  // The idle null sink wakes only every 2 s: wait until the recorder delivers.
  char buffer[65536];
  for (std::size_t got = 0; got < 9600;) {
    const ssize_t n = read(audio, buffer, sizeof buffer);
    if (n <= 0) return 2;
    got += static_cast<std::size_t>(n);
  }

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  const std::int64_t playerStartNs = NowNs();
  std::int64_t playerEndNs = 0;
  const pid_t player = forkpty(&terminal, nullptr, nullptr, &size);
  if (player == 0) {
    execl(argv[1], argv[1], argv[2], static_cast<char*>(nullptr));
    _exit(127);
  }
  OnsetFinder onsets;
  LitKeyFinder keys;
  bool playerDone = false;
  std::int64_t stopAt = 0;
  while (stopAt == 0 || NowNs() < stopAt) {
    pollfd fds[2] = {{audio, POLLIN, 0}, {playerDone ? -1 : terminal, POLLIN, 0}};
    poll(fds, 2, 20);
    if (fds[0].revents & POLLIN) {
      const ssize_t n = read(audio, buffer, sizeof buffer);
      if (n > 0) onsets.Take(buffer, static_cast<std::size_t>(n), NowNs());
    }
    if (!playerDone && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n > 0) {
        keys.Take(buffer, static_cast<std::size_t>(n), NowNs());
      } else {
        playerDone = true;
        playerEndNs = NowNs();
        stopAt = playerEndNs + 300'000'000;
      }
    }
  }
  kill(recorder, SIGTERM);
  waitpid(recorder, nullptr, 0);
  int status = 0;
  rusage usage{};
  wait4(player, &status, 0, &usage);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  const double wall = static_cast<double>(playerEndNs - playerStartNs) / 1e9;
  std::printf(
      "kivro: %.1f s from start to end, CPU %.3f s = %.3f %% of one core, peak RSS %.1f MB\n", wall,
      cpu, 100.0 * cpu / wall, static_cast<double>(usage.ru_maxrss) / 1024.0);

  std::printf("keys lit: %zu, onsets heard: %zu\n", keys.litNs.size(), onsets.onsetFrames.size());
  if (keys.litNs.empty() || keys.litNs.size() != onsets.onsetFrames.size()) return 1;
  std::int64_t worst = 0;
  for (std::int64_t zero : onsets.chunkZeroNs) worst = std::max(worst, zero - onsets.firstSampleNs);
  std::printf("recorder's chunks came up to %.1f ms later than the least-delayed one\n",
              static_cast<double>(worst) / 1e6);
  std::vector<double> offsets;
  for (std::size_t i = 0; i < keys.litNs.size(); ++i) {
    offsets.push_back(static_cast<double>(keys.litNs[i] - onsets.FrameNs(onsets.onsetFrames[i])) /
                      1e6);
  }
  if (std::getenv("KIVRO_SYNC_EACH") != nullptr) {
    for (double o : offsets) std::printf("%+.1f ", o);
    std::printf("\n");
  }
  std::vector<double> sorted = offsets;
  std::sort(sorted.begin(), sorted.end());
  double mean = 0;
  for (double o : offsets) mean += o / static_cast<double>(offsets.size());
  std::printf(
      "key lit minus note heard: min %+.1f ms, median %+.1f ms, mean %+.1f ms, max %+.1f ms\n",
      sorted.front(), sorted[sorted.size() / 2], mean, sorted.back());
  const bool within = sorted.front() >= -10.0 && sorted.back() <= 10.0;
  std::printf("every key within +-10 ms of its note: %s\n", within ? "yes" : "no");
  return within ? 0 : 1;
}
