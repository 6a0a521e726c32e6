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

class SoundFileWriter {
 public:
  // nullptr, with the reason in `error`, when libsndfile cannot start the file.
  static std::unique_ptr<SoundFileWriter> Open(int fd, SoundFileKind kind, int rate,
                                               std::string& error);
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
