#include "web/session/performance.h"

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "engine/player_state.h"
#include "player/player.h"
#include "web/score/score_in_memory.h"
#include "web/session/fresh_run.h"

namespace kivro::web {

// The player's devices: the tones go on the offline speaker's schedule, the
// screens are dated by it, and the planned input arrives by it.
class Performance::Devices : public Speaker, public Clock, public Keyboard, public ConsoleListener {
 public:
  Devices(Performance& performance, std::optional<PlannedInput> input)
      : performance_(performance), input_(input) {}

  void StartTone(std::uint16_t hz) override { Tones().StartTone(hz); }
  void StopTone() override { Tones().StopTone(); }

  void DelayMs(std::uint16_t ms) override {
    if (ms == 0) return;
    if (BreakDue()) return;
    if (input_ && input_->kind == PlannedInput::Kind::Break && !delivered_) {
      // A break during the wait cuts it short where it came.
      const std::int64_t end = Tones().Now() + std::int64_t{ms} * performance_.rate_ / 1000;
      if (end >= input_->frame) {
        const std::int64_t frames = input_->frame - Tones().Now();
        const auto partial = static_cast<std::uint16_t>((frames * 1000 + performance_.rate_ - 1) /
                                                        performance_.rate_);
        Tones().Wait(partial);
        BreakDue();
        return;
      }
    }
    Tones().Wait(ms);
  }

  bool KeyAvailable() override {
    BreakDue();
    return input_ && input_->kind == PlannedInput::Kind::Key && !delivered_ &&
           Tones().Now() >= input_->frame;
  }
  std::uint8_t ReadKey() override {
    delivered_ = true;
    return input_->key;
  }

  void ScreenChanged(const TextScreen& screen, int, int) override {
    performance_.screens_.Record(Tones().Now(), screen);
  }

 private:
  ToneScheduler& Tones() { return *performance_.scheduler_; }

  // Requests the planned break once its frame is reached; true when it was.
  bool BreakDue() {
    if (!input_ || input_->kind != PlannedInput::Kind::Break || delivered_) return false;
    if (Tones().Now() < input_->frame) return false;
    delivered_ = true;
    RequestUserBreak();
    return true;
  }

  Performance& performance_;
  std::optional<PlannedInput> input_;
  bool delivered_ = false;
};

Performance::Performance(int rate, std::string_view scoreBytes, std::string_view hostName,
                         std::optional<PlannedInput> input)
    : rate_(rate), scheduler_(std::make_unique<ToneScheduler>(rate, [this](const ToneEvent& event) {
        tones_.push_back(event);
      })) {
  ResetRunWideRecords();
  ScoreInMemory dos(scoreBytes, hostName);
  EmulatedConsole console;
  Devices devices(*this, input);
  console.SetListener(&devices);
  {
    ConsoleBinding binding(console, devices, devices, devices);
    exitCode_ = RunProgram(
        [&] {
          InitConsole();
          InitEngine();
          RunPlayer({dos.Word()}, dos);
        },
        [&](std::string_view report) { report_ = report; });
  }
  // As the offline speaker ends: a tone still on stops at the end of the schedule.
  scheduler_->FlushPendingStart();
  scheduler_->StopTone();
  endFrame_ = scheduler_->Now();
  console.SetListener(nullptr);
  ResetRunWideRecords();
}

}  // namespace kivro::web
