// How well the screen follows the sound: runs kivro on a pseudo-terminal
// and a recorder of the sound server's monitor side by side, and compares
// the moment each key is lit (kivro's write of a magenta cell) with the
// moment its note is heard (its onset in the recording), on CLOCK_MONOTONIC.
//
// Neither is dated by when this program happens to wake up. A key's write
// is dated inside kivro, just before it is made (key_write_stamps.cpp,
// preloaded); its arrival here is reported beside it. The recording is a
// clock of its own: sample n is rendered n / rate after sample 0, exactly;
// each chunk arrives late by a varying delay, so the least delay seen over
// the run (arrival less the chunk's last sample index / rate) dates sample 0.
// Both readers are threads blocked in read(), at a real-time priority when
// the system allows it, so a loaded machine delays them as little as it can.
// Run in a private sound server's environment (bench/host/sound/screen_sync.sh).

#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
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

pid_t StartRecorder(int& out, const std::string& latency) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execlp("parec", "parec", "--device=test_sink.monitor", "--raw", "--format=s16le",
           "--rate=48000", "--channels=1", latency.c_str(), static_cast<char*>(nullptr));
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
  std::vector<std::int64_t> chunkEnds;  // the sample index each chunk ends at
  std::string carry;

  // Sample 0 dated by the least-delayed chunk within 2 s of `frame`, so a
  // sink whose rate is a little off the system clock's is followed.
  std::int64_t FrameNs(std::int64_t frame) const {
    std::int64_t zero = INT64_MAX;
    for (std::size_t i = 0; i < chunkEnds.size(); ++i) {
      if (chunkEnds[i] > frame - 2 * kRate && chunkEnds[i] < frame + 2 * kRate)
        zero = std::min(zero, chunkZeroNs[i]);
    }
    if (zero == INT64_MAX) zero = firstSampleNs;
    return zero + frame * 1'000'000'000 / kRate;
  }

  void Take(const char* data, std::size_t size, std::int64_t arrivedNs) {
    carry.append(data, size);
    const std::size_t frames = carry.size() / 2;
    if (frames == 0) return;
    const std::int64_t zero =
        arrivedNs - (samples + static_cast<std::int64_t>(frames)) * 1'000'000'000 / kRate;
    firstSampleNs = std::min(firstSampleNs, zero);
    chunkZeroNs.push_back(zero);
    chunkEnds.push_back(samples + static_cast<std::int64_t>(frames));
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

// Lifts the calling thread to a real-time priority; false where not allowed.
bool RealTime() {
  sched_param param{};
  param.sched_priority = 50;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// The scheduling of a process's main thread, from /proc/PID/stat (its
// rt_priority and policy fields, the 40th and 41st).
std::string SchedulingOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return "unknown";
  std::istringstream fields(stat.substr(close + 2));  // from the 3rd field on
  std::string field;
  long priority = -1, policy = -1;
  for (int number = 3; fields >> field && number <= 41; ++number) {
    if (number == 40) priority = std::stol(field);
    if (number == 41) policy = std::stol(field);
  }
  if (policy == SCHED_OTHER) return "SCHED_OTHER";
  if (policy == SCHED_FIFO) return "SCHED_FIFO priority " + std::to_string(priority);
  if (policy == SCHED_RR) return "SCHED_RR priority " + std::to_string(priority);
  return "policy " + std::to_string(policy);
}

// One key's write, as key_write_stamps.cpp dates it.
struct KeyWrite {
  std::int64_t writeNs = 0;
  std::int64_t deadlineNs = 0;  // of the writing thread's last sleep
  std::int64_t wokeNs = 0;      // when that sleep returned
  std::int64_t cpuNs = 0;       // from then to the write: on a CPU,
  std::int64_t queuedNs = 0;    // waiting to run,
  long minorFaults = 0;         // and the page faults taken
  long majorFaults = 0;
};

std::vector<KeyWrite> ReadStamps(const char* path) {
  std::vector<KeyWrite> stamps;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    KeyWrite key;
    if (fields >> key.writeNs) {
      fields >> key.deadlineNs >> key.wokeNs >> key.cpuNs >> key.queuedNs >> key.minorFaults >>
          key.majorFaults;
      stamps.push_back(key);
    }
  }
  return stamps;
}

struct Spread {
  double min = 0, median = 0, p95 = 0, p99 = 0, max = 0;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) {
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(values.size())))];
  };
  return {values.front(), at(0.5), at(0.95), at(0.99), values.back()};
}

