/*
 * Plays one note from start to end on the calling thread: poll keys, start the tone, update the
 * panels, wait, then stop and release. PlaySound runs this sequence with the real panel
 * operations, while a trace can supply its own table.
 */
#include "engine/play_sound.h"

#include "console/console.h"
#include "console/exit_chain.h"
#include "engine/panel_updates.h"
#include "engine/player_state.h"

namespace kivro {

namespace {
constexpr std::uint8_t kEscape = 27;
constexpr int kAbortExitCode = 1;

// Every waiting keystroke is taken and tested, the two values of a key
// without a character each in turn (the host gives no such key the code 27).
void PollAbortKey() {
  while (KeyAvailable()) {
    if (ReadKey() == kEscape && ThePlayerState.AbortEnabled) EndProgram(kAbortExitCode);
  }
}

constexpr bool Sounds(std::int16_t note) { return note >= 1 && note <= kHighestNote; }
}  // namespace

void PlaySoundWith(const PanelUpdates& panels, std::int16_t note, std::int16_t length, bool dotted,
                   bool triplet) {
  // Comes before the early returns, so ESC also works on notes that are not played.
  PollAbortKey();
  if (length <= 0) return;
  const PlayerState& s = ThePlayerState;
  // Summed in 32 bits, as an unsigned and a signed 16-bit value together may fit neither type.
  const std::int32_t tempo = std::int32_t{s.Tempo} + std::int32_t{s.TempoOffset};
  if (tempo < kMinimumTempo) return;
  const std::int32_t timeBase = std::int32_t{s.TimeBase} + std::int32_t{s.TimeBaseOffset};
  note = static_cast<std::int16_t>(note + s.Transpose);
  const bool tone = Sounds(note);
  // Sounds keeps the index within the table's 0..96.
  if (tone) StartTone(FrequencyTable[static_cast<std::size_t>(note)]);
  panels.pressKey(note, TheKeyboardPanel);
  // With the start values a length of 4 lasts 1000 * 60 / 120 * 4 / 4 = 500 ms.
  const std::int32_t ms = NoteDurationMs(timeBase, tempo, length, dotted, triplet);
  panels.showTempo(static_cast<std::uint16_t>(tempo), TheTempoPanel);
  DelayMs(static_cast<std::uint16_t>(ms));
  if (tone) StopTone();
  panels.releaseKey(TheKeyboardPanel);
}

void PlaySound(std::int16_t note, std::int16_t length, bool dotted, bool triplet) {
  PlaySoundWith(kPanelOperations, note, length, dotted, triplet);
}

}  // namespace kivro
