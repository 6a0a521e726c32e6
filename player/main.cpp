// kivro: plays an MML score on the terminal.
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/exit_chain.h"
#include "console/host/host_console.h"
#include "console/virtual_devices.h"
#include "engine/player_state.h"
#include "player/host/host_dos.h"
#include "player/host/host_names.h"
#include "player/player.h"

int main(int argc, char** argv) {
  const std::vector<kivro::Text> words = kivro::HostCommandWords(argc, argv);
  kivro::HostConsole host;
  kivro::SilentSpeaker speaker;
  kivro::ConsoleBinding binding(host.Console(), host.Keys(), speaker, host.HostClock());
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
  host.Restore();
  return exitCode;
}
