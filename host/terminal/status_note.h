#pragma once
// A word about the program's state shown outside the emulated screen while
// it plays: on a terminal as its title, in the plain log as a line stamped
// with the playback time it is about ("0:03.4  sound  lost: ...").

#include <cstdint>
#include <string>

namespace kivro {

struct StatusNote {
  std::string title;
  std::int64_t atMs = 0;
  std::string kind;  // the plain log's word for it
  std::string words;
};

}  // namespace kivro
