/*
 * Encodes mono float frames into a sound file through libsndfile, whose file operations are routed
 * to a buffered descriptor. SoundFileProblem tells beforehand whether a kind and rate can be
 * written; Open starts the library's file, Write feeds it, and Close ends it and flushes the
 * buffer. The first failure text stays in error_, makes later writes return false and is what
 * Close reports. The destructor closes the library's file too but reports nothing, so a caller who
 * needs the outcome has to call Close.
 */
#include "host/export/sound_file_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "host/export/buffered_descriptor.h"
#include "host/sound/pcm16.h"

namespace kivro {

namespace {

int FormatOf(SoundFileKind kind) {
  switch (kind) {
    case SoundFileKind::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundFileKind::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case SoundFileKind::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundFileKind::Opus: return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case SoundFileKind::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  // Reached only with a value outside the enumerators; 0 names neither a container nor an
  // encoding.
  return 0;
}

const char* NameOf(SoundFileKind kind) {
  switch (kind) {
    case SoundFileKind::Wav: return "WAV";
    case SoundFileKind::Flac: return "FLAC";
    case SoundFileKind::Ogg: return "Ogg Vorbis";
    case SoundFileKind::Opus: return "Ogg Opus";
    case SoundFileKind::Mp3: return "MP3";
  }
  return "?";
}

SF_INFO InfoOf(SoundFileKind kind, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  // With one channel a frame is one sample, so Write can pass the size of its span as the frame
  // count.
  info.channels = 1;
  info.format = FormatOf(kind);
  return info;
}

// The rates the codec itself takes; libsndfile's format check lets others
// through and fails only when the file is started.
bool CodecTakesRate(SoundFileKind kind, int rate) {
  // 44100 is not among these, so Opus is refused at that rate while MP3 takes it.
  static constexpr int kOpus[] = {8000, 12000, 16000, 24000, 48000};
  static constexpr int kMpeg[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
  if (kind == SoundFileKind::Opus) return std::ranges::find(kOpus, rate) != std::end(kOpus);
  if (kind == SoundFileKind::Mp3) return std::ranges::find(kMpeg, rate) != std::end(kMpeg);
  return true;
}

// Only meaningful for the kinds CodecTakesRate can refuse: whatever is not Opus gets the MP3 list.
// The texts must be kept in step with the tables above.
const char* RatesOf(SoundFileKind kind) {
  return kind == SoundFileKind::Opus
             ? "8000, 12000, 16000, 24000 or 48000"
             : "8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 or 48000";
}

bool IsPcm(SoundFileKind kind) { return kind == SoundFileKind::Wav || kind == SoundFileKind::Flac; }

// Whether the library knows the major format at all (built with its codec).
bool LibraryHasMajor(int major) {
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO format{};
    // The field carries the index in and the format code out, so it is set afresh on each round.
    format.format = i;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &format, sizeof format);
    if ((format.format & SF_FORMAT_TYPEMASK) == major) return true;
  }
  return false;
}

}  // namespace

// The address of `output` is libsndfile's user pointer while the file is open, so a Handle must
// not move. It lives on the heap and only the unique_ptr to it is passed on.
struct SoundFileWriter::Handle {
  explicit Handle(int fd) : output(fd) {}
  BufferedDescriptor output;  // outlives `file`
  SNDFILE* file = nullptr;
};

namespace {

BufferedDescriptor& Output(void* user) { return *static_cast<BufferedDescriptor*>(user); }

// libsndfile's file operations on the buffered descriptor: a FLAC file comes
// in frames of a few kB, each a write and a seek of its own on a plain fd.
SF_VIRTUAL_IO BufferedIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* user) -> sf_count_t { return Output(user).Length(); };
  io.seek = [](sf_count_t offset, int whence, void* user) -> sf_count_t {
    return Output(user).Seek(offset, whence);
  };
  io.read = [](void* into, sf_count_t count, void* user) -> sf_count_t {
    return Output(user).Read(into, count);
  };
  io.write = [](const void* from, sf_count_t count, void* user) -> sf_count_t {
    return Output(user).Write(from, count);
  };
  io.tell = [](void* user) -> sf_count_t { return Output(user).Tell(); };
  return io;
}

}  // namespace

