#pragma once
// Start-up of the player: the argument test, the name parts and the search
// for the score file. StartPlayer (player/player.h) is the whole sequence.

#include "console/text.h"
#include "player/dos_system.h"

namespace kivro {

// FileFound := whether `name` opens for reading; on success ScoreFile holds it,
// open at its start. `name` is cut to FullNameLimit of the system's directory
// limit (79 bytes on MS-DOS) first. A failure prints nothing and leaves
// nothing open or pending.
void ProbeFile(const Text& name, DosSystem& dos);
// The same, with `name` also as the user typed it (DosSystem::OpenCandidate),
// cut alike.
void ProbeFile(const Text& name, const Text& asTyped, DosSystem& dos);

// The two lines of the usage banner.
void ShowUsage();

}  // namespace kivro
