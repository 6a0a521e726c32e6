#include "export/score_timeline.h"

namespace kivro {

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
