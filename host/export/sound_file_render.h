#pragma once
// A whole sound file of what a player does on the offline speaker: its tones
// and waits are rendered as the live speaker renders them, straight into the
// file, which appears whole or not at all.

#include <functional>
#include <string>

#include "console/devices.h"
#include "host/export/sound_file_writer.h"

namespace kivro {

// Runs `play` on an offline speaker at `rate` and writes the sound to `path`:
// "" or why not (one line).
std::string RenderSoundFile(const std::string& path, SoundFileKind kind, int rate,
                            const std::function<void(Speaker&, Clock&)>& play);

}  // namespace kivro
