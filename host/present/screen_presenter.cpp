/*
 * Queues changes by stream frame and hands them to show_ once the timeline says they are heard; a
 * change without a frame bypasses the queue.
 */
#include "host/present/screen_presenter.h"

namespace kivro {

void ScreenPresenter::Changed(const TextScreen& screen, int cursorX, int cursorY,
                              std::int64_t nowNs) {
  const auto frame = timeline_ != nullptr ? timeline_->ScheduleFrame() : std::nullopt;
  if (!frame) {
    // Nothing to wait for: what is queued goes first, then this change.
    if (auto newest = queue_.TakeAll()) show_(*newest);
    show_(PresentedScreen{screen, cursorX, cursorY});
    return;
  }
  queue_.Push(*frame, PresentedScreen{screen, cursorX, cursorY});
  Present(nowNs);
}

std::int64_t ScreenPresenter::Present(std::int64_t nowNs) {
  while (const auto frame = queue_.NextFrame()) {
    // timeline_ cannot be null here: Changed queues an item only after timeline_ gave its frame.
    const std::int64_t due = timeline_->HeardNs(*frame);
    // Equal counts as due: at nowNs 100, due 100 is shown, 101 is returned.
    if (due > nowNs) return due;
    show_(*queue_.Take());
  }
  return AudioTimeline::kNever;
}

void ScreenPresenter::ShowNewest() {
  if (auto newest = queue_.TakeAll()) show_(*newest);
}

}  // namespace kivro
