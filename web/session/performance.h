#pragma once
// One run of the player on a score in virtual time, kept as the page needs
// it: the tone events on the frame schedule of the offline speaker, the
// screens dated in the same frames, and how the program ended. A key or a
// break can be planned at a frame: the player meets it as it would meet one
// typed while that frame is heard. Pure.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sound/tone_renderer.h"
#include "host/sound/tone_scheduler.h"
#include "web/session/screen_log.h"

namespace kivro::web {

// What reaches the player from outside while it plays.
struct PlannedInput {
  enum class Kind { Key, Break };
  Kind kind = Kind::Key;
  std::int64_t frame = 0;  // the schedule frame from which it is there
  std::uint8_t key = 27;   // for Kind::Key
};

class Performance {
 public:
  // Runs the whole program on `scoreBytes` named `hostName` (UTF-8) at
  // `rate` frames per second.
  Performance(int rate, std::string_view scoreBytes, std::string_view hostName,
              std::optional<PlannedInput> input = std::nullopt);
  Performance(const Performance&) = delete;
  Performance& operator=(const Performance&) = delete;

  int Rate() const { return rate_; }
  int ExitCode() const { return exitCode_; }
  // The fatal-error report, if any.
  const std::string& Report() const { return report_; }
  // The frame at which the program ended: the end of its last wait.
  std::int64_t EndFrame() const { return endFrame_; }
  const std::vector<ToneEvent>& Tones() const { return tones_; }
  ScreenLog& Screens() { return screens_; }
  const ScreenLog& Screens() const { return screens_; }

 private:
  class Devices;

  int rate_;
  std::unique_ptr<ToneScheduler> scheduler_;  // owns the waves the tone events point to
  std::vector<ToneEvent> tones_;
  ScreenLog screens_;
  int exitCode_ = 0;
  std::string report_;
  std::int64_t endFrame_ = 0;
};

}  // namespace kivro::web
