#pragma once
// Items waiting to be shown at the stream frame they belong to, oldest first.
// An item stamped with the same frame as the one queued before it replaces it:
// the earlier one would never be visible. Every other item is kept, however
// late it is taken, so a key lit for a short note is always drawn. Stamps
// never go back (a smaller one is taken as the last one's). Pure.

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace kivro {

template <typename Item>
class PresentationQueue {
 public:
  void Push(std::int64_t frame, Item item) {
    if (!items_.empty() && frame <= items_.back().first) {
      items_.back().second = std::move(item);
      return;
    }
    items_.emplace_back(frame, std::move(item));
  }

  bool Empty() const { return items_.empty(); }
  std::size_t Size() const { return items_.size(); }
  // The frame of the oldest item.
  std::optional<std::int64_t> NextFrame() const {
    if (items_.empty()) return std::nullopt;
    return items_.front().first;
  }
  // Takes the oldest item.
  std::optional<Item> Take() {
    if (items_.empty()) return std::nullopt;
    Item item = std::move(items_.front().second);
    items_.pop_front();
    return item;
  }
  // Takes every item and returns the newest.
  std::optional<Item> TakeAll() {
    if (items_.empty()) return std::nullopt;
    Item item = std::move(items_.back().second);
    items_.clear();
    return item;
  }

 private:
  std::deque<std::pair<std::int64_t, Item>> items_;
};

}  // namespace kivro
