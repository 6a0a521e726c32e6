/*
 * Turns the command-line words into one ExportOptions or a one-line reason for refusing them. A
 * single pass over the words reads the options and collects score names, and the first error ends
 * it. Checks that depend on several options wait until the pass is over, because --events and
 * --rate may stand before or after -o. The format is settled next, from --events or from the
 * output name, and a given rate is checked against it last.
 */
#include "export/export_options.h"

#include <array>
#include <charconv>
#include <utility>

namespace kivro {

namespace {

struct NamedFormat {
  std::string_view extension;
  ExportFormat format;
};

// No extension here is the ending of another (".midi" does not end in ".mid"), so the order of the
// entries does not matter.
constexpr std::array<NamedFormat, 8> kExtensions = {{
    {".wav", ExportFormat::Wav},
    {".flac", ExportFormat::Flac},
    {".ogg", ExportFormat::Ogg},
    {".opus", ExportFormat::Opus},
    {".mp3", ExportFormat::Mp3},
    {".mid", ExportFormat::Midi},
    {".midi", ExportFormat::Midi},
    {".svg", ExportFormat::Svg},
}};

// Folds A to Z of the name only, so lowerSuffix must be in lower case already. A name no longer
// than the suffix fails: "a.WAV" matches ".wav", but ".wav" alone does not.
bool EndsWithFolded(std::string_view name, std::string_view lowerSuffix) {
  if (name.size() <= lowerSuffix.size()) return false;
  const std::string_view end = name.substr(name.size() - lowerSuffix.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = end[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerSuffix[i]) return false;
  }
  return true;
}

// from_chars stops at the first character that is no digit, so the test of end refuses "48000Hz"
// and "44.1". Empty text and a number too large for an int come back as an error.
std::optional<int> RateOf(std::string_view text) {
  int rate = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (rate < kLowestRate || rate > kHighestRate) return std::nullopt;
  return rate;
}

}  // namespace

std::optional<ExportFormat> FormatOfName(std::string_view outputName) {
  // The directory is cut off so that the length test in EndsWithFolded sees the bare name:
  // "out/.wav" has no format, just like ".wav".
  const std::size_t slash = outputName.rfind('/');
  const std::string_view base =
      slash == std::string_view::npos ? outputName : outputName.substr(slash + 1);
  for (const NamedFormat& named : kExtensions) {
    if (EndsWithFolded(base, named.extension)) return named.format;
  }
  return std::nullopt;
}

std::string_view FormatName(ExportFormat format) {
  switch (format) {
    case ExportFormat::Wav: return "WAV";
    case ExportFormat::Flac: return "FLAC";
    case ExportFormat::Ogg: return "Ogg Vorbis";
    case ExportFormat::Opus: return "Ogg Opus";
    case ExportFormat::Mp3: return "MP3";
    case ExportFormat::Midi: return "MIDI";
    case ExportFormat::Svg: return "SVG";
    case ExportFormat::Events: return "event list";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new format lacks a name.
  return "?";
}

ParsedOptions ParseExportOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  ExportOptions& o = parsed.options;
  bool events = false;
  bool haveOutput = false;
  // Kept apart from the rate itself: --rate 48000 equals the default, yet must still be refused
  // for a MIDI file.
  bool haveRate = false;
  std::vector<std::string> scores;
  // Returns a copy of parsed, with the options read so far beside the reason, so a caller has to
  // look at error before using options.
  auto fail = [&](std::string why) {
    parsed.error = std::move(why);
    return parsed;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // --name=value and --name value alike
    std::string_view name = word;
    std::optional<std::string> attached;
    // The split is at the first "=", so --output=a=b.wav names the file a=b.wav.
    if (word.starts_with("--") && word.find('=') != std::string::npos) {
      name = std::string_view(word).substr(0, word.find('='));
      attached = word.substr(word.find('=') + 1);
    } else if (word.starts_with("-o") && word.size() > 2) {
      name = "-o";  // -oFILE, as getopt takes it
      attached = word.substr(2);
    }
    // Attached text wins; otherwise the next word is used up by moving i, so the loop does not
    // read it as an option or a score. Call it once per option. The next word is taken even with a
    // leading dash, which is what lets "-o -" work.
    auto value = [&]() -> std::optional<std::string> {
      if (attached) return attached;
      if (i + 1 >= arguments.size()) return std::nullopt;
      return arguments[++i];
    };
    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--events") {
      events = true;
    } else if (name == "--keep-pause") {
      o.keepPause = true;
    } else if (name == "-o" || name == "--output") {
      const auto out = value();
      // "--output=" attaches an empty string, which is refused like a missing word.
      if (!out || out->empty()) return fail(std::string(name) + " needs an output file name");
      if (haveOutput) return fail("only one output file can be given");
      o.output = *out;
      haveOutput = true;
    } else if (name == "--rate") {
      const auto text = value();
      if (!text) return fail("--rate needs a number of frames per second");
      const auto rate = RateOf(*text);
      if (!rate) {
        return fail("--rate " + *text + ": give whole frames per second from " +
                    std::to_string(kLowestRate) + " to " + std::to_string(kHighestRate));
      }
      o.rate = *rate;
      haveRate = true;
    } else if (word == "--") {
      // Words after "--" are score names even with a leading dash. The inner loop leaves i at the
      // end, which stops the outer loop too.
      for (++i; i < arguments.size(); ++i) scores.push_back(arguments[i]);
    } else if (word.size() > 1 && word[0] == '-') {
      return fail("unknown option " + word + " (see --help)");
    } else {
      // A lone "-" lands here as well, being too short for the option test above.
      scores.push_back(word);
    }
  }
  // Comes before the checks for a score and an output, so --help alone is no error. A bad option
  // beside it has already failed in the loop.
  if (o.help || o.version) return parsed;
  if (scores.empty()) return fail("no score file given (see --help)");
  if (scores.size() > 1)
    return fail("one score file at a time, not " + std::to_string(scores.size()));
  if (scores.front().empty()) return fail("the score file name is empty");
  o.score = scores.front();
  if (!haveOutput) return fail("no output file given: -o OUT (see --help)");
  // --events goes before the extension: with "-o song.mid" it still writes an event list into that
  // file.
  if (events) {
    o.format = ExportFormat::Events;
  } else if (o.ToStandardOutput()) {
    return fail("-o - writes the event list only: add --events");
  } else if (const auto format = FormatOfName(o.output)) {
    o.format = *format;
  } else {
    return fail("cannot tell the format of \"" + o.output +
                "\": name it .wav, .flac, .ogg, .opus, .mp3, .mid or .svg");
  }
  if (haveRate && !IsSoundFormat(o.format)) {
    return fail("--rate is for sound files only, not " + std::string(FormatName(o.format)));
  }
  return parsed;
}

