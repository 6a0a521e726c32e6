#pragma once
// A score file in memory for benchmarks: reads copy from a string the caller
// keeps, so the figures are the reader's own cost.

#include <algorithm>
#include <cstring>
#include <string>

#include "player/dos_system.h"

namespace kivro::bench {

class InMemoryFile : public DosFile {
 public:
  explicit InMemoryFile(const std::string& bytes) : bytes_(bytes) {}
  ReadResult Read(std::span<std::uint8_t> buffer) override {
    const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
    std::memcpy(buffer.data(), bytes_.data() + position_, count);
    position_ += count;
    return {.count = count};
  }
  int Close() override { return 0; }

 private:
  const std::string& bytes_;
  std::size_t position_ = 0;
};

}  // namespace kivro::bench
