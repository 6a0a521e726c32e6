/*
 * Holds the newest screen back as pending until a different frame arrives, then commits it as a
 * cell diff against the last committed one. Reading replays those diffs onto a whole key screen,
 * or onto the last rebuilt screen when that lies nearer.
 */
#include "web/session/screen_log.h"

namespace kivro::web {
namespace {
constexpr int kCells = TextScreen::kColumns * TextScreen::kRows;

// Cell 0 is column 1, row 1: At counts from 1.
Cell& CellAt(TextScreen& screen, int index) {
  return screen.At(index % TextScreen::kColumns + 1, index / TextScreen::kColumns + 1);
}
}  // namespace

void ScreenLog::Record(std::int64_t frame, const TextScreen& screen) {
  if (pending_ && frame != pendingFrame_) Commit();
  pending_ = true;
  pendingFrame_ = frame;
  pendingScreen_ = screen;
}

void ScreenLog::Commit() {
  const std::size_t index = entries_.size();
  entries_.push_back({pendingFrame_, changes_.size()});
  for (int cell = 0; cell < kCells; ++cell) {
    if (CellAt(pendingScreen_, cell) == CellAt(committed_, cell)) continue;
    changes_.push_back({static_cast<std::uint16_t>(cell), CellAt(pendingScreen_, cell)});
  }
  committed_ = pendingScreen_;
  if (index % kKeyInterval == 0) keys_.push_back(committed_);
  pending_ = false;
  rebuiltIndex_ = SIZE_MAX;
}

std::int64_t ScreenLog::FrameOf(std::size_t index) const {
  return index < entries_.size() ? entries_[index].frame : pendingFrame_;
}

const TextScreen& ScreenLog::ScreenAt(std::size_t index) {
  // The pending screen has no entry yet, so its index is one past the last.
  if (index == entries_.size()) return pendingScreen_;
  if (index == rebuiltIndex_) return rebuilt_;
  // Entry 600 starts from key 2, the screen of entry 512, and replays 513 to 600; had 550 been
  // rebuilt last, only 551 to 600.
  std::size_t from = index / kKeyInterval * kKeyInterval;
  if (rebuiltIndex_ != SIZE_MAX && rebuiltIndex_ < index && rebuiltIndex_ >= from) {
    from = rebuiltIndex_;
  } else {
    rebuilt_ = keys_[index / kKeyInterval];
  }
  for (std::size_t entry = from + 1; entry <= index; ++entry) {
    const std::size_t end =
        entry + 1 < entries_.size() ? entries_[entry + 1].firstChange : changes_.size();
    for (std::size_t c = entries_[entry].firstChange; c < end; ++c)
      CellAt(rebuilt_, changes_[c].cell) = changes_[c].value;
  }
  rebuiltIndex_ = index;
  return rebuilt_;
}

}  // namespace kivro::web
