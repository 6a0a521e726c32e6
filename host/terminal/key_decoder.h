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
// ctrl wins over alt, alt over shift. Complete sequences of other keys (or of
// terminal reports, such as a late cursor position report) are dropped.
// ESC followed by nothing for kEscapeTimeoutMs is ESC; ESC followed by a
// byte that starts no sequence is ESC, then that byte; a sequence cut short
// by the timeout gives its bytes as characters.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace kivro {

class KeyDecoder {
 public:
  static constexpr std::uint64_t kEscapeTimeoutMs = 40;

  // Takes bytes that arrived at `nowMs` (any steady millisecond count).
  void Feed(std::string_view bytes, std::uint64_t nowMs);
  // The next decided keystroke byte at `nowMs`, or nothing yet.
  std::optional<std::uint8_t> Next(std::uint64_t nowMs);
  // True when keystroke bytes are decided or undecided bytes wait (which will
  // make at least one key unless they complete a sequence that is dropped).
  bool Waiting() const { return !ready_.empty() || !pending_.empty(); }
  // Milliseconds from `nowMs` until undecided bytes are decided by the
  // timeout; nothing when none wait.
  std::optional<std::uint64_t> MsUntilDecided(std::uint64_t nowMs) const;

 private:
  enum class Verdict { Incomplete, Complete, NotASequence };
  void FeedByte(std::uint8_t byte);
  void PushCharacter(std::uint8_t byte);
  Verdict Classify();
  void FlushPendingAsCharacters();

  std::deque<std::uint8_t> ready_;
  std::string pending_;  // an escape sequence begun, ESC first
  std::uint64_t lastByteMs_ = 0;
};

}  // namespace kivro
