/*
 * Picks the way of writing by a chain of checks in which the first match wins, and builds the link
 * and temporary names as plain text, without asking the file system.
 */
#include "host/export/output_plan.h"

#include <algorithm>
#include <cstring>

namespace kivro {

OutputPlan PlanOutput(const OutputFacts& facts, std::span<const FileIdentity> inputs) {
  if (!facts.exists) return {OutputWay::Replace, {}};
  if (facts.directory) return {OutputWay::Refuse, "it is a directory"};
  // Compared by device and inode, so another hard link to an input is refused too.
  if (std::ranges::find(inputs, facts.identity) != inputs.end())
    return {OutputWay::Refuse, "it is the score being exported"};
  if (!facts.regular) return {OutputWay::InPlace, {}};
  if (facts.writeError != 0) return {OutputWay::Refuse, std::strerror(facts.writeError)};
  if (facts.links > 1 || !facts.resolvedIsSame) return {OutputWay::StagedCopy, {}};
  return {OutputWay::Replace, {}};
}

namespace {

// Keeps the slash: "a/b" gives "a/", while "b" gives an empty folder, so a name joined to it stays
// relative.
std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

}  // namespace

std::string LinkTargetPath(std::string_view linkPath, std::string_view linkText) {
  if (linkText.starts_with('/')) return std::string(linkText);
  return std::string(FolderOf(linkPath)) + std::string(linkText);
}

bool IsDescriptorLink(std::string_view path) {
  return path.starts_with("/proc/") || path.starts_with("/dev/fd/");
}

std::string TemporaryPatternBeside(std::string_view path) {
  return std::string(FolderOf(path)) + ".kivro-XXXXXX";
}

}  // namespace kivro
