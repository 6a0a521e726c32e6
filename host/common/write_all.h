#pragma once
// Writing a whole byte string to a file descriptor, with one failure rule for
// the whole host: an interrupted write (EINTR) is repeated, a descriptor that
// cannot take more yet (EAGAIN) is waited for, and any other failure stops
// the write and is returned. What to do then is the caller's: output to a
// terminal or pipe that went away is simply lost.

#include <string_view>

#include "host/common/output_waits.h"

namespace kivro {

// 0 when every byte was written, else the errno that stopped it (EIO for a
// write that took nothing).
int WriteAll(int fd, std::string_view bytes) noexcept;

// The same for output that someone may stop reading (the terminal, standard
// output): it waits only as `waits` allows, and gives up with ETIMEDOUT when
// that runs out (the rest of `bytes` is dropped).
int WriteWithin(int fd, std::string_view bytes, OutputWaits& waits);

}  // namespace kivro
