// Sounds a tone and waits 10 s on the real audio speaker; SIGTERM must end
// the wait at once through the exit path (exit code 143). Prints "waiting"
// when the wait begins. Exit code 3: no audio output.

#include <csignal>
#include <cstdio>
#include <string>

#include "console/exit_chain.h"
#include "console/stop_key.h"
#include "host/sound/sound_output.h"

namespace {
void OnTerm(int signalNumber) { kivro::RequestTermination(signalNumber); }
}  // namespace

int main() {
  std::string whyNot;
  auto output = kivro::SoundOutput::Open({}, whyNot);
  if (!output) return 3;
  kivro::WriteAheadSpeaker* speaker = &output->Speaker();
  struct sigaction action {};
  action.sa_handler = OnTerm;
  sigaction(SIGTERM, &action, nullptr);
  return kivro::RunProgram(
      [&] {
        speaker->StartTone(440);
        std::printf("waiting\n");
        std::fflush(stdout);
        speaker->DelayMs(10000);
        speaker->StopTone();
      },
      [](std::string_view) {});
}
