/*
 * Holds kivro's complete answers to --help and --version as compile-time constants. The two
 * functions return views of string literals, so nothing is allocated and the views stay valid
 * until the program ends. The program's main passes both to AnswerConvention before it creates the
 * console, the speaker or the player, so a command line answered there touches none of them.
 */
#include "programs/kivro/help_texts.h"

namespace kivro {

namespace {

#ifndef KIVRO_VERSION
#error "the build gives KIVRO_VERSION"
#endif

// This text restates rules that live elsewhere: the search order and the two default extensions
// follow StartPlayer, and exit code 1 for a missing score is its kExitNotFound. A change there
// needs a change here. In the raw literal, backslashes, quotes and line ends stand for themselves,
// but a closing parenthesis directly followed by a double quote would end it.
constexpr std::string_view kKivroHelp = R"(Usage: kivro SCORE
       kivro --help | --version

Plays an MML (music macro language) score of the NEC PC-9801 era: the
PC-9801 screen of keyboard, telop, tempo and information panels on the
terminal, and the notes as one square-wave voice through the sound system.
A score is Shift-JIS or UTF-8 text, with CR LF, CR or LF line ends.

How SCORE is found (names match without regard to case; / and \ both
separate directories):
  1. The name as typed, uncut, with .mml and then .mdt when it has no
     extension (kivro beethoven9.mml, kivro "ode to joy").
  2. As on MS-DOS: the name is made absolute and upper-cased, its name cut
     to 8 bytes and its extension to 4; without an extension SCORE.MML is
     tried and then SCORE.MDT.
  3. Without an extension, last, the name as typed alone (/dev/stdin).
  "-" is standard input (octflip < a.mml | kivro -); the keys still come
  from the terminal.
When no score opens, one line on standard error says why.

Keys while playing:
  ESC      stops at the next note
  Ctrl-C   stops at once
  Ctrl-Z   suspends; fg takes the terminal again and plays on

Exit codes:
  0        the score played to its end; the usage banner; --help, --version
  1        the score file was not found, or ESC stopped playing
  255      Ctrl-C
  128+N    ended by signal N (SIGTERM, SIGHUP)
  other    a fatal error: "Runtime error NNN at SSSS:OOOO." on standard
           output, and NNN as the exit code (a failed read of the score,
           203 when memory runs out)

Environment:
  TERM       "dumb", empty or unset: as without a terminal, a plain log
             on standard output instead of the full screen
  COLORTERM  "truecolor" or "24bit": 24-bit colours
  KIVRO_AMBIGUOUS
             how wide the terminal draws East Asian ambiguous characters
             (lines, blocks): "narrow" gives the PC-9801's own glyphs,
             "wide" the wide-safe screen (ASCII frames, keys as blanks in
             their colour), right in every terminal. Unset or "probe": the
             terminal is asked; no answer, or a narrow one from tmux or
             screen in a Chinese, Japanese or Korean locale (the terminal
             outside may be wide), gives the wide-safe screen
  The sound library reads its own (PULSE_SERVER and the like).

Without a terminal (a pipe, cron) kivro writes a plain log of the
performance, one line per information text, telop and tempo change with its
time ("0:01.0  tempo  132"), and plays without keys; without a sound device
it plays silently and says so on standard error.
)";

// The three pieces are joined as adjacent string literals, so the build must define KIVRO_VERSION
// with its quotes; bare digits would not compile.
constexpr std::string_view kKivroVersion = "kivro " KIVRO_VERSION "\n";

}  // namespace

std::string_view KivroHelpText() { return kKivroHelp; }
std::string_view KivroVersionText() { return kKivroVersion; }

}  // namespace kivro
