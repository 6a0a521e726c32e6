#pragma once
// The command line of kivro-export and the output formats. Pure.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivro {

enum class ExportFormat { Wav, Flac, Ogg, Opus, Mp3, Midi, Svg, Events };

constexpr bool IsSoundFormat(ExportFormat format) {
  return format == ExportFormat::Wav || format == ExportFormat::Flac ||
         format == ExportFormat::Ogg || format == ExportFormat::Opus || format == ExportFormat::Mp3;
}

// The format an output name asks for by its extension (any case): .wav,
// .flac, .ogg, .opus, .mp3, .mid (or .midi), .svg; nothing for any other.
std::optional<ExportFormat> FormatOfName(std::string_view outputName);

// "WAV", "FLAC", ... for messages.
std::string_view FormatName(ExportFormat format);

inline constexpr int kDefaultRate = 48000;
inline constexpr int kLowestRate = 8000;
inline constexpr int kHighestRate = 192000;

struct ExportOptions {
  bool help = false;
  bool version = false;
  std::string score;   // as typed
  std::string output;  // "-" is standard output
  ExportFormat format = ExportFormat::Wav;
  int rate = kDefaultRate;
  bool keepPause = false;

  bool ToStandardOutput() const { return output == "-"; }
};

// The options of `arguments` (argv[1..]), or the reason they make no export
// (one line, without the program's name).
struct ParsedOptions {
  ExportOptions options;
  std::string error;
};
ParsedOptions ParseExportOptions(const std::vector<std::string>& arguments);

// The text of --help.
std::string_view ExportUsage();

}  // namespace kivro
