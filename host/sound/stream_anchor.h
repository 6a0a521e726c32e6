#pragma once
// What the audio callback tells the player thread about the stream's own
// clock, published without locks (a sequence counter around atomics).

#include <atomic>
#include <cstdint>

namespace kivro {

struct AnchorSnapshot {
  std::int64_t frame = 0;       // first frame of the latest callback's buffer
  std::int64_t heardNs = 0;     // CLOCK_MONOTONIC ns when that frame is heard
  std::int64_t latencyNs = 0;   // from the callback to the frame being heard
  std::int64_t bufferFrames = 0;
  std::int64_t callbacks = 0;   // how many callbacks have run
};

class StreamAnchor {
 public:
  // The audio callback only.
  void Publish(const AnchorSnapshot& s) {
    const std::uint32_t seq = seq_.load(std::memory_order_relaxed);
    seq_.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    frame_.store(s.frame, std::memory_order_relaxed);
    heardNs_.store(s.heardNs, std::memory_order_relaxed);
    latencyNs_.store(s.latencyNs, std::memory_order_relaxed);
    bufferFrames_.store(s.bufferFrames, std::memory_order_relaxed);
    callbacks_.store(s.callbacks, std::memory_order_relaxed);
    seq_.store(seq + 2, std::memory_order_release);
  }

  // Any thread; retries while a publication is under way.
  AnchorSnapshot Read() const {
    for (;;) {
      const std::uint32_t before = seq_.load(std::memory_order_acquire);
      AnchorSnapshot s;
      s.frame = frame_.load(std::memory_order_relaxed);
      s.heardNs = heardNs_.load(std::memory_order_relaxed);
      s.latencyNs = latencyNs_.load(std::memory_order_relaxed);
      s.bufferFrames = bufferFrames_.load(std::memory_order_relaxed);
      s.callbacks = callbacks_.load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if ((before & 1u) == 0 && seq_.load(std::memory_order_relaxed) == before) return s;
    }
  }

 private:
  std::atomic<std::uint32_t> seq_{0};
  std::atomic<std::int64_t> frame_{0};
  std::atomic<std::int64_t> heardNs_{0};
  std::atomic<std::int64_t> latencyNs_{0};
  std::atomic<std::int64_t> bufferFrames_{0};
  std::atomic<std::int64_t> callbacks_{0};
};

}  // namespace kivro
