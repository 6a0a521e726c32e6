#pragma once
// The name rules of the player's command-line argument: making it an
// absolute, upper-cased path and splitting that into directory, name and
// extension. Texts are Shift-JIS: the second byte of a two-byte character is
// never upper-cased nor taken for a backslash, ':' or '.'.

#include <cstddef>
#include <string_view>

#include "console/text.h"
#include "player/dos_system.h"

namespace kivro {

// The longest directory part on MS-DOS (drive, ':' and a 64-byte directory
// with its last backslash), in bytes.
inline constexpr std::size_t kDosDirectoryLimit = 67;
inline constexpr std::size_t kNameLimit = 8;       // bytes of a name without extension
inline constexpr std::size_t kExtensionLimit = 4;  // bytes of an extension with its '.'

// The longest full name ProbeFile binds: the directory limit plus name and
// extension (79 on MS-DOS), never more than the 255-byte text limit.
constexpr std::size_t FullNameLimit(std::size_t directoryLimit) {
  const std::size_t full = directoryLimit + kNameLimit + kExtensionLimit;
  return full < kMaxTextLength ? full : kMaxTextLength;
}

// a..z become A..Z; two-byte characters and every other byte stay as they are.
Text UpperCaseName(std::string_view name);
// A..Z become a..z, likewise.
Text LowerCaseName(std::string_view name);

// Makes `path` absolute and upper-cased: a missing drive is the current
// drive, a path not starting at a backslash starts at that drive's current
// directory (only at its root when the system reports an error for it);
// whole components "." are dropped, and ".." drops itself and the component
// before it (at the root only itself). Components that merely begin with a
// dot ("...", ".mml") are ordinary names. A result ending with ':' gets a
// backslash. The result is not cut: on MS-DOS it stays within 255 bytes, on
// a host with long directories it may not, and the caller decides.
Text ExpandPath(std::string_view path, DosSystem& dos);

// ExpandPath, and the same path with the letters as the argument and the
// current directory have them: byte for byte alike but for the case of a..z,
// so both split and cut at the same places. The current directory is asked
// for once.
struct ExpandedPath {
  Text upper;    // what ExpandPath gives
  Text asTyped;  // the letters not upper-cased
};
ExpandedPath ExpandPathBothCases(std::string_view path, DosSystem& dos);

struct NameParts {
  Text dir;   // up to and including the last backslash or ':', cut to the directory limit
  Text name;  // from there to the first '.', cut to 8 bytes (may be empty)
  Text ext;   // from that '.' to the end, cut to 4 bytes; empty without a '.'
};

// Splits an expanded path. The name starts after the whole directory part,
// also when the directory was cut to `directoryLimit` bytes.
NameParts SplitPath(std::string_view path, std::size_t directoryLimit = kDosDirectoryLimit);

// SplitPath without any cut: the name of a file found by a longer name than
// 8.3 allows.
NameParts SplitPathWhole(std::string_view path);

}  // namespace kivro
