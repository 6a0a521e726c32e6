/*
 * Holds the one score block and its line count, shared by loading, playback and the exit handler.
 */
#include "player/score_buffer.h"

#include <algorithm>
#include <new>

#include "console/exit_chain.h"
#include "errors/runtime_error.h"

namespace kivro {

std::unique_ptr<ScoreBuffer> TheScoreBuffer;
std::int16_t LineCount = 0;

namespace {
constexpr std::uint32_t kPlaceTakeScoreBuffer = 0x0001'0012;
}

void ScoreLine::Assign(std::string_view line) {
  // A 100-byte line keeps 80 bytes; the cut also makes the length fit its single byte.
  const std::size_t kept = std::min(line.size(), kScoreLineBytes);
  std::copy_n(line.begin(), kept, Bytes.begin());
  Length = static_cast<std::uint8_t>(kept);
}

void TakeScoreBuffer() {
  try {
    TheScoreBuffer = std::make_unique<ScoreBuffer>();
  } catch (const std::bad_alloc&) {
    RaiseFatalError(kErrorHeapOverflow, kPlaceTakeScoreBuffer);
  }
  LineCount = 0;
}

void ReleaseScoreBuffer() { TheScoreBuffer.reset(); }

}  // namespace kivro
