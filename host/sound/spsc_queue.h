#pragma once
// A bounded single-producer/single-consumer queue without locks or
// allocation after construction: the player thread pushes, the audio
// callback peeks and pops.

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace kivro {

template <typename T, std::size_t Capacity>
class SpscQueue {
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "Capacity: a power of two");

 public:
  // Producer. False (and nothing stored) when the queue is full.
  bool Push(const T& item) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
    items_[tail & (Capacity - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer: the oldest item without taking it.
  std::optional<T> Peek() const {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
    return items_[head & (Capacity - 1)];
  }
  // Consumer: drops the oldest item (if any).
  void Pop() {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return;
    head_.store(head + 1, std::memory_order_release);
  }

  // Either side; exact only when the other side is idle.
  std::size_t Size() const {
    return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
  }

 private:
  std::array<T, Capacity> items_{};
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace kivro
