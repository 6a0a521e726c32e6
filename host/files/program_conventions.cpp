/*
 * Answers the conventional help and version options for kivro and octflip. The texts are constants
 * fixed at build time; RequestedConvention classifies the argument list, and AnswerConvention
 * prints the chosen text on standard output and yields an exit code. The caller passes its own
 * texts in, so one routine serves either program, and no state is kept between calls.
 */
#include "host/files/program_conventions.h"

#include <cstdio>

namespace kivro {

namespace {

#ifndef KIVRO_VERSION
#error "the build gives KIVRO_VERSION"
#endif

// A raw string: the quotes and the backslash stand as they are, and the text may hold anything but
// a closing parenthesis directly followed by a quote, which would end it. Nothing derives it from
// the code, so a change in behaviour has to be repeated here by hand.
constexpr std::string_view kKivroHelp = R"(Usage: kivro SCORE
       kivro --help | --version

Plays an MML (music macro language) score of the NEC PC-9801 era: the
PC-9801 screen of keyboard, telop, tempo and information panels on the
terminal, and the notes as one square-wave voice through the sound system.
A score is Shift-JIS or UTF-8 text, with CR LF, CR or LF line ends.

How SCORE is found (names match without regard to case; / and \ both
separate directories):
  1. As on MS-DOS: the name is made absolute and upper-cased, its name cut
     to 8 bytes and its extension to 4; without an extension SCORE.MML is
     tried and then SCORE.MDT.
  2. When none of those exists: the name as typed, uncut, again with .MML
     and then .MDT when it has no extension (kivro "ode to joy").

Keys while playing:
  ESC      stops at the next note
  Ctrl-C   stops at once

Exit codes:
  0        the score played to its end; the usage banner; --help, --version
  1        the score file was not found, or ESC stopped playing
  255      Ctrl-C
  128+N    ended by signal N (SIGTERM, SIGHUP)
  other    a fatal error: "Runtime error NNN at SSSS:OOOO." on standard
           output, and NNN as the exit code (a failed read of the score,
           203 when memory runs out)

Environment:
  TERM       "dumb", empty or unset: plain text on standard output, as
             without a terminal, instead of the full screen
  COLORTERM  "truecolor" or "24bit": 24-bit colours
  The sound library reads its own (PULSE_SERVER and the like).

Without a terminal (a pipe, cron) kivro writes its messages as plain text
and plays without keys; without a sound device it plays silently and says
so on standard error.
)";

constexpr std::string_view kOctflipHelp = R"(Usage: octflip < IN.MML > OUT.MML
       octflip --help | --version

Exchanges the octave signs < and > in the part of every line before its
first ";", so that a score written for the opposite octave-shift convention
plays in the right octaves, and back again. Everything after the ";"
(comments, telop lines) is copied as it is. Reads standard input, writes
standard output, ignores its arguments.

A line ends at CR, CR LF or LF; every line written ends in CR LF. The input
ends at its first Ctrl-Z (0x1A) or at its end.

Exit codes:
  0        the whole input was copied; --help, --version
  255      Ctrl-C
  other    a failed read or write: "Runtime error NNN at SSSS:OOOO." on
           standard output, and NNN as the exit code (101: disk full)

Environment: none is read.
)";

// Adjacent literals are joined while compiling, so KIVRO_VERSION must expand to a quoted string:
// "1.2" would give "kivro 1.2" and a line end.
constexpr std::string_view kKivroVersion = "kivro " KIVRO_VERSION "\n";
constexpr std::string_view kOctflipVersion = "octflip " KIVRO_VERSION "\n";

}  // namespace

// The argument count is checked first, so argv[1] exists when it is read. An option beside another
// word counts as None, and the match is exact: "--HELP" is None too.
ConventionRequest RequestedConvention(int argc, const char* const* argv) {
  if (argc != 2) return ConventionRequest::None;
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h") return ConventionRequest::Help;
  if (argument == "--version") return ConventionRequest::Version;
  return ConventionRequest::None;
}

// nullopt tells the caller to go on with its normal work; a value is the exit code to end with, 0
// when the whole text was written, else 1.
std::optional<int> AnswerConvention(int argc, const char* const* argv, std::string_view help,
                                    std::string_view version) {
  const ConventionRequest request = RequestedConvention(argc, argv);
  if (request == ConventionRequest::None) return std::nullopt;
  const std::string_view text = request == ConventionRequest::Help ? help : version;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush comes first in the condition so that it runs even after a short write. Buffered
  // output to a full disk may fail only here, not in fwrite.
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

std::string_view KivroHelpText() { return kKivroHelp; }
std::string_view KivroVersionText() { return kKivroVersion; }
std::string_view OctflipHelpText() { return kOctflipHelp; }
std::string_view OctflipVersionText() { return kOctflipVersion; }

}  // namespace kivro
