#pragma once
// The emulated screen shown in step with the sound. Every change is stamped
// with the speaker schedule's frame at the moment it is made (a key lit at
// its note's first frame, released at its end) and shown when the timeline
// says that frame is heard, in order. The emulated screen stays the truth;
// only the moment it is shown is delayed. Without a running sound a change
// shows at once (after any still queued). Pure: the caller draws and sleeps.

#include <cstdint>
#include <functional>

#include "console/text_screen.h"
#include "host/present/audio_timeline.h"
#include "host/present/presentation_queue.h"

namespace kivro {

struct PresentedScreen {
  TextScreen screen;
  int cursorX = 1;
  int cursorY = 1;
};

class ScreenPresenter {
 public:
  using Show = std::function<void(const PresentedScreen&)>;

  // `timeline` may be null (no sound ever); it must outlive the presenter.
  ScreenPresenter(const AudioTimeline* timeline, Show show)
      : timeline_(timeline), show_(std::move(show)) {}

  // A change of the emulated screen, made now.
  void Changed(const TextScreen& screen, int cursorX, int cursorY, std::int64_t nowNs);
  // Shows every change that is due at `nowNs`; returns when the next one is
  // (AudioTimeline::kNever when none waits).
  std::int64_t Present(std::int64_t nowNs);
  // Shows the newest change at once and forgets the others (the program ends
  // at once).
  void ShowNewest();
  bool Pending() const { return !queue_.Empty(); }

 private:
  const AudioTimeline* timeline_;
  Show show_;
  PresentationQueue<PresentedScreen> queue_;
};

}  // namespace kivro
