// Preloaded into kivro by the screen benchmark (LD_PRELOAD): dates every
// terminal write that lights a key (holds a magenta cell) on CLOCK_MONOTONIC
// just before the write is made, and appends the date to the file named by
// KIVRO_KEY_WRITE_STAMPS. So a key's time is the player's own write, however
// late the benchmark's reader of the terminal, or the terminal itself, wakes.

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction RealWrite() {
  static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  return real;
}

int LogFd() {
  static const int fd = [] {
    const char* path = std::getenv("KIVRO_KEY_WRITE_STAMPS");
    return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }();
  return fd;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::string_view bytes(static_cast<const char*>(buf), count);
  if (fd != LogFd() && bytes.find(";95;40m") != std::string_view::npos && LogFd() >= 0) {
    char line[32];
    const int length = std::snprintf(
        line, sizeof line, "%lld\n",
        static_cast<long long>(now.tv_sec) * 1'000'000'000LL + static_cast<long long>(now.tv_nsec));
    if (length > 0) RealWrite()(LogFd(), line, static_cast<size_t>(length));
  }
  return RealWrite()(fd, buf, count);
}