// Key times less the onset times of their notes, in ms.
std::vector<double> Offsets(const std::vector<std::int64_t>& keyNs, const OnsetFinder& onsets) {
  std::vector<double> offsets;
  for (std::size_t i = 0; i < keyNs.size(); ++i) {
    offsets.push_back(static_cast<double>(keyNs[i] - onsets.FrameNs(onsets.onsetFrames[i])) / 1e6);
  }
  return offsets;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_screen_sync KIVRO SCORE STAMPS_LIBRARY\n");
    return 2;
  }
  char stampsPath[] = "/tmp/kivro-key-writes.XXXXXX";
  const int stampsFd = mkstemp(stampsPath);
  if (stampsFd < 0) return 2;
  close(stampsFd);

  int audio = -1;
  const char* latencyMs = std::getenv("KIVRO_SYNC_RECORDER_MS");
  const pid_t recorder =
      StartRecorder(audio, std::string("--latency-msec=") + (latencyMs ? latencyMs : "1"));
  if (recorder < 0) return 2;
  // The idle null sink wakes only every 2 s: wait until the recorder delivers.
  std::vector<char> buffer(65536);
  for (std::size_t got = 0; got < 9600;) {
    const ssize_t n = read(audio, buffer.data(), buffer.size());
    if (n <= 0) return 2;
    got += static_cast<std::size_t>(n);
  }

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  const std::int64_t playerStartNs = NowNs();
  // Forked before any thread is lifted: kivro runs at the ordinary priority.
  const pid_t player = forkpty(&terminal, nullptr, nullptr, &size);
  if (player == 0) {
    setenv("LD_PRELOAD", argv[3], 1);
    setenv("KIVRO_KEY_WRITE_STAMPS", stampsPath, 1);
    execl(argv[1], argv[1], argv[2], static_cast<char*>(nullptr));
    _exit(127);
  }
  OnsetFinder onsets;
  LitKeyFinder keys;
  std::int64_t playerEndNs = 0;
  bool audioRealTime = false, terminalRealTime = false;
  std::string playerScheduling = "unknown";
  std::thread audioReader([&] {
    audioRealTime = RealTime();
    std::vector<char> chunk(65536);
    for (ssize_t n; (n = read(audio, chunk.data(), chunk.size())) > 0;)
      onsets.Take(chunk.data(), static_cast<std::size_t>(n), NowNs());
  });
  std::thread terminalReader([&] {
    terminalRealTime = RealTime();
    std::vector<char> chunk(65536);
    for (ssize_t n; (n = read(terminal, chunk.data(), chunk.size())) > 0;) {
      keys.Take(chunk.data(), static_cast<std::size_t>(n), NowNs());
      // While the first key is lit the sound plays: kivro's player thread
      // runs as it asked.
      if (keys.litNs.size() == 1 && playerScheduling == "unknown")
        playerScheduling = SchedulingOf(player);
    }
    playerEndNs = NowNs();
  });
  terminalReader.join();
  // The last note's recording is still on its way.
  usleep(300'000);
  kill(recorder, SIGTERM);
  audioReader.join();
  waitpid(recorder, nullptr, 0);
  int status = 0;
  rusage usage{};
  wait4(player, &status, 0, &usage);
  const std::vector<KeyWrite> stamps = ReadStamps(stampsPath);
  std::vector<std::int64_t> writes;
  for (const KeyWrite& key : stamps) writes.push_back(key.writeNs);
  unlink(stampsPath);

  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  const double wall = static_cast<double>(playerEndNs - playerStartNs) / 1e9;
  std::printf(
      "kivro: %.1f s from start to end, CPU %.3f s = %.3f %% of one core, peak RSS %.1f MB\n", wall,
      cpu, 100.0 * cpu / wall, static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::printf("readers at a real-time priority: %s\n",
              audioRealTime && terminalRealTime ? "yes" : "no (not allowed here)");
  std::printf("kivro's player thread while playing: %s\n", playerScheduling.c_str());
  std::printf("keys written: %zu, keys arrived: %zu, onsets heard: %zu\n", writes.size(),
              keys.litNs.size(), onsets.onsetFrames.size());
  if (writes.empty() || writes.size() != onsets.onsetFrames.size() ||
      keys.litNs.size() != onsets.onsetFrames.size())
    return 1;
  std::int64_t worst = 0;
  for (std::int64_t zero : onsets.chunkZeroNs) worst = std::max(worst, zero - onsets.firstSampleNs);
  std::printf("recorder's chunks came up to %.1f ms later than the least-delayed one\n",
              static_cast<double>(worst) / 1e6);
  const std::vector<double> written = Offsets(writes, onsets);
  if (std::getenv("KIVRO_SYNC_EACH") != nullptr) {
    for (double o : written) std::printf("%+.1f ", o);
    std::printf("\n");
  }
  const auto report = [](const char* what, const Spread& s) {
    std::printf(
        "key %s minus note heard: min %+.1f ms, median %+.1f ms, p95 %+.1f ms, p99 %+.1f ms, "
        "max %+.1f ms\n",
        what, s.min, s.median, s.p95, s.p99, s.max);
  };
  // Where a late key's time went: its wake after the deadline, then the
  // way from waking to the write.
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] <= 5.0) continue;
    const KeyWrite& key = stamps[i];
    const auto ms = [](std::int64_t ns) { return static_cast<double>(ns) / 1e6; };
    std::printf(
        "late key %zu: %+.1f ms; woke %+.1f ms after its deadline, wrote %.1f ms after waking "
        "(on a CPU %.1f ms, waiting to run %.1f ms, %ld+%ld page faults)\n",
        i, written[i], ms(key.wokeNs - key.deadlineNs), ms(key.writeNs - key.wokeNs), ms(key.cpuNs),
        ms(key.queuedNs), key.minorFaults, key.majorFaults);
  }
  const Spread byWrite = SpreadOf(written);
  report("written", byWrite);
  report("arrived", SpreadOf(Offsets(keys.litNs, onsets)));
  // The targets: a key seldom more than a few ms after its note, never one
  // frame of a 30 Hz display (33 ms) after it, and never before it is heard.
  const bool onTime =
      byWrite.min >= -10.0 && byWrite.median <= 3.0 && byWrite.p99 <= 10.0 && byWrite.max <= 33.0;
  std::printf(
      "keys on time (median <= +3 ms, p99 <= +10 ms, none past +33 ms or before -10 ms): %s\n",
      onTime ? "yes" : "no");
  return onTime ? 0 : 1;
}