// The checks run from the container to the rate to the full format, so the message names the first
// real obstacle. With a library that knows Ogg, Opus at 44100 passes the first check and stops at
// the second, which lists the rates to choose from.
std::string SoundFileProblem(SoundFileKind kind, int rate) {
  const SF_INFO info = InfoOf(kind, rate);
  const std::string library = sf_version_string();
  if (!LibraryHasMajor(info.format & SF_FORMAT_TYPEMASK)) {
    return std::string("this libsndfile (") + library + ") cannot write " + NameOf(kind) + " files";
  }
  if (!CodecTakesRate(kind, rate)) {
    return std::string(NameOf(kind)) + " cannot be written at " + std::to_string(rate) +
           " Hz; --rate " + RatesOf(kind);
  }
  if (sf_format_check(&info) == 0) {
    return std::string("this libsndfile (") + library + ") cannot write " + NameOf(kind) + " at " +
           std::to_string(rate) + " Hz";
  }
  return {};
}

SoundFileWriter::SoundFileWriter(std::unique_ptr<Handle> handle, SoundFileKind kind)
    : handle_(std::move(handle)), kind_(kind) {}

std::unique_ptr<SoundFileWriter> SoundFileWriter::Open(int fd, SoundFileKind kind, int rate,
                                                       std::int64_t framesBound,
                                                       std::string& error) {
  SF_INFO info = InfoOf(kind, rate);
  // The container is fixed when the file starts, hence a bound and not a final count. RF64 begins
  // at 2147450880 frames, whose 4294901760 bytes are the first even size above 4294967295 - 65536;
  // at 48000 Hz that is about 12.4 hours.
  if (kind == SoundFileKind::Wav && WavNeedsRf64(framesBound)) {
    info.format = SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
  }
  auto handle = std::make_unique<Handle>(fd);
  SF_VIRTUAL_IO io = BufferedIo();
  handle->file = sf_open_virtual(&io, SFM_WRITE, &info, &handle->output);
  // There is no handle to ask after a failed start, so the null argument fetches the library's
  // error for the last open.
  if (handle->file == nullptr) {
    error = std::string("libsndfile cannot start the ") + NameOf(kind) +
            " file: " + sf_strerror(nullptr);
    return nullptr;
  }
  // The tone's peak stays below 0.25: no clipping to guard against.
  sf_command(handle->file, SFC_SET_CLIPPING, nullptr, SF_FALSE);
  // The level runs from 0.0 to 1.0 and has to be set before the first frames are written.
  if (kind == SoundFileKind::Flac) {
    // The fastest level: a square wave with silences packs nearly as well.
    double level = 0.0;
    sf_command(handle->file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  }
  return std::make_unique<SoundFileWriter>(std::move(handle), kind);
}

// Covers a writer dropped without Close. Close sets the pointer to null, so the file is not closed
// twice, and `output` still exists here because members are destroyed after this body.
SoundFileWriter::~SoundFileWriter() {
  if (handle_ && handle_->file != nullptr) sf_close(handle_->file);
}

bool SoundFileWriter::Write(std::span<const float> frames) {
  if (!error_.empty()) return false;
  const auto count = static_cast<sf_count_t>(frames.size());
  sf_count_t written = 0;
  if (IsPcm(kind_)) {
    // The buffer is a member so that its storage is reused from one call to the next.
    pcm_.resize(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) pcm_[i] = Pcm16Of(frames[i]);
    written = sf_writef_short(handle_->file, pcm_.data(), count);
  } else {
    written = sf_writef_float(handle_->file, frames.data(), count);
  }
  // A short count is the only sign of failure. The descriptor's own errno is preferred, and the
  // library's text is used when the descriptor recorded none.
  if (written != count) {
    const int failure = handle_->output.Failure();
    error_ = std::string("writing the sound failed: ") +
             (failure != 0 ? std::strerror(failure) : sf_strerror(handle_->file));
    return false;
  }
  return true;
}

bool SoundFileWriter::Close() {
  // A second call does no work and repeats the first result.
  if (handle_->file == nullptr) return error_.empty();
  const int result = sf_close(handle_->file);
  handle_->file = nullptr;
  // sf_close may still write encoder data and header sizes through the descriptor, so the flush
  // has to come after it.
  const bool flushed = handle_->output.Flush();
  // The system's reason says more than the library's, which follows from it.
  if (error_.empty() && handle_->output.Failure() != 0) {
    error_ = std::string("writing the sound failed: ") + std::strerror(handle_->output.Failure());
  }
  // The library's handle is gone by now, so the text is looked up from the code sf_close returned.
  if (error_.empty() && (result != 0 || !flushed)) {
    error_ = std::string("finishing the sound file failed: ") + sf_error_number(result);
  }
  return error_.empty();
}

}  // namespace kivro
