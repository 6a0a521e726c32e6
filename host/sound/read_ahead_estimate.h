#pragma once
// How far ahead of the frame heard lies the first frame a write still
// reaches: what the sink holds, by the last answer, and the way a write takes
// to the server, the least of the recent answers' ways. An answer held up by
// a stalled server carries the stall as its way there, which a write sent
// once the server runs again does not take. Pure.

#include <cstdint>
#include <deque>

namespace kivro {

class ReadAheadEstimate {
 public:
  explicit ReadAheadEstimate(int rate, std::int64_t windowNs = 4'000'000'000)
      : rate_(rate), windowNs_(windowNs) {}

  // A timing answer that reached us at `answeredNs`.
  void Answer(std::int64_t answeredNs, std::int64_t sinkDelayNs, std::int64_t transportNs);
  std::int64_t Frames() const;

 private:
  struct Way {
    std::int64_t answeredNs;
    std::int64_t transportNs;
  };

  int rate_;
  std::int64_t windowNs_;
  std::int64_t sinkDelayNs_ = 0;
  std::deque<Way> ways_;
};

}  // namespace kivro
