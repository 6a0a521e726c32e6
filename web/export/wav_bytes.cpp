/*
 * Builds a WAV file in one string: room for the header first, then the samples as they arrive. The
 * header holds sizes known only at the end, so Finish writes it over the reserved bytes. Callers
 * check Fits before appending, then call Append as often as needed and Finish once for the file.
 */
#include "web/export/wav_bytes.h"

#include "host/sound/pcm16.h"

namespace kivro::web {
namespace {

constexpr std::size_t kHeaderSize = 44;

// Overwrites bytes that must already exist, lowest first: 0x1234 at width 2 becomes 34 12.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int k = 0; k < width; ++k) {
    bytes[at + static_cast<std::size_t>(k)] = static_cast<char>(value >> (8 * k) & 0xFF);
  }
}

}  // namespace

WavBytes::WavBytes(int rate) : rate_(rate), bytes_(kHeaderSize, '\0') {}

void WavBytes::Append(std::span<const float> frames) {
  const std::size_t at = bytes_.size();
  bytes_.resize(at + frames.size() * 2);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // The cast keeps the bit pattern of a negative sample: -2 becomes 0xFFFE, stored as FE FF.
    const auto sample = static_cast<std::uint16_t>(Pcm16Of(frames[i]));
    PutLittleEndian(bytes_, at + 2 * i, sample, 2);
  }
}

std::string WavBytes::Finish() {
  const auto dataSize = static_cast<std::uint32_t>(bytes_.size() - kHeaderSize);
  const auto rate = static_cast<std::uint32_t>(rate_);
  bytes_.replace(0, 4, "RIFF");
  // The RIFF size leaves out its own first 8 bytes, so it is the data plus 44 - 8 = 36. Three
  // frames make 6 data bytes, a size of 42 and a file of 50.
  PutLittleEndian(bytes_, 4, dataSize + 36, 4);
  bytes_.replace(8, 8, "WAVEfmt ");
  PutLittleEndian(bytes_, 16, 16, 4);        // the fmt chunk's size
  PutLittleEndian(bytes_, 20, 1, 2);         // PCM
  PutLittleEndian(bytes_, 22, 1, 2);         // channels
  PutLittleEndian(bytes_, 24, rate, 4);      // frames per second
  PutLittleEndian(bytes_, 28, rate * 2, 4);  // bytes per second
  PutLittleEndian(bytes_, 32, 2, 2);         // bytes per frame
  PutLittleEndian(bytes_, 34, 16, 2);        // bits per sample
  bytes_.replace(36, 4, "data");
  PutLittleEndian(bytes_, 40, dataSize, 4);
  std::string whole = std::move(bytes_);
  bytes_.assign(kHeaderSize, '\0');
  return whole;
}

}  // namespace kivro::web
