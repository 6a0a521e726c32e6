#pragma once
// The score file and the parts of its name, program-wide: set by start-up,
// read by loading.

#include <memory>

#include "console/text.h"
#include "player/dos_system.h"

namespace kivro {

extern Text ScoreDir;   // drive, ':' and directory up to its last backslash
extern Text ScoreName;  // at most 8 bytes, without extension
extern Text ScoreExt;   // at most 4 bytes with its '.', or empty
extern Text ScoreBase;  // ScoreDir followed by ScoreName

// The score file, open from start-up to the end of loading.
extern std::unique_ptr<DosFile> ScoreFile;
extern bool FileFound;  // the result of the latest ProbeFile

}  // namespace kivro
