#pragma once
// A score file in memory for loading tests: it hands out at most the bytes
// asked for, counts the reads, and can fail a given read or the close.

#include <algorithm>
#include <cstring>
#include <string>

#include "player/dos_system.h"

namespace kivro::testing {

struct MemoryFileScript {
  std::string bytes;
  int failingRead = 0;  // the read (from 1) that fails; 0 for none
  int readErrorNumber = 0;
  int closeErrorNumber = 0;
};

struct MemoryFileLog {
  int reads = 0;
  int closes = 0;
  std::size_t largestRequest = 0;
};

class MemoryFile : public DosFile {
 public:
  MemoryFile(MemoryFileScript script, MemoryFileLog& log) : script_(std::move(script)), log_(log) {}

  ReadResult Read(std::span<std::uint8_t> buffer) override {
    ++log_.reads;
    log_.largestRequest = std::max(log_.largestRequest, buffer.size());
    if (log_.reads == script_.failingRead)
      return {.count = 0, .errorNumber = script_.readErrorNumber};
    const std::size_t count = std::min(buffer.size(), script_.bytes.size() - position_);
    std::memcpy(buffer.data(), script_.bytes.data() + position_, count);
    position_ += count;
    return {.count = count, .errorNumber = 0};
  }

  int Close() override {
    ++log_.closes;
    return script_.closeErrorNumber;
  }

 private:
  MemoryFileScript script_;
  MemoryFileLog& log_;
  std::size_t position_ = 0;
};

}  // namespace kivro::testing
