#pragma once
// Reads a score file line by line through a 128-byte buffer. A line ends at
// CR, and one LF right after the CR belongs to that line end; a lone LF (a
// Linux editor's line end) ends a line too. The text ends at the first 0x1A
// (never taken) or at the physical end of the file.

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/text.h"
#include "player/dos_system.h"

namespace kivro {

class ScoreTextReader {
 public:
  static constexpr std::size_t kBufferBytes = 128;

  // `file` must outlive the reader.
  explicit ScoreTextReader(DosFile& file) : file_(file) {}

  // True when the next byte is 0x1A or there is none. A failed read counts
  // as the end; ErrorNumber then tells it.
  bool AtEnd();

  // Returns the first 255 bytes of the next line and skips the rest of it
  // with its line end. At the end of the text it returns an empty line.
  Text ReadLine();

  // 0, or the error number of the first failed read; nothing is read after it.
  int ErrorNumber() const { return errorNumber_; }

 private:
  // Makes at least one byte available; false at the physical end or after
  // an error.
  bool Fill();

  DosFile& file_;
  std::array<std::uint8_t, kBufferBytes> buffer_{};
  std::size_t position_ = 0;
  std::size_t count_ = 0;
  bool physicalEnd_ = false;
  int errorNumber_ = 0;
};

}  // namespace kivro
