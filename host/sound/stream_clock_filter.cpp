#include "host/sound/stream_clock_filter.h"

#include <algorithm>

namespace kivro {
namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
}  // namespace

StreamClockFilter::StreamClockFilter(int rate, StreamClockOptions options)
    : rate_(rate), options_(options) {}

std::int64_t StreamClockFilter::FrameNs(std::int64_t frames) const {
  return frames / rate_ * kNsPerSecond + frames % rate_ * kNsPerSecond / rate_;
}

std::int64_t StreamClockFilter::AgedOrigin(const Dated& dated, std::int64_t nowNs) const {
  const std::int64_t age = std::max<std::int64_t>(0, nowNs - dated.answeredNs);
  return dated.originNs + age / 1'000'000 * options_.driftPpm +
         age % 1'000'000 * options_.driftPpm / 1'000'000;
}

void StreamClockFilter::Add(const TimingAnswer& answer) {
  const std::int64_t now = answer.answeredNs;
  // The server took its position between our request and its answer; a
  // date outside that (the wall clock stepped) is held to it.
  const std::int64_t dated = std::clamp(answer.datedNs, answer.askedNs, now);
  const std::int64_t frameZeroBy = answer.sinkDelayNs - FrameNs(answer.readFrame);
  if (originNs_) {
    Estimate(now);
    // Even dated at our request, this answer puts the stream behind the
    // estimate: it really fell behind, and the older answers tell nothing.
    if (answer.askedNs + frameZeroBy > *originNs_ + options_.fallBehindNs) window_.clear();
  }
  window_.push_back({now, dated + frameZeroBy});
  while (window_.size() > 1 && now - window_.front().answeredNs > options_.windowNs) {
    window_.pop_front();
  }
  Estimate(now);
}

void StreamClockFilter::Estimate(std::int64_t nowNs) {
  if (window_.empty()) return;
  std::int64_t best = AgedOrigin(window_.front(), nowNs);
  for (const Dated& dated : window_) best = std::min(best, AgedOrigin(dated, nowNs));
  originNs_ = best;
}

std::optional<std::int64_t> StreamClockFilter::HeardFrameAt(std::int64_t nowNs) const {
  if (!originNs_) return std::nullopt;
  const std::int64_t since = nowNs - *originNs_;
  return since / kNsPerSecond * rate_ + since % kNsPerSecond * rate_ / kNsPerSecond;
}

}  // namespace kivro
