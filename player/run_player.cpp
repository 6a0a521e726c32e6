/*
 * Runs start-up before loading, which asserts an open ScoreFile.
 */
#include "player/player.h"

namespace kivro {

void RunPlayer(const std::vector<Text>& words, DosSystem& dos) {
  StartPlayer(words, dos);
  LoadAndPlayScore();
}

}  // namespace kivro
