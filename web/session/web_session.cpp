/*
 * Runs a score whole, then serves sound and screens from the newest run. Load must come before
 * Interrupt and ScreenCodesAt, which need its run.
 */
#include "web/session/web_session.h"

namespace kivro::web {

int WebSession::Load(int rate, std::string scoreBytes, std::string hostName) {
  rate_ = rate;
  score_ = std::move(scoreBytes);
  name_ = std::move(hostName);
  // The source goes first, as it points into the runs.
  source_.reset();
  runs_.clear();
  runs_.push_back(std::make_unique<Performance>(rate_, score_, name_));
  source_ = std::make_unique<SampleSource>(rate_);
  source_->Follow(runs_.back()->Tones());
  return runs_.back()->ExitCode();
}

int WebSession::Interrupt(const PlannedInput& input) {
  runs_.push_back(std::make_unique<Performance>(rate_, score_, name_, input));
  // The source keeps its position and count of events fed, so the new run takes over mid-stream.
  source_->Follow(runs_.back()->Tones());
  return runs_.back()->ExitCode();
}

std::span<const float> WebSession::Render(std::size_t frames) {
  chunk_.resize(frames);
  // Before the first Load the chunk is all zeros.
  if (source_) source_->Render(chunk_);
  return chunk_;
}

const ScreenCodes& WebSession::ScreenCodesAt(std::size_t index) {
  EncodeScreen(runs_.back()->Screens().ScreenAt(index), glyphs_, codes_);
  return codes_;
}

}  // namespace kivro::web
