#pragma once
// Reading a score descriptor that may wait (a FIFO whose writer is idle or
// not there yet, a terminal) or never end (/dev/zero), so that a break or a
// termination is answered while it loads: the console acts on a pending
// request (CheckUserBreak) before each read, and a wait for input is cut
// short by the signal that records one. The descriptor is expected to be
// non-blocking; the wait is a ppoll(2) that alone lets signals in, so one
// that arrives just before the wait still ends it.

#include <sys/types.h>

#include <cstddef>

namespace kivro {

// Reads up to `size` bytes as read(2) does (the count, 0 at the end, or -1
// with errno), waiting as long as nothing can be read yet. With a break or
// termination pending it does not return: the program ends as the console
// ends it at any other time.
ssize_t ReadUnlessInterrupted(int fd, void* into, std::size_t size);

}  // namespace kivro
