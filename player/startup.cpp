#include "player/startup.h"

#include "console/console.h"
#include "console/exit_chain.h"
#include "player/path_names.h"
#include "player/player.h"
#include "player/score_names.h"
#include "player/startup_messages.h"

namespace kivro {

Text ScoreDir;
Text ScoreName;
Text ScoreExt;
Text ScoreBase;
std::unique_ptr<DosFile> ScoreFile;
bool FileFound = false;

namespace {

constexpr int kExitNotFound = 1;

void ShowNotFound(std::string_view shownExtension) {
  WriteText(messages::kFile);
  WriteText('"');
  WriteText(ScoreBase);
  WriteText(shownExtension);
  WriteText('"');
  WriteText(messages::kNotFound);
  WriteLineEnd();
}

}  // namespace

void ProbeFile(const Text& name, DosSystem& dos) {
  FileFound = true;
  ScoreFile = dos.OpenForReading(CutText(name, FullNameLimit(dos.DirectoryLimit())));
  if (ScoreFile == nullptr) FileFound = false;
}

void ShowUsage() {
  WriteText(messages::kUsageNotice);
  WriteLineEnd();
  WriteText(messages::kUsage);
  WriteLineEnd();
}

void StartPlayer(const std::vector<Text>& words, DosSystem& dos) {
  if (words.size() != 1) {
    ShowUsage();
    EndProgram(0);
  }
  const Text path = ExpandPath(words.front(), dos);
  const NameParts parts = SplitPath(path, dos.DirectoryLimit());
  ScoreDir = parts.dir;
  ScoreName = parts.name;
  ScoreExt = parts.ext;
  ScoreBase = ScoreDir + ScoreName;
  // A path beyond the text limit cannot be named whole: a cut one would name
  // another file, so it names none. (Only long host directories get here.)
  const bool nameable = path.size() <= kMaxTextLength;

  const bool hadExtension = !ScoreExt.empty();
  FileFound = false;
  if (hadExtension) {
    if (nameable) ProbeFile(ScoreBase + ScoreExt, dos);
  } else {
    ScoreExt = messages::kFirstExtension;
    if (nameable) ProbeFile(ScoreBase + ScoreExt, dos);
    if (!FileFound) {
      ScoreExt = messages::kSecondExtension;
      if (nameable) ProbeFile(ScoreBase + ScoreExt, dos);
    }
  }
  if (!FileFound) {
    ShowNotFound(hadExtension ? ScoreExt : Text(messages::kDefaultExtensions));
    EndProgram(kExitNotFound);
  }
}

}  // namespace kivro
