#pragma once
// What kivro-export needs of the host: the DOS operations the player finds
// and reads scores with, text conversion, and the output files. The program
// (programs/kivro-export/main.cpp) gives the Linux ones; tests give their own.

#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"
#include "export/export_options.h"
#include "export/score_timeline.h"
#include "player/dos_system.h"

namespace kivro {

class ExportHost {
 public:
  virtual ~ExportHost() = default;

  virtual DosSystem& Dos() = 0;
  // A command-line word as the player's Shift-JIS word.
  virtual Text ScoreWord(std::string_view typed) = 0;
  // A Shift-JIS text as the screen shows it, in well-formed UTF-8.
  virtual std::string Utf8OfScreenText(std::string_view text) = 0;
  // A command-line word (meant to be UTF-8) as well-formed UTF-8, for titles.
  virtual std::string Utf8OfTypedName(std::string_view typed) = 0;
  // Why no score `typed` (as typed) was found, in the host's terms (one
  // line, without the program's name).
  virtual std::string ScoreNotFound(const std::string& typed) {
    return "score file not found: " + typed;
  }

  // Each returns "" on success, else why not (one line). A failed write
  // leaves no file under `path`, and an existing one as it was.
  // Whether this host can write sound files of `format` at `rate`.
  virtual std::string SoundFormatProblem(ExportFormat format, int rate) = 0;
  // The speaker calls rendered as the live speaker renders them.
  virtual std::string WriteSoundFile(const std::string& path, ExportFormat format, int rate,
                                     const std::vector<SpeakerCall>& calls) = 0;
  virtual std::string WriteWholeFile(const std::string& path, std::string_view bytes) = 0;

  virtual void WriteOut(std::string_view text) = 0;
  virtual void WriteError(std::string_view text) = 0;
};

}  // namespace kivro
