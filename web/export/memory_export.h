#pragma once
// kivro-export without a file system: a score's bytes in, one output's bytes
// out, byte for byte what the program writes for the same score and options.
// Sound files are WAV only (written as libsndfile writes the program's WAV).

#include <string>
#include <string_view>
#include <vector>

namespace kivro::web {

struct ExportResult {
  bool ok;               // the program would have exited 0
  std::string bytes;     // the output file (or standard output's text)
  std::string fileName;  // the output's name without folders ("-": the score's, .txt)
  std::string message;   // what the program writes on standard error
};

// `scoreBytes` as a file named `scoreName` (UTF-8, no folder) in the current
// directory, exported by kivro-export's option words (`options`: "-o
// kanki.mid", "--events", "--rate 22050", ... without the score), the score
// loaded by the host's rules (a UTF-8 score read as CP932).
ExportResult ExportToMemory(std::string_view scoreBytes, std::string_view scoreName,
                            const std::vector<std::string>& options);

}  // namespace kivro::web
