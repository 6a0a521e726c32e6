// The native side of the browser tests: plays a score as the native tests
// do (virtual time, the offline speaker, the emulated console) and writes
// its samples (float32, little-endian) and its screens, each as the page's
// cell codes, taken whenever time passes and the screen differs from the
// last one taken, and once more at the end.
//
//   kivro_web_reference RATE SCORE OUT_PREFIX [ESCAPE_AT_MS]
//
// writes OUT_PREFIX.f32 and OUT_PREFIX.screens; with ESCAPE_AT_MS, ESC is
// there for the player from that virtual time on.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/virtual_devices.h"
#include "engine/player_state.h"
#include "host/sound/offline_speaker.h"
#include "player/player.h"
#include "tests/support/golden_file.h"
#include "tests/support/run_wide_guard.h"
#include "tests/support/simulated_dos.h"
#include "web/session/cell_codes.h"

namespace {

class ScreenTaker {
 public:
  ScreenTaker(const kivro::EmulatedConsole& console, std::ofstream& out)
      : console_(console), out_(out) {}
  void Take() {
    kivro::web::EncodeScreen(console_.Screen(), glyphs_, codes_);
    if (codes_ == last_) return;
    last_ = codes_;
    out_.write(reinterpret_cast<const char*>(codes_.data()),
               static_cast<std::streamsize>(codes_.size()));
  }

 private:
  const kivro::EmulatedConsole& console_;
  std::ofstream& out_;
  kivro::CellGlyphs glyphs_;
  kivro::web::ScreenCodes codes_{};
  kivro::web::ScreenCodes last_{};
};

// The offline speaker's clock, counting virtual time and taking the screen
// before each wait.
class TakingClock : public kivro::Clock {
 public:
  TakingClock(kivro::Clock& inner, ScreenTaker& taker) : inner_(inner), taker_(taker) {}
  void DelayMs(std::uint16_t ms) override {
    if (ms > 0) taker_.Take();
    nowMs_ += ms;
    inner_.DelayMs(ms);
  }
  std::uint64_t NowMs() const { return nowMs_; }

 private:
  kivro::Clock& inner_;
  ScreenTaker& taker_;
  std::uint64_t nowMs_ = 0;
};

class EscapeFrom : public kivro::Keyboard {
 public:
  EscapeFrom(const TakingClock& clock, std::optional<std::uint64_t> atMs)
      : clock_(clock), atMs_(atMs) {}
  bool KeyAvailable() override { return atMs_ && !read_ && clock_.NowMs() >= *atMs_; }
  std::uint8_t ReadKey() override {
    read_ = true;
    return 27;
  }

 private:
  const TakingClock& clock_;
  std::optional<std::uint64_t> atMs_;
  bool read_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s RATE SCORE OUT_PREFIX [ESCAPE_AT_MS]\n", argv[0]);
    return 2;
  }
  const int rate = std::atoi(argv[1]);
  const std::string score = kivro::test::ReadWholeFile(argv[2]);
  const std::string prefix = argv[3];
  std::optional<std::uint64_t> escapeAt;
  if (argc == 5) escapeAt = std::strtoull(argv[4], nullptr, 10);

  std::ofstream samples(prefix + ".f32", std::ios::binary);
  std::ofstream screens(prefix + ".screens", std::ios::binary);
  kivro::test::RunWideGuard guard;
  kivro::EmulatedConsole console;
  kivro::OfflineSpeaker speaker(rate, [&](std::span<const float> frames) {
    samples.write(reinterpret_cast<const char*>(frames.data()),
                  static_cast<std::streamsize>(frames.size_bytes()));
    return true;
  });
  ScreenTaker taker(console, screens);
  TakingClock clock(speaker, taker);
  EscapeFrom keyboard(clock, escapeAt);
  kivro::test::SimulatedDos dos;
  dos.SetDirectory('C', "MUSIC");
  dos.AddFile("C:\\MUSIC\\SONG.MML", score);
  int exitCode = 0;
  {
    kivro::ConsoleBinding binding(console, keyboard, speaker, clock);
    exitCode = kivro::RunProgram(
        [&] {
          kivro::InitConsole();
          kivro::InitEngine();
          kivro::RunPlayer({"song"}, dos);
        },
        [](std::string_view) {});
  }
  speaker.Finish();
  taker.Take();
  std::printf("%d %llu\n", exitCode, static_cast<unsigned long long>(clock.NowMs()));
  return 0;
}
