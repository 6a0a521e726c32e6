#include "player/path_names.h"

#include <vector>

namespace kivro {

namespace {

constexpr char kSeparator = '\\';

char UpperCase(char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 'a' + 'A') : byte;
}

char LowerCase(char byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool LeadAt(std::string_view text, std::size_t i) {
  return IsLeadByte(static_cast<std::uint8_t>(text[i]));
}

// Each one-byte character through `map`; two-byte characters stay as they are.
Text MapLetters(std::string_view name, char (*map)(char)) {
  Text out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (LeadAt(name, i)) {
      out += name.substr(i, 2);
      ++i;
    } else {
      out += map(name[i]);
    }
  }
  return out;
}

// True when `text` holds the whole component `component` at `i`: it is
// followed by a backslash or the end.
bool ComponentAt(std::string_view text, std::size_t i, std::string_view component) {
  if (text.substr(i, component.size()) != component) return false;
  const std::size_t end = i + component.size();
  return end == text.size() || text[end] == kSeparator;
}

// The normalising scan over what follows the drive's "X:". `separators` holds
// the positions in `out` of the backslashes written, so ".." can drop the last
// component without scanning back over two-byte characters.
Text Normalise(std::string_view path, bool upperCase) {
  Text out;
  std::vector<std::size_t> separators;
  std::size_t i = 0;
  while (i < path.size()) {
    if (LeadAt(path, i)) {
      out += path.substr(i, 2);  // a lone lead byte at the end is copied alone
      i += 2;
      continue;
    }
    if (path[i] == kSeparator && ComponentAt(path, i + 1, "..")) {
      // The component before goes with its backslash; at the root (nothing
      // written after the drive's ':') only the backslash and ".." go.
      if (!separators.empty()) {
        out.resize(separators.back());
        separators.pop_back();
      }
      i += 3;
      continue;
    }
    if (path[i] == kSeparator && ComponentAt(path, i + 1, ".")) {
      i += 2;
      continue;
    }
    if (path[i] == kSeparator) separators.push_back(out.size());
    out += upperCase ? UpperCase(path[i]) : path[i];
    ++i;
  }
  return out;
}

}  // namespace

Text UpperCaseName(std::string_view name) { return MapLetters(name, UpperCase); }

Text LowerCaseName(std::string_view name) { return MapLetters(name, LowerCase); }

Text ExpandPath(std::string_view path, DosSystem& dos) {
  return ExpandPathBothCases(path, dos).upper;
}

ExpandedPath ExpandPathBothCases(std::string_view path, DosSystem& dos) {
  char drive = 0;
  std::string_view rest;
  if (path.size() >= 2 && path[1] == ':') {
    drive = UpperCase(path[0]);
    rest = path.substr(2);
  } else {
    drive = static_cast<char>('A' + dos.CurrentDrive());
    rest = path;
  }
  Text expanded{drive, ':'};
  if (rest.empty() || rest.front() != kSeparator) {
    expanded += kSeparator;
    if (const std::optional<Text> directory = dos.CurrentDirectory(drive);
        directory && !directory->empty()) {
      expanded += *directory;
      expanded += kSeparator;
    }
  }
  expanded += rest;
  // The drive is no component: a backslash taken as the drive byte is never
  // dropped by "..".
  const Text driveAndColon = expanded.substr(0, 2);
  const std::string_view components = std::string_view(expanded).substr(2);
  ExpandedPath both{.upper = driveAndColon + Normalise(components, true),
                    .asTyped = driveAndColon + Normalise(components, false)};
  if (both.upper.back() == ':') {
    both.upper += kSeparator;
    both.asTyped += kSeparator;
  }
  return both;
}

namespace {

struct SplitPlaces {
  std::size_t nameStart = 0;
  std::size_t dot = std::string_view::npos;
};

SplitPlaces FindSplitPlaces(std::string_view path) {
  SplitPlaces places;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (LeadAt(path, i)) {
      ++i;
    } else if (path[i] == kSeparator || path[i] == ':') {
      places.nameStart = i + 1;
      places.dot = std::string_view::npos;
    } else if (path[i] == '.' && places.dot == std::string_view::npos) {
      places.dot = i;
    }
  }
  return places;
}

}  // namespace

NameParts SplitPathWhole(std::string_view path) {
  const auto [nameStart, dot] = FindSplitPlaces(path);
  const std::size_t nameEnd = dot == std::string_view::npos ? path.size() : dot;
  return {.dir = Text(path.substr(0, nameStart)),
          .name = Text(path.substr(nameStart, nameEnd - nameStart)),
          .ext = Text(path.substr(nameEnd))};
}

NameParts SplitPath(std::string_view path, std::size_t directoryLimit) {
  const NameParts whole = SplitPathWhole(path);
  return {.dir = CutText(whole.dir, directoryLimit),
          .name = CutText(whole.name, kNameLimit),
          .ext = CutText(whole.ext, kExtensionLimit)};
}

}  // namespace kivro
