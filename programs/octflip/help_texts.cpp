/*
 * Holds octflip's complete answers to --help and --version as compile-time constants, which main
 * hands to AnswerConvention before it installs signal handling or looks at any input.
 */
#include "programs/octflip/help_texts.h"

namespace kivro {

namespace {

#ifndef KIVRO_VERSION
#error "the build gives KIVRO_VERSION"
#endif

// A raw literal, so it is printed with exactly these line ends and quotes; a closing parenthesis
// directly followed by a double quote would end it early.
constexpr std::string_view kOctflipHelp = R"(Usage: octflip [FILE...] > OUT.MML
       octflip < IN.MML > OUT.MML
       octflip --help | --version

Exchanges the octave signs < and > in the part of every line before its
first ";", so that a score written for the opposite octave-shift convention
plays in the right octaves, and back again. Everything after the ";"
(comments, telop lines) is copied as it is. Reads the named files in
order, as one text ("-" is standard input), or standard input when none is
named; writes standard output.

A line ends at CR, CR LF or LF; every line written ends in CR LF. Each file
ends at its first Ctrl-Z (0x1A) or at its end.

Exit codes:
  0        the whole input was copied; --help, --version
  255      Ctrl-C
  2, 3, 5  a file that cannot be opened (missing, a bad path, refused or
           a directory): one line on standard error
  other    a failed read or write: "Runtime error NNN at SSSS:OOOO." on
           standard error, and NNN as the exit code (101: disk full)

Environment: none is read.
)";

// Built from the same macro as kivro's version line, which must expand to a quoted string.
constexpr std::string_view kOctflipVersion = "octflip " KIVRO_VERSION "\n";

}  // namespace

std::string_view OctflipHelpText() { return kOctflipHelp; }
std::string_view OctflipVersionText() { return kOctflipVersion; }

}  // namespace kivro
