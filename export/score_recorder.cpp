/*
 * Runs the player's loader and engine on virtual devices and writes down what they do. RecordScore
 * binds one Recorder as keyboard, speaker, clock and console listener, then loads and plays inside
 * RunProgram. Each note goes from InterpretMmlLine through ReceiveNote to Play, which calls
 * PlaySound, whose device calls come back to the same Recorder. Milliseconds grow with the waits
 * and ticks with the note lengths, so the two positions advance side by side. The engine state and
 * the active pointer are process-wide, so recordings must not overlap.
 */
#include "export/score_recorder.h"

#include <cassert>

#include "console/console.h"
#include "console/emulated_console.h"
#include "console/exit_chain.h"
#include "engine/mml_interpreter.h"
#include "engine/play_sound.h"
#include "engine/player_state.h"
#include "export/tick_position.h"
#include "panels/telop_prefix.h"
#include "player/player.h"
#include "player/score_buffer.h"
#include "player/score_line_kind.h"
#include "player/score_loader.h"
#include "player/score_messages.h"
#include "player/score_names.h"

namespace kivro {

namespace {

// The player's pause between drawing the panels and the first note.
constexpr std::uint16_t kSetUpPauseMs = 1000;

// The virtual devices of the run: a keyboard without keys, and a speaker and
// clock that note every call against the running total of the waits.
class Recorder : public Keyboard, public Speaker, public Clock, public ConsoleListener {
 public:
  explicit Recorder(ScoreTimeline& timeline) : timeline_(timeline) {}

  bool KeyAvailable() override { return false; }
  std::uint8_t ReadKey() override { return 0; }

  void StartTone(std::uint16_t hz) override {
    timeline_.speakerCalls.push_back({SpeakerCall::Kind::Start, hz});
    toneHz_ = hz;
  }
  void StopTone() override { timeline_.speakerCalls.push_back({SpeakerCall::Kind::Stop, 0}); }
  // Moves virtual time instead of sleeping. The flag and the last duration are left for Play,
  // which reads them once PlaySound returns.
  void DelayMs(std::uint16_t ms) override {
    timeline_.speakerCalls.push_back({SpeakerCall::Kind::Wait, ms});
    nowMs_ += ms;
    waited_ = true;
    waitedMs_ = ms;
  }
  void TextWritten(std::string_view bytes, bool) override {
    // The whole message is compared, so this relies on it arriving in a single write.
    if (bytes == messages::kTooLong) timeline_.cutAt700Lines = true;
  }

  // One note or rest through the real PlaySound, recorded when it took its time.
  void Play(std::int16_t note, std::int16_t length, bool dotted, bool triplet) {
    const PlayerState& s = ThePlayerState;
    TimedNote timed;
    // The start position and the tempo are taken before PlaySound, whose wait moves nowMs_ on.
    timed.startMs = nowMs_;
    timed.note = static_cast<std::int16_t>(note + s.Transpose);
    timed.length = length;
    timed.dotted = dotted;
    timed.triplet = triplet;
    timed.tempo = std::int32_t{s.Tempo} + std::int32_t{s.TempoOffset};
    timed.timeBase = std::int32_t{s.TimeBase} + std::int32_t{s.TimeBaseOffset};
    timed.startTick = ticks_.Rounded();
    // Cleared for each note so that what the previous one left is not taken for this one; toneHz_
    // staying 0 is what marks a rest.
    waited_ = false;
    toneHz_ = 0;
    PlaySound(note, length, dotted, triplet);
    // Leaving here keeps ticks_ where it was, so a skipped note moves neither clock and gets no
    // entry.
    if (!waited_) return;  // skipped: no length, or a tempo below 30
    timed.ms = static_cast<std::int32_t>(waitedMs_);
    timed.hz = toneHz_;
    ticks_.Add(length, dotted, triplet);
    timed.endTick = ticks_.Rounded();
    NoteTempo(timed);
    timeline_.notes.push_back(timed);
  }

  void Telop(std::string_view text) {
    const TelopStyle style = ParseTelopPrefix(text);
    // A telop takes no time: it is stamped with the current position, which is also where the next
    // note starts.
    timeline_.telops.push_back(
        {nowMs_, ticks_.Rounded(), Text(style.Shown), style.TextColor, style.Flags});
  }

