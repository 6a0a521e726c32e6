// kivro: plays an MML score on the terminal and the sound system.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "engine/player_state.h"
#include "host/common/program_conventions.h"
#include "host/common/standard_descriptors.h"
#include "host/common/write_all.h"
#include "host/files/host_dos.h"
#include "host/files/host_names.h"
#include "host/sound/speaker_on_demand.h"
#include "host/terminal/host_console.h"
#include "player/player.h"
#include "programs/kivro/help_texts.h"

int main(int argc, char** argv) {
  kivro::OpenClosedStandardDescriptors();
  // --help and --version are the host's; every other command line is the player's.
  if (const std::optional<int> answered =
          kivro::AnswerConvention(argc, argv, kivro::KivroHelpText(), kivro::KivroVersionText()))
    return *answered;
  const std::vector<kivro::Text> words = kivro::HostCommandWords(argc, argv);
  kivro::HostConsole host;
  kivro::SpeakerOnDemand speaker(host.HostClock());
  // The sound opens before the screen is set up, so the one-second pause
  // before the first note runs on its clock, and a missing sound is said
  // where the shell's screen keeps it (the terminal is raw by then).
  host.FollowAudio(speaker, [&speaker] {
    if (speaker.Open()) return;
    std::fprintf(stderr, "kivro: no sound: %s%s", speaker.WhyNoSound().c_str(),
                 isatty(2) ? "\r\n" : "\n");
  });
  kivro::ConsoleBinding binding(host.Console(), host.Keys(), speaker, host.PlaybackClock(speaker));
  kivro::HostDos dos;
  const int exitCode = kivro::RunProgram(
      [&] {
        host.Start();
        kivro::InitConsole();
        kivro::InitEngine();
        kivro::RunPlayer(words, dos);
      },
      [](std::string_view report) {
        std::fwrite(report.data(), 1, report.size(), stdout);
        std::fflush(stdout);
      });
  // A break or a termination ends the sound at once.
  if (kivro::EndRequested()) speaker.Silence();
  speaker.Close();
  host.Restore();
  kivro::OutputWaits ending([] { return true; });
  // Within the ending's bound: stderr may be the terminal, and nobody may read it.
  if (const std::string note = host.ScreenFitNote(); !note.empty())
    kivro::WriteWithin(2, "kivro: " + note + "\n", ending);
  // Told once, where the shell's screen keeps it.
  if (const std::optional<kivro::SoundLoss> lost = speaker.Loss())
    std::fprintf(stderr, "kivro: %s\n", kivro::SoundLostText(*lost).c_str());
  return exitCode;
}
