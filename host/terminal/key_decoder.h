#pragma once
// Terminal input bytes to the console's keystrokes. Pure: the caller gives
// the bytes with the time they arrived and asks with the time it is now, so
// the lone-ESC rule is decided without a clock.
//
// Keys with a character give it (Enter 13, Backspace 8 also when the terminal
// sends 127, ESC 27). Keys without one give 0, then their code:
//   key      plain shift ctrl alt      key    plain shift ctrl alt
//   Up         72    72   141  152     Home     71    71   119  151
//   Down       80    80   145  160     End      79    79   117  159
//   Left       75    75   115  155     PgUp     73    73   132  153
//   Right      77    77   116  157     PgDn     81    81   118  161
//   Ins        82    82   146  162     Del      83    83   147  163
//   F1..F10  59..68 84..93 94..103 104..113
//   F11       133   135   137  139     F12     134   136   138  140
//   Shift-Tab  15
// CSI (ESC [) and SS3 (ESC O) forms with xterm modifier parameters are read;
// ctrl wins over alt, alt over shift. Complete sequences of other keys and
// the terminal's own reports are dropped whole, however long: cursor
// reports, focus reports (CSI I, CSI O), a CSI longer than any key's (its
// bytes are skipped up to its final byte, not kept), the strings OSC
// (ESC ] .. BEL or ST), DCS, SOS, PM and APC (ESC P, ESC X, ESC ^, ESC _ ..
// ST, ST being ESC \), a stray ST, and a bracketed paste with all it holds
// (CSI 200 ~ .. CSI 201 ~: pasted text is no keystrokes, so nothing in it
// can act as a key).
// ESC followed by nothing for kEscapeTimeoutMs is ESC, wherever it comes
// (inside a string or a paste too, which it then ends), so a string left
// open never swallows the ESC key. Inside a string ESC followed by anything
// but \ ends the string and starts a new sequence. A string also ends when
// it has lasted kStringLimitMs or kLongestString bytes, a paste when no
// byte came for kStringLimitMs. ESC followed by a byte that starts no
// sequence is ESC, then that byte; ESC [ or ESC O cut short by the timeout
// is ESC, then that byte (Alt+[, Alt+O); a longer sequence cut short is a
// report split in transit, as keys come whole, and is dropped.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace kivro {

class KeyDecoder {
 public:
  static constexpr std::uint64_t kEscapeTimeoutMs = 40;
  static constexpr std::uint64_t kStringLimitMs = 1000;
  static constexpr std::size_t kLongestString = 4096;

  // Takes bytes that arrived at `nowMs` (any steady millisecond count).
  void Feed(std::string_view bytes, std::uint64_t nowMs);
  // The next decided keystroke byte at `nowMs`, or nothing yet.
  std::optional<std::uint8_t> Next(std::uint64_t nowMs);
  // True when a keystroke byte is decided at `nowMs`.
  bool KeyReady(std::uint64_t nowMs);
  // Milliseconds from `nowMs` until undecided bytes (an escape sequence
  // begun) are decided by the timeout; nothing when none wait.
  std::optional<std::uint64_t> MsUntilDecided(std::uint64_t nowMs) const;

 private:
  enum class Verdict { Incomplete, Complete, NotASequence };
  // What the bytes that come are skipped as; none: they are keys.
  enum class Skipping { None, String, OscString, LongSequence, Paste };
  void FeedByte(std::uint8_t byte, std::uint64_t nowMs);
  void FeedSkipped(std::uint8_t byte, std::uint64_t nowMs);
  void PushCharacter(std::uint8_t byte);
  Verdict Classify(std::uint64_t nowMs);
  Verdict StartSkipping(Skipping what, std::uint64_t nowMs);
  void DecideByTime(std::uint64_t nowMs);
  void FlushPendingAsCharacters();

  std::deque<std::uint8_t> ready_;
  std::string pending_;  // an escape sequence begun, ESC first
  std::uint64_t lastByteMs_ = 0;
  Skipping skipping_ = Skipping::None;
  std::uint64_t skippingSinceMs_ = 0;  // a string's start, a paste's last byte
  std::size_t skippedBytes_ = 0;
};

}  // namespace kivro
