// Preloaded into kivro by the screen benchmark (LD_PRELOAD): dates every
// terminal write that lights a key (holds a magenta cell) on CLOCK_MONOTONIC
// just before the write is made, and appends the date to the file named by
// KIVRO_KEY_WRITE_STAMPS. So a key's time is the player's own write, however
// late the benchmark's reader of the terminal, or the terminal itself, wakes.
//
// Each line also says where a late key's time went: the deadline and the
// return of the writing thread's last sleep, and between that return and
// the write, the thread's time on a CPU, its time waiting to run (from
// /proc/thread-self/schedstat) and its page faults:
//   WRITE_NS DEADLINE_NS WOKE_NS CPU_NS QUEUED_NS MINOR_FAULTS MAJOR_FAULTS

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using SleepFunction = int (*)(clockid_t, int, const timespec*, timespec*);
using PollFunction = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);

WriteFunction RealWrite() {
  static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  return real;
}

SleepFunction RealSleep() {
  static const auto real = reinterpret_cast<SleepFunction>(dlsym(RTLD_NEXT, "clock_nanosleep"));
  return real;
}

PollFunction RealPoll() {
  static const auto real = reinterpret_cast<PollFunction>(dlsym(RTLD_NEXT, "ppoll"));
  return real;
}

int LogFd() {
  static const int fd = [] {
    const char* path = std::getenv("KIVRO_KEY_WRITE_STAMPS");
    return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }();
  return fd;
}

long long Ns(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + static_cast<long long>(t.tv_nsec);
}

long long ClockNs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return Ns(t);
}

// The calling thread's time spent waiting on a run queue, in ns.
long long QueuedNs() {
  const int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[96] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  long long onCpu = 0, queued = -1;
  if (n > 0) std::sscanf(text, "%lld %lld", &onCpu, &queued);
  return queued;
}

struct ThreadState {
  long long deadlineNs = 0;
  long long wokeNs = 0;
  long long cpuNs = 0;
  long long queuedNs = 0;
  long minorFaults = 0;
  long majorFaults = 0;
};
thread_local ThreadState state;

void Faults(long& minor, long& major) {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  minor = usage.ru_minflt;
  major = usage.ru_majflt;
}

}  // namespace

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* request,
                               timespec* remain) {
  const int rc = RealSleep()(clock, flags, request, remain);
  if (LogFd() >= 0 && clock == CLOCK_MONOTONIC && (flags & TIMER_ABSTIME) != 0) {
    state.wokeNs = ClockNs(CLOCK_MONOTONIC);
    state.deadlineNs = Ns(*request);
    state.cpuNs = ClockNs(CLOCK_THREAD_CPUTIME_ID);
    state.queuedNs = QueuedNs();
    Faults(state.minorFaults, state.majorFaults);
  }
  return rc;
}

// The player also sleeps in ppoll (while it waits for the sound server's
// answer): its deadline is its timeout from the call.
extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  const long long called = ClockNs(CLOCK_MONOTONIC);
  const int rc = RealPoll()(fds, count, timeout, mask);
  if (LogFd() >= 0 && timeout != nullptr && Ns(*timeout) > 0) {
    state.wokeNs = ClockNs(CLOCK_MONOTONIC);
    state.deadlineNs = called + Ns(*timeout);
    state.cpuNs = ClockNs(CLOCK_THREAD_CPUTIME_ID);
    state.queuedNs = QueuedNs();
    Faults(state.minorFaults, state.majorFaults);
  }
  return rc;
}

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
  const long long now = ClockNs(CLOCK_MONOTONIC);
  const std::string_view bytes(static_cast<const char*>(buf), count);
  if (fd != LogFd() && bytes.find(";95;40m") != std::string_view::npos && LogFd() >= 0) {
    long minor = 0, major = 0;
    Faults(minor, major);
    const long long cpu = ClockNs(CLOCK_THREAD_CPUTIME_ID) - state.cpuNs;
    const long long queued = QueuedNs() - state.queuedNs;
    char line[160];
    const int length = std::snprintf(line, sizeof line, "%lld %lld %lld %lld %lld %ld %ld\n", now,
                                     state.deadlineNs, state.wokeNs, cpu, queued,
                                     minor - state.minorFaults, major - state.majorFaults);
    if (length > 0) RealWrite()(LogFd(), line, static_cast<size_t>(length));
  }
  return RealWrite()(fd, buf, count);
}
