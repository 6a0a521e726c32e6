/*
 * Feeds tone events into the queue just ahead of the frames being rendered, resuming at fed_ on
 * each call.
 */
#include "web/session/sample_source.h"

namespace kivro::web {

void SampleSource::Render(std::span<float> out) {
  const std::int64_t end = renderer_.Position() + static_cast<std::int64_t>(out.size());
  if (tones_ != nullptr) {
    const std::vector<ToneEvent>& tones = *tones_;
    bool stopOwed = false;
    // stopOwed also takes the event after a start, even at or past `end`.
    while (fed_ < tones.size() && (tones[fed_].frame < end || stopOwed)) {
      queue_.Push(tones[fed_]);
      stopOwed = tones[fed_].wave != nullptr;
      ++fed_;
    }
  }
  renderer_.Render(out, queue_);
}

}  // namespace kivro::web
