/*
 * Chains the stages of an export: the player drives the speaker, the speaker hands its frames to
 * the writer, and the writer works on the output file's descriptor, with Commit last.
 */
#include "host/export/sound_file_render.h"

#include "host/export/atomic_output_file.h"
#include "host/sound/offline_speaker.h"

namespace kivro {

namespace {

std::string RenderInto(AtomicOutputFile& file, SoundFileKind kind, int rate,
                       const std::function<void(Speaker&, Clock&)>& play,
                       std::int64_t framesBound) {
  std::string error;
  const auto writer = SoundFileWriter::Open(file.Fd(), kind, rate, framesBound, error);
  if (!writer) return error;
  OfflineSpeaker speaker(rate,
                         [&](std::span<const float> frames) { return writer->Write(frames); });
  // One object serves as both sound output and clock, so tones and waits reach the same renderer.
  play(speaker, speaker);
  const bool rendered = speaker.Finish();
  // Close stands first so that a failed rendering cannot skip it.
  if (!writer->Close() || !rendered) return writer->Error();
  return {};
}

}  // namespace

std::string RenderSoundFile(const std::string& path, SoundFileKind kind, int rate,
                            const std::function<void(Speaker&, Clock&)>& play,
                            std::int64_t framesBound, std::span<const FileIdentity> inputs) {
  std::string error;
  const auto file =
      AtomicOutputFile::Create(path, AtomicOutputFile::Access::Seekable, inputs, error);
  if (!file) return error;
  // Returning here destroys the file uncommitted, which removes its temporary.
  if (error = RenderInto(*file, kind, rate, play, framesBound); !error.empty()) return error;
  if (!file->Commit(error)) return error;
  return {};
}

}  // namespace kivro
