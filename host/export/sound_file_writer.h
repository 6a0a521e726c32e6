#pragma once
// Mono sound files through libsndfile: WAV and FLAC as 16-bit PCM (the
// samples converted by Pcm16Of), Ogg Vorbis, Ogg Opus and MP3 from the float
// frames. The file is written to a descriptor the caller owns.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kivro {

enum class SoundFileKind { Wav, Flac, Ogg, Opus, Mp3 };

// "" when this libsndfile writes `kind` at `rate` frames per second, else why
// not (one line).
std::string SoundFileProblem(SoundFileKind kind, int rate);

// Whether a WAV file of `frames` 16-bit mono frames needs RF64: the RIFF
// sizes are 32 bits, and past them a plain WAV header would wrap around.
// The headroom covers the header's own chunks.
constexpr bool WavNeedsRf64(std::int64_t frames) {
  constexpr std::int64_t kRiffLimit = 0xFFFFFFFF;
  constexpr std::int64_t kHeadroom = 1 << 16;
  return frames * 2 > kRiffLimit - kHeadroom;
}

class SoundFileWriter {
 public:
  // nullptr, with the reason in `error`, when libsndfile cannot start the
  // file. `framesBound` is at least the frames to come (a WAV file that will
  // not fit its 32-bit sizes is written as RF64).
  static std::unique_ptr<SoundFileWriter> Open(int fd, SoundFileKind kind, int rate,
                                               std::int64_t framesBound, std::string& error);
  ~SoundFileWriter();
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;

  // False once a write failed; Error() then says why.
  bool Write(std::span<const float> frames);
  // Finishes the file (headers, encoder flush); false with the reason in Error().
  bool Close();
  const std::string& Error() const { return error_; }

 private:
  struct Handle;

 public:
  SoundFileWriter(std::unique_ptr<Handle> handle, SoundFileKind kind);

 private:
  std::unique_ptr<Handle> handle_;
  SoundFileKind kind_;
  std::string error_;
  std::vector<std::int16_t> pcm_;
};

}  // namespace kivro
