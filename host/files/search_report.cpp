/*
 * Turns the facts of a failed search into one line for the user. The reasons are tested from the
 * most specific to the most general and the first that fits is returned: a refused open, a missing
 * directory, a mistyped option, then the list of names tried.
 */
#include "host/files/search_report.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "host/common/terminal_safe.h"

namespace kivro {

namespace {

std::string Quoted(std::string_view text) { return '"' + TerminalSafe(text) + '"'; }

// The last name of a path, for the list of names tried.
std::string_view LastName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// An unknown error (0) counts as missing, so it does not hide a more telling attempt further on.
bool MeansMissing(int error) { return error == 0 || error == ENOENT || error == ENOTDIR; }

}  // namespace

std::string SearchFailureReason(std::string_view program, const SearchFacts& facts) {
  for (const SearchAttempt& attempt : facts.attempts) {
    // If a.mml is missing and a.mdt gives EACCES, the line reports a.mdt.
    if (MeansMissing(attempt.error)) continue;
    if (attempt.error == EISDIR) return Quoted(attempt.path) + " is a directory";
    return "cannot open " + Quoted(attempt.path) + ": " + std::strerror(attempt.error);
  }
  if (!facts.missingDirectory.empty()) {
    return "no directory " + Quoted(facts.missingDirectory) + " for " + Quoted(facts.typed);
  }
  // A lone "-" is not taken for an option.
  if (facts.typed.size() > 1 && facts.typed.front() == '-') {
    return "no score named " + Quoted(facts.typed) + "; " + std::string(program) +
           " --help lists the options";
  }
  std::string tried;
  std::vector<std::string_view> listed;
  for (const SearchAttempt& attempt : facts.attempts) {
    const std::string_view name = LastName(attempt.path);
    // Names are compared without their directory but with their case: x.mml and X.MML are both
    // listed, while a/x.mml and b/x.mml give x.mml once.
    if (std::find(listed.begin(), listed.end(), name) != listed.end()) continue;
    listed.push_back(name);
    tried += (tried.empty() ? "" : ", ") + TerminalSafe(name);
  }
  std::string line = "no file " + Quoted(facts.typed);
  if (!tried.empty()) line += " (tried " + tried + ")";
  return line;
}

std::string SearchFailureLine(std::string_view program, const SearchFacts& facts) {
  return std::string(program) + ": " + SearchFailureReason(program, facts);
}

std::string WordCountLine(std::string_view program, std::size_t count) {
  return std::string(program) + ": expected one score file, got " + std::to_string(count);
}

}  // namespace kivro
