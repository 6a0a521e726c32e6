// With no sound server and no sound card, opening the speaker fails at once,
// says why, and prints nothing; the waits then run on the fallback clock.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/virtual_devices.h"
#include "host/sound/speaker_on_demand.h"

namespace kivro {
namespace {

TEST(SpeakerWithoutServer, OpeningFailsCleanly) {
  if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
  const auto dir =
      std::filesystem::temp_directory_path() / ("kivro-no-server-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "run");
  ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
  ::setenv("HOME", dir.c_str(), 1);
  ::unsetenv("PULSE_SERVER");

  const auto log = dir / "stderr.txt";
  const int saved = ::dup(2);
  const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 2);
  VirtualClock fallback;
  SpeakerOnDemand speaker(fallback);
  const bool opened = speaker.Open();
  ::dup2(saved, 2);
  ::close(file);
  ::close(saved);

  std::ostringstream written;
  written << std::ifstream(log).rdbuf();
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(speaker.WhyNoSound().empty());
  EXPECT_EQ(written.str(), "");
  speaker.StartTone(440);
  speaker.DelayMs(250);
  EXPECT_EQ(fallback.NowMs(), 250u);
  EXPECT_FALSE(speaker.ScheduleFrame().has_value());  // the screen shows at once
  EXPECT_TRUE(speaker.Losses().empty());
}

}  // namespace
}  // namespace kivro
