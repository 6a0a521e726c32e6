/*
 * Loads a RIFF/WAVE file whole and walks its chunks, turning the first channel of 16-bit PCM into
 * floats. The format chunk must precede the data, as its channel count sets the frame size. On
 * failure the reason is in error, and out.rate may already have changed.
 */
#include "measure/wav_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kivro::sound {
namespace {
std::uint32_t Le32(const unsigned char* p) {
  // The cast keeps a top byte of 0x80 or more from overflowing int when shifted.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

bool ReadWav(const std::string& path, Recording& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = path + " is no WAV file";
    return false;
  }
  int channels = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + pos;
    const std::uint32_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && pos + 24 <= bytes.size()) {
      if (Le16(chunk + 8) != 1 || Le16(chunk + 22) != 16) {
        error = path + " is not 16-bit PCM";
        return false;
      }
      channels = Le16(chunk + 10);
      out.rate = static_cast<int>(Le32(chunk + 12));
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (channels <= 0) break;
      const std::size_t begin = pos + 8;
      std::size_t end = bytes.size();
      // A size of 0, 0xFFFFFFFF or one reaching past the file is not used; the samples then run to
      // the end of the file.
      if (size != 0 && size != 0xFFFFFFFFu && begin + size <= bytes.size()) end = begin + size;
      const std::size_t step = 2 * static_cast<std::size_t>(channels);
      out.samples.clear();
      // Steps by whole frames, 4 bytes for stereo, and drops an incomplete last one.
      for (std::size_t p = begin; p + step <= end; p += step) {
        const auto value = static_cast<std::int16_t>(Le16(bytes.data() + p));
        out.samples.push_back(static_cast<float>(value) / 32768.0f);
      }
      return true;
    }
    // Chunks are padded to even length: a size of 5 advances 14 bytes.
    pos += 8 + size + (size & 1u);
  }
  error = path + " has no sound data";
  return false;
}

}  // namespace kivro::sound
