#pragma once
// A whole sound file of what a player does on the offline speaker: its tones
// and waits are rendered as the live speaker renders them, straight into the
// file, which appears whole or not at all.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "console/devices.h"
#include "host/export/output_plan.h"
#include "host/export/sound_file_writer.h"

namespace kivro {

// Runs `play` on an offline speaker at `rate` and writes the sound to `path`:
// "" or why not (one line). `framesBound` is at least the frames `play`
// makes (it picks the WAV container); `inputs` are never overwritten.
std::string RenderSoundFile(const std::string& path, SoundFileKind kind, int rate,
                            const std::function<void(Speaker&, Clock&)>& play,
                            std::int64_t framesBound = 0,
                            std::span<const FileIdentity> inputs = {});

}  // namespace kivro
