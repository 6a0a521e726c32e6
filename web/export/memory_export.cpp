/*
 * Runs the exporter against a host that keeps its files in memory and gathers what it would have
 * written into one result. RunExport drives MemoryExportHost: it reads the score through Dos(),
 * and its output lands in output_ whether it came as a sound file, a whole file or text for
 * standard output. Messages collect apart in errors_. Both strings are moved out after the run, so
 * a host serves one export.
 */
#include "web/export/memory_export.h"

#include "export/run_export.h"
#include "host/common/charset_converter.h"
#include "host/common/terminal_safe.h"
#include "host/files/host_names.h"
#include "host/sound/offline_speaker.h"
#include "host/terminal/cell_glyphs.h"
#include "host/terminal/screen_text.h"
#include "web/export/wav_bytes.h"
#include "web/score/score_in_memory.h"

namespace kivro::web {
namespace {

// kivro-export's host (programs/kivro-export/main.cpp) with memory for files.
class MemoryExportHost : public ExportHost {
 public:
  MemoryExportHost(std::string_view scoreBytes, std::string_view scoreName)
      : dos_(scoreBytes, scoreName) {}

  DosSystem& Dos() override { return dos_; }
  Text ScoreWord(std::string_view typed) override { return HostArgumentToDos(typed); }
  std::string Utf8OfScreenText(std::string_view text) override {
    return ScreenTextUtf8(text, glyphs_);
  }
  std::string Utf8OfTypedName(std::string_view typed) override {
    return ConvertCharset(typed, "UTF-8", "UTF-8", "\xEF\xBF\xBD");  // U+FFFD
  }
  // An empty string means no problem, here as in the two file writers below.
  std::string SoundFormatProblem(ExportFormat format, int /*rate*/) override {
    if (format == ExportFormat::Wav) return {};
    return "the browser writes WAV sound files only, not " + std::string(FormatName(format));
  }
  std::string WriteSoundFile(const std::string& /*path*/, ExportFormat /*format*/, int rate,
                             const std::vector<SpeakerCall>& calls) override {
    // The length is checked from the calls alone, before a sample is rendered, because Finish
    // stores the sizes in 32-bit fields.
    if (!WavBytes::Fits(FramesBound(calls, rate))) {
      return "the sound is too long for a WAV file in the browser";
    }
    WavBytes wav(rate);
    OfflineSpeaker speaker(rate, [&](std::span<const float> frames) {
      wav.Append(frames);
      return true;
    });
    ReplaySpeakerCalls(calls, speaker, speaker);
    // The speaker must finish before the WAV does: frames it still hands over here go through the
    // callback into wav, and wav.Finish() then counts them in the header.
    speaker.Finish();
    output_ = wav.Finish();
    return {};
  }
  std::string WriteWholeFile(const std::string& /*path*/, std::string_view bytes) override {
    // Replaces what output_ held, while WriteOut adds to it, since text for standard output may
    // come in pieces.
    output_ = bytes;
    return {};
  }
  void WriteOut(std::string_view text) override { output_ += text; }
  void WriteError(std::string_view text) override {
    // The closing newline is kept away from TerminalSafe and put back afterwards, so the line end
    // reaches the message unchanged.
    const bool ended = text.ends_with('\n');
    errors_ += TerminalSafe(ended ? text.substr(0, text.size() - 1) : text);
    if (ended) errors_ += '\n';
  }

  std::string TakeOutput() { return std::move(output_); }
  std::string TakeErrors() { return std::move(errors_); }

 private:
  ScoreInMemory dos_;
  CellGlyphs glyphs_;
  std::string output_;
  std::string errors_;
};

// Gives "kanki.mid" for the output "songs/kanki.mid"; without a slash, npos + 1 is 0 and the whole
// name stays. For "-" the score "kanki.txt.bak" gives "kanki.txt.txt", and ".kanki" gives
// ".kanki.txt", as a leading dot starts no extension.
std::string FileNameOf(const ParsedOptions& parsed, std::string_view scoreName) {
  const std::string& output = parsed.options.output;
  if (output.empty()) return {};
  if (output != "-") return output.substr(output.find_last_of('/') + 1);
  const std::string_view base = scoreName.substr(scoreName.find_last_of('/') + 1);
  const std::size_t dot = base.find_last_of('.');
  return std::string(dot == 0 || dot == std::string_view::npos ? base : base.substr(0, dot)) +
         ".txt";
}

}  // namespace

ExportResult ExportToMemory(std::string_view scoreBytes, std::string_view scoreName,
                            const std::vector<std::string>& options) {
  std::vector<std::string> arguments = options;
  arguments.emplace_back("--");
  arguments.emplace_back(scoreName);
  MemoryExportHost host(scoreBytes, scoreName);
  const int exitCode = RunExport(arguments, host);
  // RunExport returns just an exit code, so the arguments are parsed again for the output's name.
  // The name is filled in even when the export failed.
  return {.ok = exitCode == 0,
          .bytes = host.TakeOutput(),
          .fileName = FileNameOf(ParseExportOptions(arguments), scoreName),
          .message = host.TakeErrors()};
}

}  // namespace kivro::web
