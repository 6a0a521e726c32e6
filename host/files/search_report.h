#pragma once
// The one English line on standard error that says, in Linux terms, why no
// score was opened: what the host tried and what the system answered. Pure.

#include <string>
#include <string_view>
#include <vector>

namespace kivro {

// One name the search asked the file system for.
struct SearchAttempt {
  std::string path;  // as the user would type it (UTF-8): "songs/a.mml", "A.MML"
  int error = 0;     // errno of the open (EISDIR for a directory); 0 when unknown
};

struct SearchFacts {
  std::string typed;                    // the argument as typed (UTF-8)
  std::vector<SearchAttempt> attempts;  // in the order tried
  // The leading directory of `typed` when it does not exist, else "".
  std::string missingDirectory;
};

// Why the search found no score, without the program's name:
// - an attempt the system refused for another reason than a missing name:
//   `cannot open "secret.mml": Permission denied`, `"songs" is a directory`;
// - a missing directory: `no directory "nodir" for "nodir/a.mml"`;
// - a word that starts with '-': `no score named "--x"; PROGRAM --help lists
//   the options`;
// - else `no file "x" (tried x.mml, x.mdt, X.MML, ...)`, each name once.
// Every name is shown as TerminalSafe gives it.
std::string SearchFailureReason(std::string_view program, const SearchFacts& facts);
// "PROGRAM: " and the reason.
std::string SearchFailureLine(std::string_view program, const SearchFacts& facts);

// The words of the usage banner on standard error: "PROGRAM: expected one
// score file, got N".
std::string WordCountLine(std::string_view program, std::size_t count);

}  // namespace kivro
