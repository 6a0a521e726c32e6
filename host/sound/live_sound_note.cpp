/*
 * Words a sound loss for title and log, as ongoing or ended.
 */
#include "host/sound/live_sound_note.h"

namespace kivro {

LiveSoundNote LiveNoteOf(const SoundLoss& loss) {
  const std::string since = ScoreTimeText(loss.scoreMs);
  // Tests presence, not value: a return at 0 ms still counts as back.
  if (!loss.backMs) {
    return {"kivro: no sound since " + since + " (" + loss.reason + ")", loss.scoreMs,
            "lost: " + loss.reason};
  }
  return {"kivro: sound back at " + ScoreTimeText(*loss.backMs) + " (silent since " + since + ")",
          *loss.backMs, "back, silent since " + since};
}

}  // namespace kivro
