/*
 * Keeps a position apart from the kernel's and gathers bytes for the file range that starts at
 * bufferStart_. Seeking moves only the position; the next write compares it with the end of the
 * buffered run and flushes if they differ. The first failed flush is remembered and stops all
 * later reads and writes.
 */
#include "host/export/buffered_descriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace kivro {

bool BufferedDescriptor::Flush() {
  if (failure_ != 0) return false;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t written =
        pwrite(fd_, buffer_.data() + done, buffer_.size() - done,
               static_cast<off_t>(bufferStart_ + static_cast<std::int64_t>(done)));
    // Nothing was written, so the same range is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failure_ = written < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  bufferStart_ += static_cast<std::int64_t>(buffer_.size());
  buffer_.clear();
  return true;
}

std::int64_t BufferedDescriptor::Length() {
  if (failure_ != 0) return -1;
  struct stat status {};
  if (fstat(fd_, &status) != 0) return -1;
  // The buffer may reach past the file's end: 100 bytes on disk and 30 buffered from offset 90
  // make 120.
  return std::max<std::int64_t>(status.st_size,
                                bufferStart_ + static_cast<std::int64_t>(buffer_.size()));
}

std::int64_t BufferedDescriptor::Seek(std::int64_t offset, int whence) {
  std::int64_t target = offset;
  if (whence == SEEK_CUR) target += position_;
  if (whence == SEEK_END) target += Length();
  if (failure_ != 0 || target < 0) return -1;
  position_ = target;
  return position_;
}

std::int64_t BufferedDescriptor::Read(void* into, std::int64_t count) {
  // Buffered bytes must reach the file first, or the read would return old contents.
  if (!Flush()) return -1;
  const ssize_t got =
      pread(fd_, into, static_cast<std::size_t>(count), static_cast<off_t>(position_));
  if (got < 0) return -1;
  position_ += got;
  bufferStart_ = position_;
  return got;
}

std::int64_t BufferedDescriptor::Write(const void* from, std::int64_t count) {
  if (failure_ != 0) return -1;
  // With 30 bytes buffered from offset 90, only a write at 120 continues the run; a header patch
  // at 4 flushes first.
  const bool continues = position_ == bufferStart_ + static_cast<std::int64_t>(buffer_.size());
  if (!continues) {
    if (!Flush()) return -1;
    bufferStart_ = position_;
  }
  buffer_.append(static_cast<const char*>(from), static_cast<std::size_t>(count));
  position_ += count;
  if (buffer_.size() >= kBufferBytes && !Flush()) return -1;
  return count;
}

}  // namespace kivro
