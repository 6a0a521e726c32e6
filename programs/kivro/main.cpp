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
#include "host/files/search_report.h"
#include "host/sound/live_sound_note.h"
#include "host/sound/speaker_on_demand.h"
#include "host/terminal/host_console.h"
#include "player/player.h"
#include "player/score_names.h"
#include "programs/kivro/help_texts.h"

namespace {

// The one word of the command line as typed (empty argv words are no words).
std::string TypedWord(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '\0') return argv[i];
  }
  return {};
}

}  // namespace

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
  // On a terminal the screen then hides it for the whole song: it is said
  // again once the screen is given back.
  std::string noSound;
  bool screenTaken = false;
  host.FollowAudio(speaker, [&] {
    screenTaken = host.HasTerminal();
    if (speaker.Open()) return;
    noSound = "kivro: no sound: " + speaker.WhyNoSound();
    std::fprintf(stderr, "%s%s", noSound.c_str(), isatty(2) ? "\r\n" : "\n");
  });
  // A loss and its return are shown while they happen, outside the screen.
  speaker.SetLossListener([&host](const kivro::SoundLoss& loss) {
    const kivro::LiveSoundNote note = kivro::LiveNoteOf(loss);
    host.ShowStatus({note.title, note.atMs, "sound", note.logWords});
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
  for (const kivro::SoundLoss& lost : speaker.Losses())
    std::fprintf(stderr, "kivro: %s\n", kivro::SoundLostText(lost).c_str());
  if (screenTaken && !noSound.empty()) std::fprintf(stderr, "%s\n", noSound.c_str());
  // The console's messages are the program's own; this line says the same
  // in Linux terms, where the shell's screen keeps it.
  if (words.size() != 1) {
    std::fprintf(stderr, "%s\n", kivro::WordCountLine("kivro", words.size()).c_str());
  } else if (!kivro::FileFound && exitCode == 1) {
    const std::string line =
        kivro::SearchFailureLine("kivro", dos.FailedSearch(TypedWord(argc, argv)));
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  return exitCode;
}
