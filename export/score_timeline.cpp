/*
 * Bounds the length of a recorded call list in frames and plays the list again on other devices.
 */
#include "export/score_timeline.h"

namespace kivro {

std::int64_t FramesBound(const std::vector<SpeakerCall>& calls, int rate) {
  std::int64_t ms = 0;
  std::int64_t waits = 0;
  for (const SpeakerCall& call : calls) {
    if (call.kind != SpeakerCall::Kind::Wait) continue;
    ms += call.value;
    ++waits;
  }
  // Three 1 ms waits at 44100 give 132 + 3 + 1 = 136, enough for 45 frames each.
  return ms * rate / 1000 + waits + 1;
}

void ReplaySpeakerCalls(const std::vector<SpeakerCall>& calls, Speaker& speaker, Clock& clock) {
  for (const SpeakerCall& call : calls) {
    switch (call.kind) {
      case SpeakerCall::Kind::Start: speaker.StartTone(call.value); break;
      case SpeakerCall::Kind::Stop: speaker.StopTone(); break;
      case SpeakerCall::Kind::Wait: clock.DelayMs(call.value); break;
    }
  }
}

}  // namespace kivro
