#pragma once
// What the page holds of a score: its performance (run again, ending
// sooner, when a key or a break comes while it plays), the sound rendered
// from it chunk by chunk, and its screens as cell codes. Pure.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/terminal/cell_glyphs.h"
#include "web/session/cell_codes.h"
#include "web/session/performance.h"
#include "web/session/sample_source.h"

namespace kivro::web {

class WebSession {
 public:
  // Plays `scoreBytes` named `hostName` in virtual time at `rate` and
  // starts its sound from frame 0. Returns the exit code.
  int Load(int rate, std::string scoreBytes, std::string hostName);

  // Plays the score again with `input` coming at its frame, and follows
  // that performance from here on (its sound is the same up to where the
  // player meets the input). Returns the exit code.
  int Interrupt(const PlannedInput& input);

  bool Loaded() const { return !runs_.empty(); }
  const Performance& Current() const { return *runs_.back(); }

  // The next `frames` frames of sound (the span holds until the next call).
  std::span<const float> Render(std::size_t frames);
  std::int64_t RenderedFrames() const { return source_ ? source_->Position() : 0; }

  std::size_t ScreenCount() const { return Current().Screens().Count(); }
  std::int64_t ScreenFrame(std::size_t index) const { return Current().Screens().FrameOf(index); }
  const ScreenCodes& ScreenCodesAt(std::size_t index);

 private:
  int rate_ = 48000;
  std::string score_;
  std::string name_;
  // The newest last; the older ones own waves the renderer may still sound.
  std::vector<std::unique_ptr<Performance>> runs_;
  std::unique_ptr<SampleSource> source_;
  std::vector<float> chunk_;
  CellGlyphs glyphs_;
  ScreenCodes codes_{};
};

}  // namespace kivro::web
