/*
 * Records what the engine does by standing at its exits: the interpreter's notes, the panel table,
 * the speaker and the clock each lead to a function that adds a line. Notes and panel calls then
 * go on to the real code, while tones and delays end here, so no sound is made and no time is
 * waited out. The plain functions and the devices find their trace through one file-wide pointer,
 * which is why two traces can't be alive together.
 */
#include "tests/engine/engine_trace.h"

#include <cassert>

#include "console/exit_chain.h"
#include "engine/mml_interpreter.h"
#include "engine/panel_updates.h"
#include "engine/player_state.h"

namespace kivro::testing {

namespace {
EngineTrace* active = nullptr;  // the engine's seams are plain functions
}  // namespace

struct TraceRecorder {
  static void Add(std::string line) {
    assert(active != nullptr && "no EngineTrace alive");
    active->lines_.push_back(std::move(line));
  }

  static void DuringDelay() {
    if (active->duringDelay_) active->duringDelay_();
  }

  // The kivro:: prefix on the forwarded call matters: unqualified, the name would find this member
  // and call itself without end.
  static void PressKey(std::int16_t note, KeyboardPanel& panel) {
    Add("PressKey " + std::to_string(note));
    kivro::PressKey(note, panel);
  }
  static void ReleaseKey(KeyboardPanel& panel) {
    Add("ReleaseKey");
    kivro::ReleaseKey(panel);
  }
  static void ShowTempo(std::uint16_t value, TempoPanel& panel) {
    Add("ShowTempo " + std::to_string(value));
    kivro::ShowTempo(value, panel);
  }
  static constexpr PanelUpdates kPanels{&PressKey, &ReleaseKey, &ShowTempo};

  // The line is added before the engine polls the keyboard, so a note that ESC stops from sounding
  // is still listed.
  static void PlaySound(std::int16_t note, std::int16_t length, bool dotted, bool triplet) {
    Add("PlaySound " + std::to_string(note) + " " + std::to_string(length) +
        (dotted ? " dotted" : "") + (triplet ? " triplet" : ""));
    PlaySoundWith(kPanels, note, length, dotted, triplet);
  }
};

class EngineTrace::Speaker : public kivro::Speaker {
 public:
  void StartTone(std::uint16_t hz) override { TraceRecorder::Add("start " + std::to_string(hz)); }
  void StopTone() override { TraceRecorder::Add("stop"); }
  void Silence() override { TraceRecorder::Add("silence"); }
};

class EngineTrace::Clock : public kivro::Clock {
 public:
  void DelayMs(std::uint16_t ms) override {
    TraceRecorder::Add("delay " + std::to_string(ms));
    TraceRecorder::DuringDelay();
  }
};

EngineTrace::EngineTrace()
    : speaker_(std::make_unique<Speaker>()),
      clock_(std::make_unique<Clock>()),
      binding_(std::make_unique<ConsoleBinding>(console_, keyboard_, *speaker_, *clock_)) {
  assert(active == nullptr && "one EngineTrace at a time");
  // Set before the start-up calls, so that a device they use has a trace to write to.
  active = this;
  InitConsole();
  InitEngine();
}

EngineTrace::~EngineTrace() { active = nullptr; }

void EngineTrace::Play(const std::string& line) {
  InterpretMmlLine(line, &TraceRecorder::PlaySound);
}

void EngineTrace::Sound(std::int16_t note, std::int16_t length, bool dotted, bool triplet) {
  TraceRecorder::PlaySound(note, length, dotted, triplet);
}

int EngineTrace::Run(const std::function<void()>& body) {
  return RunProgram(body, [](std::string_view) {});
}

std::string EngineTrace::Lines() const { return Only(""); }

std::string EngineTrace::Only(const std::string& prefix) const {
  std::string text;
  for (const std::string& line : lines_) {
    if (line.starts_with(prefix)) text += line + "\n";
  }
  return text;
}

}  // namespace kivro::testing
