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
      speaker_(*stream_, *stream_, options.writeAhead),
      wishes_(options.playerWakeUps) {}

SoundOutput::~SoundOutput() {
  speaker_.Finish();
  StopPresenterThreads();
}

void SoundOutput::StopPresenterThreads() {
  speaker_.SetDueListener(nullptr);
  wakers_.reset();
}

void SoundOutput::SetPresenter(AudioTimeline::Presenter present) {
  StopPresenterThreads();
  speaker_.SetPresenter(present);
  // One thread on a CPU of its own (the middle one of those allowed; the
  // player runs on the others), 0.3 ms behind the screen's deadlines.
  const std::vector<int> cpus = CpusApart(AllowedCpus(), 2);
  if (!present || cpus.size() < 2) return;
  wakers_.emplace(std::move(present), wishes_, std::vector<int>{cpus[1]}, kWakerLagNs);
  speaker_.SetDueListener([this](std::int64_t dueNs) { wakers_->DueAt(dueNs); });
}

}  // namespace kivro
