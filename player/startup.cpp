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

// The name shown for a file opened by its whole typed name: the expanded
// path of that name, uncut, in the name parts.
void ShowAsOpened(const Text& typedName, DosSystem& dos) {
  const NameParts whole = SplitPathWhole(ExpandPath(typedName, dos));
  ScoreDir = whole.dir;
  ScoreName = whole.name;
  ScoreExt = whole.ext;
  ScoreBase = ScoreDir + ScoreName;
}

// The host's step before the DOS candidates: the typed name itself, with the
// default extensions when it has none.
void ProbeTypedName(const Text& typedName, bool hadExtension, DosSystem& dos) {
  const auto probe = [&](const Text& name) {
    ScoreFile = dos.OpenAsTyped(name);
    FileFound = ScoreFile != nullptr;
    if (FileFound) ShowAsOpened(name, dos);
  };
  if (hadExtension) {
    probe(typedName);
    return;
  }
  probe(typedName + LowerCaseName(messages::kFirstExtension));
  if (!FileFound) probe(typedName + LowerCaseName(messages::kSecondExtension));
}

bool ProbeStandardInput(DosSystem& dos) {
  ScoreFile = dos.OpenStandardInput();
  FileFound = ScoreFile != nullptr;
  if (FileFound) {
    ScoreDir.clear();
    ScoreName = "-";
    ScoreExt.clear();
    ScoreBase = ScoreName;
  }
  return FileFound;
}

}  // namespace

void ProbeFile(const Text& name, DosSystem& dos) {
  FileFound = true;
  ScoreFile = dos.OpenForReading(CutText(name, FullNameLimit(dos.DirectoryLimit())));
  if (ScoreFile == nullptr) FileFound = false;
}

void ProbeFile(const Text& name, const Text& asTyped, DosSystem& dos) {
  const std::size_t limit = FullNameLimit(dos.DirectoryLimit());
  FileFound = true;
  ScoreFile = dos.OpenCandidate(CutText(name, limit), CutText(asTyped, limit));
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
  const Text& word = words.front();
  if (word == "-" && ProbeStandardInput(dos)) return;
  const ExpandedPath expanded = ExpandPathBothCases(word, dos);
  const Text& path = expanded.upper;
  const NameParts parts = SplitPath(path, dos.DirectoryLimit());
  const bool hadExtension = !parts.ext.empty();
  // A name as typed that exists wins: an 8.3 folder holds no longer names,
  // so this finds nothing there that the DOS candidates would not.
  ProbeTypedName(word, hadExtension, dos);
  if (FileFound) return;

  ScoreDir = parts.dir;
  ScoreName = parts.name;
  ScoreExt = parts.ext;
  ScoreBase = ScoreDir + ScoreName;
  // The same candidates as the user typed them, for a host whose names have case.
  const NameParts typedParts = SplitPath(expanded.asTyped, dos.DirectoryLimit());
  const Text typedBase = typedParts.dir + typedParts.name;
  // A path beyond the text limit cannot be named whole: a cut one would name
  // another file, so it names none. (Only long host directories get here.)
  const bool nameable = path.size() <= kMaxTextLength;
  const auto probe = [&](const Text& typedExt) {
    if (nameable) ProbeFile(ScoreBase + ScoreExt, typedBase + typedExt, dos);
  };

  if (hadExtension) {
    probe(typedParts.ext);
  } else {
    ScoreExt = messages::kFirstExtension;
    probe(LowerCaseName(ScoreExt));
    if (!FileFound) {
      ScoreExt = messages::kSecondExtension;
      probe(LowerCaseName(ScoreExt));
    }
  }
  if (FileFound) return;
  // Last, a name the default extensions missed: /dev/stdin, /proc/self/fd/3.
  if (!hadExtension) {
    ScoreFile = dos.OpenAsTyped(word);
    FileFound = ScoreFile != nullptr;
    if (FileFound) {
      ShowAsOpened(word, dos);
      return;
    }
  }
  ShowNotFound(hadExtension ? ScoreExt : Text(messages::kDefaultExtensions));
  EndProgram(kExitNotFound);
}

}  // namespace kivro
