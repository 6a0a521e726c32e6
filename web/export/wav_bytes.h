#pragma once
// A mono 16-bit PCM WAV file in memory, laid out as libsndfile writes
// SF_FORMAT_WAV | SF_FORMAT_PCM_16: the 44-byte RIFF header (a plain "fmt "
// chunk, no other chunk) and the samples, little-endian.

#include <cstdint>
#include <span>
#include <string>

namespace kivro::web {

class WavBytes {
 public:
  // Whether `frames` fit the RIFF header's 32-bit sizes, with the headroom
  // kivro-export keeps (past it the program writes RF64, which this does not).
  static constexpr bool Fits(std::int64_t frames) {
    constexpr std::int64_t kRiffLimit = 0xFFFFFFFF;
    constexpr std::int64_t kHeadroom = 1 << 16;
    return frames * 2 <= kRiffLimit - kHeadroom;
  }

  explicit WavBytes(int rate);

  void Append(std::span<const float> frames);
  // The whole file, its sizes filled in; the writer is empty afterwards.
  std::string Finish();

 private:
  int rate_;
  std::string bytes_;  // header room, then the samples
};

}  // namespace kivro::web
