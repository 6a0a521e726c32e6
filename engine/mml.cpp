/*
 * Scans a score line byte by byte, keeping its results in ThePlayerState, and calls the receiver
 * for each note or rest before scanning on. Notes, rests, L and T pass a short window of the
 * following bytes to the suffix readers, whose consumed count moves the scan forward. PlayMmlLine
 * is this scan with PlaySound as the receiver.
 */
#include "engine/mml.h"

#include <string_view>
#include <utility>

#include "engine/mml_interpreter.h"
#include "engine/mml_suffix.h"
#include "engine/play_sound.h"
#include "engine/player_state.h"

namespace kivro {

namespace {
constexpr std::size_t kNoteSuffixBytes = 5;
constexpr std::size_t kRestSuffixBytes = 4;
constexpr std::size_t kTempoDigits = 3;

// Only a..z fold: bytes of Shift-JIS characters stay as they are.
constexpr char FoldCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Position of a note letter within its octave, 0 for any other byte.
constexpr std::int16_t SemitoneOf(char letter) {
  switch (letter) {
    case 'C': return 1;
    case 'D': return 3;
    case 'E': return 5;
    case 'F': return 6;
    case 'G': return 8;
    case 'A': return 10;
    case 'B': return 12;
    default: return 0;
  }
}

constexpr std::int16_t Wrap16(int value) { return static_cast<std::int16_t>(value); }

// A note or rest plays its own length and marks when it had length digits,
// the defaults otherwise.
void HandOver(std::int16_t note, NoteReceiver receiver) {
  const PlayerState& s = ThePlayerState;
  // Without digits the note's own marks are dropped too: after "L8", "C." plays an undotted 8.
  if (s.NoteLength != 0) {
    receiver(note, s.NoteLength, s.NoteDotted, s.NoteTriplet);
  } else {
    receiver(note, s.DefaultLength, s.DefaultDotted, s.DefaultTriplet);
  }
}
}  // namespace

void InterpretMmlLine(Text line, NoteReceiver receiver) {
  const std::string_view bytes = std::string_view(line).substr(0, kMaxTextLength);
  PlayerState& s = ThePlayerState;
  std::size_t p = 0;  // index of the byte being scanned
  while (p < bytes.size()) {
    const char c = FoldCase(bytes[p]);
    const std::string_view after = bytes.substr(p + 1);
    std::uint8_t consumed = 0;
    if (const std::int16_t semitone = SemitoneOf(c); semitone != 0) {
      s.Semitone = semitone;
      ParseNoteSuffix(after.substr(0, kNoteSuffixBytes), s.Accidental, s.NoteLength, s.NoteDotted,
                      s.NoteTriplet, consumed);
      // A in octave 4 gives 3 * 12 + 10 = 46, and "A#" gives 47.
      s.NoteNumber = Wrap16((s.Octave - 1) * 12 + s.Semitone + s.Accidental);
      HandOver(s.NoteNumber, receiver);
    } else {
      switch (c) {
        case 'L':
          s.SavedDefaultLength = s.DefaultLength;
          s.SavedDefaultDotted = s.DefaultDotted;
          s.SavedDefaultTriplet = s.DefaultTriplet;
          ParseNoteSuffix(after.substr(0, kRestSuffixBytes), s.Accidental, s.DefaultLength,
                          s.DefaultDotted, s.DefaultTriplet, consumed);
          // The reader has already overwritten the defaults, so an L without a usable number needs
          // all three put back: after "L8", "L." leaves 8 undotted.
          if (s.DefaultLength == 0) {
            s.DefaultLength = s.SavedDefaultLength;
            s.DefaultDotted = s.SavedDefaultDotted;
            s.DefaultTriplet = s.SavedDefaultTriplet;
          }
          break;
        case 'R':
          ParseNoteSuffix(after.substr(0, kRestSuffixBytes), s.Accidental, s.NoteLength,
                          s.NoteDotted, s.NoteTriplet, consumed);
          s.NoteNumber = 0;
          HandOver(0, receiver);
          break;
        case 'O':
          // The digit is not consumed: it is scanned next and ignored.
          if (!after.empty() && after[0] >= '1' && after[0] <= '8') {
            s.Octave = static_cast<std::int16_t>(after[0] - '0');
          }
          break;
        case 'T': ParseTempoValue(after.substr(0, kTempoDigits), s.Tempo, consumed); break;
        // Unlike O, which accepts 1..8, the shifts have no range check; numbers outside 1..96
        // simply get no tone.
        case '>': s.Octave = Wrap16(s.Octave + 1); break;
        case '<': s.Octave = Wrap16(s.Octave - 1); break;
        case ';': return;
        default: break;
      }
    }
    // In "C4D" consumed is 1 and the scan lands on D. In a final "C4" it is 0, so the 4 is scanned
    // again, which does no harm because digits and marks are no commands.
    p += 1 + std::size_t{consumed};
  }
}

void PlayMmlLine(Text line) { InterpretMmlLine(std::move(line), &PlaySound); }

}  // namespace kivro
