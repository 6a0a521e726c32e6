#pragma once
// Reads the 16-bit PCM WAV files the test sound server records. A header
// left unfinished (recorder killed) is tolerated: the data runs to the end.

#include <string>
#include <vector>

namespace kivro::sound {

struct Recording {
  int rate = 0;
  std::vector<float> samples;  // first channel, -1..1
};

// False with `error` set when the file is missing or not 16-bit PCM.
bool ReadWav(const std::string& path, Recording& out, std::string& error);

}  // namespace kivro::sound
