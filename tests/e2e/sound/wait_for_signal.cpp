// Sounds a tone and waits 10 s on the real audio speaker; SIGTERM must end
// the wait at once through the exit path (exit code 143). Prints "waiting"
// when the wait begins. Exit code 3: no audio output.

#include <csignal>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/emulated_console.h"
#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "console/virtual_devices.h"
#include "host/sound/speaker_on_demand.h"

namespace {
void OnTerm(int signalNumber) { kivro::RequestTermination(signalNumber); }
}  // namespace

int main() {
  kivro::VirtualClock noWaits;  // only without a server, which ends the run
  kivro::SpeakerOnDemand output(noWaits);
  if (!output.Open()) return 3;
  kivro::WriteAheadSpeaker* speaker = output.Playing();
  kivro::EmulatedConsole screen;
  kivro::ScriptedKeyboard keys;
  kivro::ConsoleBinding binding(screen, keys, *speaker, *speaker);
  struct sigaction action {};
  action.sa_handler = OnTerm;
  sigaction(SIGTERM, &action, nullptr);
  const int code = kivro::RunProgram(
      [&] {
        speaker->StartTone(440);
        std::printf("waiting\n");
        std::fflush(stdout);
        kivro::DelayMs(10000);
        speaker->StopTone();
      },
      [](std::string_view) {});
  // The program is ending: nothing more may be heard.
  if (kivro::EndRequested()) speaker->Silence();
  return code;
}
