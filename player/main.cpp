// kivro: plays an MML score on the terminal and the sound system.
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/exit_chain.h"
#include "host/terminal/host_console.h"
#include "host/sound/speaker_on_demand.h"
#include "engine/player_state.h"
#include "host/files/host_dos.h"
#include "host/files/host_names.h"
#include "host/files/program_conventions.h"
#include "player/player.h"

int main(int argc, char** argv) {
  // --help and --version are the host's; every other command line is the player's.
  if (const std::optional<int> answered =
          kivro::AnswerConvention(argc, argv, kivro::KivroHelpText(), kivro::KivroVersionText()))
    return *answered;
  // Reached only when AnswerConvention gave nothing, so --help and --version return before the
  // console and speaker objects exist.
  const std::vector<kivro::Text> words = kivro::HostCommandWords(argc, argv);
  kivro::HostConsole host;
  kivro::SpeakerOnDemand speaker(host.HostClock());
  // Declared after host and speaker, so it is destroyed before the objects it was given.
  kivro::ConsoleBinding binding(host.Console(), host.Keys(), speaker, speaker);
  kivro::HostDos dos;
  const int exitCode = kivro::RunProgram(
      [&] {
        host.Start();
        kivro::InitConsole();
        kivro::InitEngine();
        kivro::RunPlayer(words, dos);
      },
      [](std::string_view report) {
        // Written by size, since a string_view need not end in a zero byte.
        std::fwrite(report.data(), 1, report.size(), stdout);
        std::fflush(stdout);
      });
  speaker.Close();
  host.Restore();
  // Told on stderr after host.Restore(); the exit code stays as it is, so playing without sound
  // does not count as a failed run.
  if (!speaker.WhyNoSound().empty()) {
    std::fprintf(stderr, "kivro: played without sound: %s\n", speaker.WhyNoSound().c_str());
  }
  return exitCode;
}
