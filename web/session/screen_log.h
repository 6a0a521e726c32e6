#pragma once
// The screens of a performance dated in frames of the sound: the newest
// screen of each frame, kept as the cells that changed since the one before,
// with a whole screen every kKeyInterval entries so any one is rebuilt
// quickly. A long score stays small: a note changes a few cells. Pure.

#include <cstdint>
#include <vector>

#include "console/text_screen.h"

namespace kivro::web {

class ScreenLog {
 public:
  static constexpr std::size_t kKeyInterval = 256;

  // The screen as it is at `frame` (not before the last one recorded);
  // a later screen of the same frame replaces it.
  void Record(std::int64_t frame, const TextScreen& screen);

  std::size_t Count() const { return entries_.size() + (pending_ ? 1 : 0); }
  std::int64_t FrameOf(std::size_t index) const;
  // Index < Count(); the reference holds until the next call.
  const TextScreen& ScreenAt(std::size_t index);

 private:
  struct Change {
    std::uint16_t cell;
    Cell value;
  };
  struct Entry {
    std::int64_t frame;
    std::size_t firstChange;
  };
  void Commit();

  std::vector<Entry> entries_;
  std::vector<Change> changes_;
  std::vector<TextScreen> keys_;  // the screen of entry k * kKeyInterval
  TextScreen committed_;          // the screen of the last entry
  bool pending_ = false;
  std::int64_t pendingFrame_ = 0;
  TextScreen pendingScreen_;
  TextScreen rebuilt_;
  std::size_t rebuiltIndex_ = SIZE_MAX;
};

}  // namespace kivro::web
