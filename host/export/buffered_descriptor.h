#pragma once
// A file descriptor with a write-behind buffer and a position of its own, for
// libraries that write a file in many small pieces and seek back to patch
// headers (libsndfile writes each FLAC frame of a few kB on its own). Writes
// that continue the buffered run are gathered and go out in large positioned
// writes; anything else flushes first.

#include <cstdint>
#include <string>

namespace kivro {

class BufferedDescriptor {
 public:
  explicit BufferedDescriptor(int fd) : fd_(fd) {}
  BufferedDescriptor(const BufferedDescriptor&) = delete;
  BufferedDescriptor& operator=(const BufferedDescriptor&) = delete;

  // Each returns -1 once a write has failed (Failure() says why).
  std::int64_t Length();
  std::int64_t Seek(std::int64_t offset, int whence);
  std::int64_t Read(void* into, std::int64_t count);
  std::int64_t Write(const void* from, std::int64_t count);
  std::int64_t Tell() const { return position_; }

  // Writes out what is buffered: true, or false with the errno in Failure().
  bool Flush();
  int Failure() const { return failure_; }

 private:
  static constexpr std::size_t kBufferBytes = 1 << 20;

  int fd_;
  std::int64_t position_ = 0;
  std::int64_t bufferStart_ = 0;  // file offset of the buffer's first byte
  std::string buffer_;
  int failure_ = 0;
};

}  // namespace kivro
