// Lists the tones of a recording, one a line: "ONSET_MS DURATION_MS HZ"
// (the onset from the recording's start), for the shell tests that check
// what was heard around a fault of the server.

#include <cstdio>
#include <string>

#include "measure/tone_analysis.h"
#include "measure/wav_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list_tones FILE.wav\n");
    return 2;
  }
  kivro::sound::Recording recording;
  std::string error;
  if (!kivro::sound::ReadWav(argv[1], recording, error)) {
    std::fprintf(stderr, "list_tones: %s\n", error.c_str());
    return 1;
  }
  const double msPerFrame = 1000.0 / recording.rate;
  for (const auto& tone : kivro::sound::FindTones(recording.samples, recording.rate)) {
    std::printf("%.1f %.1f %.1f\n", static_cast<double>(tone.firstFrame) * msPerFrame,
                static_cast<double>(tone.endFrame - tone.firstFrame) * msPerFrame, tone.hz);
  }
  return 0;
}
