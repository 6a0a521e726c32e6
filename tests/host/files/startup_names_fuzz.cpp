// libFuzzer target for the name rules and the host name conversion. The
// input is split at its first 0x00 into the argument and the current
// directory of drive C:.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/files/host_names.h"
#include "host/files/host_path_walk.h"
#include "player/path_names.h"
#include "tests/support/simulated_dos.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// No single-byte a..z left, no whole "." or ".." component.
void CheckExpanded(std::string_view path) {
  Require(path.size() >= 3 && path[1] == ':');
  const std::vector<kivro::Text> names = kivro::SplitDosNames(path.substr(2));
  for (std::size_t i = 1; i < names.size(); ++i) Require(names[i] != "." && names[i] != "..");
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (kivro::IsLeadByte(static_cast<std::uint8_t>(path[i]))) {
      ++i;
      continue;
    }
    Require(!(path[i] >= 'a' && path[i] <= 'z'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view argument = input.substr(0, split);
  const std::string_view directory =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

  kivro::test::SimulatedDos dos;
  dos.SetDirectory('C', kivro::Text(directory));
  const kivro::Text expanded = kivro::ExpandPath(argument, dos);
  CheckExpanded(expanded);
  const kivro::NameParts parts = kivro::SplitPath(expanded);
  Require(parts.dir.size() <= kivro::kDosDirectoryLimit && parts.name.size() <= kivro::kNameLimit &&
          parts.ext.size() <= kivro::kExtensionLimit);
  Require(parts.ext.empty() || parts.ext.front() == '.');

  if (argument.find('/') == std::string_view::npos) {
    // Some characters come back as another one (U+301C as U+FF5E): what must
    // hold is that the Shift-JIS form, which names are matched in, is stable.
    const kivro::Text dosName = kivro::HostNameToDos(argument);
    Require(kivro::HostNameToDos(kivro::DosNameToHost(dosName)) == dosName);
    Require(kivro::SplitDosNames(dosName).size() == 1);
  }
  return 0;
}