std::string_view ExportUsage() {
  return "Usage: kivro-export SCORE -o OUT [--rate HZ] [--keep-pause]\n"
         "       kivro-export SCORE --events -o -\n"
         "Exports an MML score as the kivro player plays it, in virtual time.\n"
         "\n"
         "The format comes from the extension of OUT:\n"
         "  .wav .flac .ogg .opus .mp3  the sound of the player (mono, 48000 Hz)\n"
         "  .mid                        a Standard MIDI File (one track, lyrics from telops)\n"
         "  .svg                        a piano-roll picture of the whole score\n"
         "\n"
         "Options:\n"
         "  -o, --output OUT  the file to write (written whole or not at all);\n"
         "                    also -oOUT and --output=OUT\n"
         "  --events          write the plain event list instead; -o - for standard output\n"
         "  --rate HZ         frames per second of a sound file (8000..192000)\n"
         "  --keep-pause      keep the player's one-second pause before the first note\n"
         "  -h, --help        show this text\n"
         "  --version         show the version\n"
         "\n"
         "SCORE is found as the player finds it: the name as typed first (with .mml,\n"
         "then .mdt, when it has none), then by the DOS rules (SONG.MML, SONG.MDT);\n"
         "- reads the score from standard input.\n";
}

}  // namespace kivro
