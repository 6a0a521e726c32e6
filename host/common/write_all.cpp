/*
 * Two loops push bytes into a descriptor and drop from the front of the view what each write took.
 * One retries for as long as the descriptor stays full; the other lets an OutputWaits object
 * choose after each write whether to write again, wait or give up, and reports to it the time
 * spent waiting.
 */
#include "host/common/write_all.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace kivro {
namespace {

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// `error` counts only when `written` is negative, since a successful write leaves errno as it was.
WriteResult ResultOf(ssize_t written, int error) {
  if (written > 0) return WriteResult::Took;
  if (written == 0) return WriteResult::Failed;
  if (error == EINTR) return WriteResult::Interrupted;
  if (error == EAGAIN || error == EWOULDBLOCK) return WriteResult::Full;
  return WriteResult::Failed;
}

enum class Writable { Now, NotYet, Never };

// Waits until `fd` takes more or `ns` pass.
Writable WaitWritable(int fd, std::int64_t ns, OutputWaits& waits) {
  const std::int64_t start = NowNs();
  pollfd ready{fd, POLLOUT, 0};
  // Rounded up to whole milliseconds: 1 ns becomes 1 ms, where rounding down would give a poll
  // that returns at once and a busy loop.
  const int events = ::poll(&ready, 1, static_cast<int>((ns + 999'999) / 1'000'000));
  waits.Waited(NowNs() - start);
  if (events <= 0) return Writable::NotYet;
  // POLLOUT is looked at before the error bits, so a descriptor showing both still gets its write,
  // which then reports the precise errno.
  if ((ready.revents & POLLOUT) != 0) return Writable::Now;
  return (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 ? Writable::Never : Writable::NotYet;
}

}  // namespace

int WriteAll(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written == 0) return EIO;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    // The poll's result is not needed: after at most 100 ms the write is tried again and shows any
    // error itself.
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, 100);
  }
  return 0;
}

int WriteWithin(int fd, std::string_view bytes, OutputWaits& waits) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return errno;
  const bool blocking = (flags & O_NONBLOCK) == 0;
  WriteStep step = waits.WaitFirst(blocking) ? WriteStep::Wait : WriteStep::Write;
  while (!bytes.empty()) {
    if (step == WriteStep::Wait) {
      const std::int64_t ns = waits.WaitNs();
      if (ns <= 0) return ETIMEDOUT;
      const Writable writable = WaitWritable(fd, ns, waits);
      if (writable == Writable::Never) return EIO;
      // A blocking write that may block is not risked once the program ends.
      if (writable == Writable::NotYet && waits.WaitFirst(blocking)) continue;
    }
    // A blocking descriptor that says it takes more takes a pipe's atomic
    // size without blocking.
    const std::size_t size =
        waits.WaitFirst(blocking) ? std::min<std::size_t>(bytes.size(), PIPE_BUF) : bytes.size();
    const ssize_t written = ::write(fd, bytes.data(), size);
    // Saved at once, because the calls below may change errno.
    const int error = errno;
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    // Checked before asking for the next step, so output that went out completely gives 0 even
    // when no waiting time is left.
    if (bytes.empty()) break;
    step = waits.Next(ResultOf(written, error), blocking);
    if (step == WriteStep::GiveUp) {
      if (written >= 0 || error == EINTR || error == EAGAIN || error == EWOULDBLOCK)
        return ETIMEDOUT;
      return written == 0 ? EIO : error;
    }
  }
  return 0;
}

}  // namespace kivro
