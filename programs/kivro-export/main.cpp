// kivro-export: a score as a sound file, a MIDI file, a picture or an event
// list, exactly as the player plays it, in virtual time.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "export/run_export.h"
#include "host/common/charset_converter.h"
#include "host/common/standard_descriptors.h"
#include "host/common/terminal_safe.h"
#include "host/common/write_all.h"
#include "host/export/atomic_output_file.h"
#include "host/export/sound_file_render.h"
#include "host/files/host_dos.h"
#include "host/files/host_names.h"
#include "host/files/search_report.h"
#include "host/terminal/cell_glyphs.h"
#include "host/terminal/screen_text.h"

namespace kivro {
namespace {

// A format without a case here counts as Wav, and the default also keeps the compiler quiet about
// it. A new sound format needs its own case, or it is checked and written as Wav.
SoundFileKind KindOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::Flac: return SoundFileKind::Flac;
    case ExportFormat::Ogg: return SoundFileKind::Ogg;
    case ExportFormat::Opus: return SoundFileKind::Opus;
    case ExportFormat::Mp3: return SoundFileKind::Mp3;
    default: return SoundFileKind::Wav;
  }
}

// RunExport reaches the system through this class. The one dos_ serves the search, the reason for
// a failed search and the list of inputs, so all three speak of the same run.
class LinuxExportHost : public ExportHost {
 public:
  DosSystem& Dos() override { return dos_; }
  Text ScoreWord(std::string_view typed) override { return HostArgumentToDos(typed); }
  std::string Utf8OfScreenText(std::string_view text) override {
    return ScreenTextUtf8(text, glyphs_);
  }
  std::string Utf8OfTypedName(std::string_view typed) override {
    // Both charsets are UTF-8, so the pass matters only for a typed name whose bytes are not valid
    // UTF-8, which Linux allows in arguments.
    return ConvertCharset(typed, "UTF-8", "UTF-8", "\xEF\xBF\xBD");  // U+FFFD
  }
  std::string ScoreNotFound(const std::string& typed) override {
    return SearchFailureReason("kivro-export", dos_.FailedSearch(typed));
  }
  std::string SoundFormatProblem(ExportFormat format, int rate) override {
    return SoundFileProblem(KindOf(format), rate);
  }
  std::string WriteSoundFile(const std::string& path, ExportFormat format, int rate,
                             const std::vector<SpeakerCall>& calls) override {
    const std::vector<FileIdentity> inputs = Inputs();
    // The recorded calls are played again into the renderer's own speaker and clock. The lambda
    // holds calls by reference, so it must not be kept after this call returns.
    return RenderSoundFile(
        path, KindOf(format), rate,
        [&](Speaker& speaker, Clock& clock) { ReplaySpeakerCalls(calls, speaker, clock); },
        FramesBound(calls, rate), inputs);
  }
  std::string WriteWholeFile(const std::string& path, std::string_view bytes) override {
    return WriteWholeFileAtomically(path, bytes, Inputs());
  }
  void WriteOut(std::string_view text) override {
    // After the first failure nothing more is written, so the output has no gap in its middle and
    // the first errno is kept for main.
    if (outFailure_ == 0) outFailure_ = WriteAll(STDOUT_FILENO, text);
  }
  // 0, or the errno of the first write to standard output that failed.
  int OutFailure() const { return outFailure_; }
  // Lines that name files: a control byte in a name is shown, never sent.
  void WriteError(std::string_view text) override {
    // The final line end is itself a control byte, so it is set aside before TerminalSafe and put
    // back after it. Line ends inside the text still go through TerminalSafe.
    const bool ended = text.ends_with('\n');
    std::string shown = TerminalSafe(ended ? text.substr(0, text.size() - 1) : text);
    if (ended) shown += '\n';
    std::fwrite(shown.data(), 1, shown.size(), stderr);
  }

 private:
  // Device and inode identify a file whatever path led to it, so an output path that is a link to
  // the score can still be matched with it.
  std::vector<FileIdentity> Inputs() const {
    std::vector<FileIdentity> inputs;
    for (const HostDos::OpenedFile& file : dos_.OpenedFiles())
      inputs.push_back({file.device, file.inode});
    return inputs;
  }

  HostDos dos_;
  int outFailure_ = 0;
  CellGlyphs glyphs_;
};

}  // namespace
}  // namespace kivro

int main(int argc, char** argv) {
  // This comes before anything opens a file: a new file takes the lowest free descriptor, so with
  // descriptor 1 closed a score could become standard output.
  kivro::OpenClosedStandardDescriptors();
  kivro::GuardOutputSignals();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  kivro::LinuxExportHost host;
  int exitCode = kivro::RunExport(arguments, host);
  // A failed write changes only a code of 0; a failure that RunExport has already reported keeps
  // its own code.
  if (host.OutFailure() != 0 && exitCode == 0) {
    const std::string line = std::string("kivro-export: cannot write to standard output: ") +
                             std::strerror(host.OutFailure()) + "\n";
    kivro::WriteAll(STDERR_FILENO, line);
    exitCode = kivro::kExportFailed;
  }
  return exitCode;
}
