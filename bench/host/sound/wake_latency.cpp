// How late this machine wakes the player thread at its ordinary scheduling:
// one SCHED_OTHER thread sleeps to absolute deadlines every 3.7 ms for the
// given seconds (default 15) as it is, then with timer slack of 1 ns
// (PR_SET_TIMERSLACK), then with that and a 100 us slice (sched_setattr's
// runtime for SCHED_OTHER, allowed without privileges), beside the share of
// CPU time the hypervisor took ("steal" in /proc/stat) meanwhile. Whether
// either is worth asking for is read from the difference. Run it alone and
// under the same load as the screen benchmark (compiler_load.sh).

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// The kernel's sched_attr (its first version); the C library has no wrapper.
struct SchedulingAttributes {
  std::uint32_t size = sizeof(SchedulingAttributes);
  std::uint32_t policy = 0;  // SCHED_OTHER
  std::uint64_t flags = 0;
  std::int32_t nice = 0;
  std::uint32_t priority = 0;
  std::uint64_t runtimeNs = 0;
  std::uint64_t deadlineNs = 0;
  std::uint64_t periodNs = 0;
};

bool SetSlice(std::int64_t sliceNs) {
  SchedulingAttributes attributes;
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  if (errno == 0) attributes.nice = nice;
  attributes.runtimeNs = static_cast<std::uint64_t>(sliceNs);
  return syscall(SYS_sched_setattr, 0, &attributes, 0U) == 0;
}

struct Lateness {
  double median = 0, p99 = 0, p999 = 0, max = 0;
  int over1 = 0;
};

Lateness Measure(int seconds, bool slack, std::int64_t sliceNs, bool& granted) {
  const auto periods = static_cast<std::size_t>(seconds * 1'000'000'000LL / kPeriodNs);
  std::vector<std::int64_t> late(periods);
  std::thread thread([&] {
    granted = true;
    if (slack) granted = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    if (sliceNs > 0) granted = granted && SetSlice(sliceNs);
    const std::int64_t start = NowNs() + 20'000'000;
    for (std::size_t i = 0; i < periods; ++i) {
      const std::int64_t deadline = start + static_cast<std::int64_t>(i) * kPeriodNs;
      timespec t{};
      t.tv_sec = static_cast<time_t>(deadline / 1'000'000'000);
      t.tv_nsec = static_cast<long>(deadline % 1'000'000'000);
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
      late[i] = NowNs() - deadline;
    }
  });
  thread.join();
  std::sort(late.begin(), late.end());
  const auto at = [&](double q) {
    const auto i =
        std::min(late.size() - 1, static_cast<std::size_t>(q * static_cast<double>(late.size())));
    return static_cast<double>(late[i]) / 1e6;
  };
  Lateness result{at(0.5), at(0.99), at(0.999), static_cast<double>(late.back()) / 1e6, 0};
  for (std::int64_t l : late) result.over1 += l > 1'000'000 ? 1 : 0;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 15;
  const std::vector<long long> before = CpuTimes();
  std::printf("wake-up lateness of an ordinary thread (%d s each, every 3.7 ms):\n", seconds);
  const struct {
    const char* name;
    bool slack;
    std::int64_t sliceNs;
  } settings[] = {{"as it is", false, 0},
                  {"timer slack 1 ns", true, 0},
                  {"slack and a 100 us slice", true, 100'000}};
  for (const auto& s : settings) {
    bool granted = false;
    const Lateness l = Measure(seconds, s.slack, s.sliceNs, granted);
    std::printf("  %-26s median %.3f ms, p99 %.3f ms, p99.9 %.3f ms, max %.3f ms, %d over 1 ms%s\n",
                s.name, l.median, l.p99, l.p999, l.max, l.over1, granted ? "" : " (refused here)");
  }
  const std::vector<long long> after = CpuTimes();
  long long total = 0;
  for (std::size_t i = 0; i < 8; ++i) total += after[i] - before[i];
  std::printf("CPU time taken by the hypervisor (steal) meanwhile: %.1f %%\n",
              total > 0
                  ? 100.0 * static_cast<double>(after[7] - before[7]) / static_cast<double>(total)
                  : 0.0);
  return 0;
}
