#pragma once
// Whether a stream's clock stands: the server answers, but its read position
// falls behind the time (a suspended sink, a device that stopped). A playing
// sink takes its frames in blocks, and answers are dated a little late or
// early, so a stream only counts as standing once it is `behindNs` short of
// the time since an answer that kept pace, and the next answer finds it where
// that one did; it has stood since the moment it reached the read position it
// is found at. It moves again as soon as an answer finds the read position
// further on than the one before. Pure.

#include <cstdint>
#include <optional>

namespace kivro {

class ReadPositionWatch {
 public:
  explicit ReadPositionWatch(int rate, std::int64_t behindNs = 200'000'000)
      : rate_(rate), behindNs_(behindNs) {}

  // A timing answer dated `datedNs`, with the server's read position.
  void Answer(std::int64_t datedNs, std::int64_t readFrame);
  // Since when the read position has stood; nullopt while it moves.
  std::optional<std::int64_t> StandingSinceNs() const {
    return standing_ ? std::optional<std::int64_t>(sinceNs_) : std::nullopt;
  }
  // The last answer found the stream behind the time, not yet standing: the
  // next one tells.
  bool Behind() const { return behind_ && !standing_; }

 private:
  std::int64_t FramesNs(std::int64_t frames) const;

  int rate_;
  std::int64_t behindNs_;
  bool seen_ = false;
  bool standing_ = false;
  bool behind_ = false;
  // The last answer that kept pace, and the last answer.
  std::int64_t paceNs_ = 0;
  std::int64_t paceFrame_ = 0;
  std::int64_t lastFrame_ = 0;
  std::int64_t sinceNs_ = 0;
};

}  // namespace kivro
