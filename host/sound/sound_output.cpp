#include "host/sound/sound_output.h"

namespace kivro {

std::unique_ptr<SoundOutput> SoundOutput::Open(const SoundOutputOptions& options,
                                               std::string& whyNot) {
  PulseStreamOptions streamOptions;
  streamOptions.targetMs = options.writeAhead.depthMs;
  streamOptions.openTimeoutMs = options.openTimeoutMs;
  auto stream = PulseStream::Open(streamOptions, whyNot);
  if (!stream) return nullptr;
  return std::make_unique<SoundOutput>(std::move(stream), options);
}

SoundOutput::SoundOutput(std::unique_ptr<PulseStream> stream, const SoundOutputOptions& options)
    : wakeUps_(options.playerWakeUps),
      stream_(std::move(stream)),
      speaker_(*stream_, *stream_, options.writeAhead) {}

SoundOutput::~SoundOutput() { speaker_.Finish(); }

}  // namespace kivro