  // The player's pause: one second at the tempo in force (the start values).
  void Pause() {
    const PlayerState& s = ThePlayerState;
    const std::int32_t tempo = std::int32_t{s.Tempo} + std::int32_t{s.TempoOffset};
    const std::int32_t timeBase = std::int32_t{s.TimeBase} + std::int32_t{s.TimeBaseOffset};
    // Gives the pause its own tempo entry at 0. NoteTempo then adds another for the first note
    // only if its tempo or time base differs.
    timeline_.tempos.push_back({0, 0, tempo, timeBase});
    DelayMs(kSetUpPauseMs);
    timeline_.pauseMs = kSetUpPauseMs;
    // Quarters in the pause: ms * tempo / (60 * time base).
    const std::int64_t scaled = std::int64_t{kSetUpPauseMs} * tempo * kTicksPerQuarter;
    const std::int64_t per = std::int64_t{60} * timeBase;
    // Adding half the divisor rounds to the nearest tick. At tempo 120 and time base 1000, scaled
    // is 2419200000 and per is 60000, which gives 40320 ticks, two quarters. The product already
    // exceeds 31 bits here, hence the 64-bit arithmetic.
    ticks_.AddTicks((2 * scaled + per) / (2 * per));
  }

  void Finish() {
    timeline_.endMs = nowMs_;
    timeline_.endTick = ticks_.Rounded();
  }

 private:
  void NoteTempo(const TimedNote& timed) {
    auto& tempos = timeline_.tempos;
    if (!tempos.empty() && tempos.back().tempo == timed.tempo &&
        tempos.back().timeBase == timed.timeBase)
      return;
    // Replaces an entry at the same tick, so no two tempo changes share a position.
    if (!tempos.empty() && tempos.back().atTick == timed.startTick) tempos.pop_back();
    tempos.push_back({timed.startMs, timed.startTick, timed.tempo, timed.timeBase});
  }

  ScoreTimeline& timeline_;
  TickPosition ticks_;
  std::int64_t nowMs_ = 0;
  bool waited_ = false;
  std::uint16_t waitedMs_ = 0;
  std::uint16_t toneHz_ = 0;
};

Recorder* active = nullptr;  // the interpreter's receiver is a plain function

void ReceiveNote(std::int16_t note, std::int16_t length, bool dotted, bool triplet) {
  assert(active != nullptr);
  active->Play(note, length, dotted, triplet);
}

// The player's playback loop, with every line's notes through the recorder.
void PlayStoredLines(Recorder& recorder) {
  for (std::int16_t k = 0; k < LineCount; ++k) {
    const std::string_view line = TheScoreBuffer->Lines[static_cast<std::size_t>(k)].View();
    if (KindOfScoreLine(line) == ScoreLineKind::Telop) {
      recorder.Telop(TelopTextOf(line));
    } else {
      InterpretMmlLine(Text(line), &ReceiveNote);
    }
  }
  // Runs after the last line, so the end includes trailing rests and a kept pause.
  recorder.Finish();
}

}  // namespace

RecordedScore RecordScore(const Text& scoreWord, DosSystem& dos, bool keepPause) {
  RecordedScore recorded;
  Recorder recorder(recorded.timeline);
  EmulatedConsole console;
  // Set before loading starts, because the too-long message has to reach TextWritten.
  console.SetListener(&recorder);
  ConsoleBinding binding(console, recorder, recorder, recorder);
  active = &recorder;
  // Tells a run that got past LoadScore from one that ended earlier.
  bool loaded = false;
  const int exitCode = RunProgram(
      [&] {
        InitConsole();
        InitEngine();
        StartPlayer({scoreWord}, dos);
        LoadScore();
        loaded = true;
        if (keepPause) recorder.Pause();
        PlayStoredLines(recorder);
      },
      [&](std::string_view report) { recorded.failure = std::string(report); });
  // The recorder is a local of this function, so the pointer must not outlive it.
  active = nullptr;
  ScoreFile.reset();
  // A failure report takes precedence; an early end or a non-zero exit code without one counts as
  // not found.
  if (!recorded.failure.empty()) {
    recorded.outcome = RecordedScore::Outcome::ReadFailed;
  } else if (!loaded || exitCode != 0) {
    recorded.outcome = RecordedScore::Outcome::NotFound;
  }
  return recorded;
}

}  // namespace kivro
