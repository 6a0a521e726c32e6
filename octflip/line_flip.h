#pragma once
// The octave-sign exchange of octflip: a state machine over a byte source and
// a byte sink, free of any host. Before the first ";" of a line "<" and ">"
// trade places; everything else is copied. Lines end at CR (with one LF
// directly after it belonging to the line end) or at a lone LF, input ends at
// 0x1A or when no byte is left, and every line written ends in CR LF.

#include <array>
#include <concepts>
#include <cstdint>

namespace kivro::octflip {

inline constexpr int kNoByte = -1;
inline constexpr std::uint8_t kCarriageReturn = 0x0D;
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kEndOfText = 0x1A;
inline constexpr std::uint8_t kCommentMark = ';';

// Peek(): the next byte (0 to 255) without taking it, or kNoByte when none is
// left; it may fill a buffer, and after a failed read it gives kNoByte.
// Take(): drops the byte the last Peek() gave; only called after a Peek() that
// gave a byte.
template <class S>
concept ByteSource = requires(S source) {
  { source.Peek() } -> std::same_as<int>;
  source.Take();
};

// Put(byte) writes one byte; PutLineEnd() writes CR LF as one line end.
template <class S>
concept ByteSink = requires(S sink, std::uint8_t byte) {
  sink.Put(byte);
  sink.PutLineEnd();
};

// The stream steps, each followed by a stop check. The values double as the
// place shown in the fatal-error report.
enum class FlipStep : std::uint16_t {
  Finished = 0,  // the whole input was copied
  EndOfInputTest = 0x0010,
  EndOfLineTest = 0x0020,
  TakeByte = 0x0030,
  WriteByte = 0x0040,
  SkipLineEnd = 0x0050,
  WriteLineEnd = 0x0060,
};

constexpr std::uint8_t ExchangeOctaveSign(std::uint8_t byte) {
  if (byte == '<') return '>';
  if (byte == '>') return '<';
  return byte;
}

// Byte maps for the two halves of a line: a look-up keeps the copy loop free
// of branches that depend on the bytes.
using ByteMap = std::array<std::uint8_t, 256>;
inline constexpr ByteMap kExchangeMap = [] {
  ByteMap map{};
  for (int byte = 0; byte < 256; ++byte)
    map[byte] = ExchangeOctaveSign(static_cast<std::uint8_t>(byte));
  return map;
}();
inline constexpr ByteMap kCopyMap = [] {
  ByteMap map{};
  for (int byte = 0; byte < 256; ++byte) map[byte] = static_cast<std::uint8_t>(byte);
  return map;
}();

// Copies `in` to `out` line by line, exchanging the octave signs before each
// line's first ";". After every stream step it asks `stopRequested()`; on true
// it returns that step at once, having written nothing more. Returns
// FlipStep::Finished once the input is at its end. Holds one byte of state.
template <ByteSource In, ByteSink Out, std::predicate Stop>
FlipStep FlipOctaveSigns(In& in, Out& out, Stop&& stopRequested) {
  const auto atEndOfInput = [](int next) { return next == kNoByte || next == kEndOfText; };
  for (;;) {
    int next = in.Peek();
    if (stopRequested()) return FlipStep::EndOfInputTest;
    if (atEndOfInput(next)) return FlipStep::Finished;

    const ByteMap* map = &kExchangeMap;  // until the line's first ";"
    for (;;) {
      next = in.Peek();
      if (stopRequested()) return FlipStep::EndOfLineTest;
      if (atEndOfInput(next) || next == kCarriageReturn || next == kLineFeed) break;
      in.Take();
      if (stopRequested()) return FlipStep::TakeByte;
      auto byte = static_cast<std::uint8_t>(next);
      if (byte == kCommentMark) map = &kCopyMap;
      out.Put((*map)[byte]);
      if (stopRequested()) return FlipStep::WriteByte;
    }

    if (next == kCarriageReturn) {
      in.Take();
      if (in.Peek() == kLineFeed) in.Take();  // a failed read gives no LF
    } else if (next == kLineFeed) {
      in.Take();
    }
    if (stopRequested()) return FlipStep::SkipLineEnd;
    out.PutLineEnd();
    if (stopRequested()) return FlipStep::WriteLineEnd;
  }
}

}  // namespace kivro::octflip
