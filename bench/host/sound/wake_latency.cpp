// How late this machine wakes a real-time thread: threads at SCHED_FIFO 10
// (where allowed) sleep to the same absolute deadlines, every 3.7 ms for the
// given seconds (default 15), and the lateness of the first of them to wake
// is reported, for one thread and for two and three pinned to different
// CPUs, beside the share of CPU time the hypervisor took ("steal" in
// /proc/stat) meanwhile. On a virtual machine whose host is overcommitted a
// virtual CPU is descheduled for milliseconds at a time, and a thread whose
// timer falls in such a gap wakes only when the CPU runs again, whatever its
// priority; a second thread on another CPU is seldom held at the same moment.
// Run it under the same load as the screen benchmark (compiler_load.sh).

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kPeriodNs = 3'700'000;

std::int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The fields of /proc/stat's "cpu" line: user nice system idle iowait irq softirq steal.
std::vector<long long> CpuTimes() {
  std::ifstream in("/proc/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream fields(line.substr(3));
  std::vector<long long> times;
  for (long long value = 0; times.size() < 8 && fields >> value;) times.push_back(value);
  times.resize(8, 0);
  return times;
}

struct Lateness {
  double median = 0, p99 = 0, p999 = 0, max = 0;
  int over5 = 0;
};

Lateness Measure(const std::vector<int>& cpus, int seconds, bool& realTime) {
  const auto periods = static_cast<std::size_t>(seconds * 1'000'000'000LL / kPeriodNs);
  const std::int64_t start = NowNs() + 20'000'000;
  std::vector<std::vector<std::int64_t>> late(cpus.size(), std::vector<std::int64_t>(periods));
  std::vector<std::thread> threads;
  std::vector<char> granted(cpus.size(), 0);
  for (std::size_t j = 0; j < cpus.size(); ++j) {
    threads.emplace_back([&, j] {
      if (cpus[j] >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpus[j], &set);
        pthread_setaffinity_np(pthread_self(), sizeof set, &set);
      }
      sched_param param{};
      param.sched_priority = 10;
      granted[j] = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
      for (std::size_t i = 0; i < periods; ++i) {
        const std::int64_t deadline = start + static_cast<std::int64_t>(i) * kPeriodNs;
        timespec t{};
        t.tv_sec = static_cast<time_t>(deadline / 1'000'000'000);
        t.tv_nsec = static_cast<long>(deadline % 1'000'000'000);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
        late[j][i] = NowNs() - deadline;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  realTime = std::all_of(granted.begin(), granted.end(), [](char g) { return g != 0; });
  std::vector<std::int64_t> first(periods);
  for (std::size_t i = 0; i < periods; ++i) {
    first[i] = late[0][i];
    for (const auto& waiter : late) first[i] = std::min(first[i], waiter[i]);
  }
  std::sort(first.begin(), first.end());
  const auto at = [&](double q) {
    return static_cast<double>(
               first[std::min(first.size() - 1, static_cast<std::size_t>(q * static_cast<double>(first.size())))]) /
           1e6;
  };
  Lateness result{at(0.5), at(0.99), at(0.999), static_cast<double>(first.back()) / 1e6, 0};
  for (std::int64_t l : first) result.over5 += l > 5'000'000 ? 1 : 0;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 15;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  // CPUs spread over those allowed: 0, a third of the way, two thirds.
  const auto spread = [&](std::size_t count) {
    std::vector<int> chosen;
    for (std::size_t k = 0; k < count && k < cpus.size(); ++k)
      chosen.push_back(cpus[k * cpus.size() / count]);
    return chosen;
  };
  const std::vector<long long> before = CpuTimes();
  std::printf("wake-up lateness of the first of N threads to wake (%d s each, every 3.7 ms):\n",
              seconds);
  for (const auto& [name, set] : {std::pair<const char*, std::vector<int>>{"1 thread", {-1}},
                                  {"2 threads, pinned apart", spread(2)},
                                  {"3 threads, pinned apart", spread(3)}}) {
    bool realTime = false;
    const Lateness l = Measure(set, seconds, realTime);
    std::printf("  %-24s median %.3f ms, p99 %.3f ms, p99.9 %.3f ms, max %.3f ms, %d over 5 ms%s\n",
                name, l.median, l.p99, l.p999, l.max, l.over5,
                realTime ? "" : " (not real-time: not allowed here)");
  }
  const std::vector<long long> after = CpuTimes();
  long long total = 0;
  for (std::size_t i = 0; i < 8; ++i) total += after[i] - before[i];
  std::printf("CPU time taken by the hypervisor (steal) meanwhile: %.1f %%\n",
              total > 0 ? 100.0 * static_cast<double>(after[7] - before[7]) / static_cast<double>(total) : 0.0);
  return 0;
}
