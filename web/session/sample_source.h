#pragma once
// The sound of a performance, rendered in chunks as the page asks for it:
// the tone renderer fed the performance's events as the offline speaker
// feeds it (every event up to the frames rendered, and the stop of a tone
// before any of its frames), so the samples are the offline speaker's, bit
// for bit, while only one chunk is held at a time. Pure.

#include <cstdint>
#include <span>
#include <vector>

#include "host/sound/tone_renderer.h"

namespace kivro::web {

class SampleSource {
 public:
  explicit SampleSource(int rate) : renderer_(rate) {}

  // The events to render from: a performance's, equal to the previous
  // ones up to every frame rendered so far (a run of the same score that
  // ends sooner). They must outlive the source or the next Follow.
  void Follow(const std::vector<ToneEvent>& tones) { tones_ = &tones; }

  // Renders the next `out.size()` frames.
  void Render(std::span<float> out);

  std::int64_t Position() const { return renderer_.Position(); }

 private:
  ToneRenderer renderer_;
  ToneEventQueue queue_;
  const std::vector<ToneEvent>* tones_ = nullptr;
  std::size_t fed_ = 0;
};

}  // namespace kivro::web
