/*
 * Picks host entries for a DOS name by converting each entry to Shift-JIS and comparing there,
 * never the other way round.
 */
#include "host/files/entry_match.h"

#include "host/files/host_names.h"
#include "player/path_names.h"

namespace kivro {

bool SameIgnoringCase(std::string_view hostName, const Text& dosName) {
  return UpperCaseName(HostNameToDos(hostName)) == UpperCaseName(dosName);
}

std::vector<std::string> EntriesToTry(const std::optional<std::vector<std::string>>& entries,
                                      const Text& dosName, const Text& asTyped) {
  if (!entries) {
    std::vector<std::string> spellings{DosNameToHost(asTyped)};
    std::string upper = DosNameToHost(UpperCaseName(dosName));
    if (upper != spellings.front()) spellings.push_back(std::move(upper));
    return spellings;
  }
  std::optional<std::string> best;
  for (const std::string& entry : *entries) {
    if (HostNameToDos(entry) == dosName) return {entry};
    // The scan goes on, since an exact entry may still follow. For `song.txt` among `Song.txt` and
    // `SONG.txt` the result is `SONG.txt`.
    if (SameIgnoringCase(entry, dosName) && (!best || entry < *best)) best = entry;
  }
  if (best) return {*best};
  return {};
}

}  // namespace kivro
