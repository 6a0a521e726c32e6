#pragma once
// The stored score: 700 slots of 81 bytes (a length byte, then up to 80 text
// bytes) in one 56700-byte heap block, taken once when loading starts and
// released by the player's exit handler.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kivro {

inline constexpr std::size_t kScoreLineBytes = 80;
inline constexpr std::int16_t kScoreLineLimit = 700;

struct ScoreLine {
  std::uint8_t Length = 0;                    // 0..80
  std::array<char, kScoreLineBytes> Bytes{};  // Shift-JIS, only Length of them meaningful

  std::string_view View() const { return {Bytes.data(), Length}; }
  // Stores the first 80 bytes of `line` (a byte cut: a two-byte character
  // may lose its second byte).
  void Assign(std::string_view line);
};

struct ScoreBuffer {
  std::array<ScoreLine, kScoreLineLimit> Lines;  // slot k (from 1) is Lines[k - 1]
};

static_assert(sizeof(ScoreLine) == 81);
static_assert(sizeof(ScoreBuffer) == 56700);

// The block, held from the start of loading to the exit handler; empty
// before and after.
extern std::unique_ptr<ScoreBuffer> TheScoreBuffer;
// The number of stored lines, 0..700.
extern std::int16_t LineCount;

// Takes the block and sets LineCount to 0. When the heap cannot give it the
// program ends at once with fatal error 203; nothing is printed before.
void TakeScoreBuffer();
// Gives the block back (nothing when it is not held).
void ReleaseScoreBuffer();

}  // namespace kivro
