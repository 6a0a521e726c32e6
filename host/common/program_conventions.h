#pragma once
// The Linux conventions of the programs' command lines, kept apart from
// the DOS rules of start-up: `--help` (or `-h`) and `--version`, as the one
// argument, ask for a text on standard output and exit code 0. Every other
// command line goes on to the program as it always did.

#include <optional>
#include <string_view>

namespace kivro {

enum class ConventionRequest { None, Help, Version };

// What argv asks for: Help or Version only when it holds exactly that one
// argument.
ConventionRequest RequestedConvention(int argc, const char* const* argv);

// For a Help or Version request: writes `help` or `version` to standard
// output and gives the exit code, 0 (1 when the text could not be written,
// as into a full disk). Nothing for any other command line.
std::optional<int> AnswerConvention(int argc, const char* const* argv, std::string_view help,
                                    std::string_view version);

}  // namespace kivro
