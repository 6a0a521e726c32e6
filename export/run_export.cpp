/*
 * Takes a command line through parsing, recording and writing, with files, streams and text
 * conversion reached through the ExportHost. The score becomes one ScoreTimeline, and Written
 * hands that to the writer of the chosen format. Steps that can fail report a reason as text,
 * empty meaning success, and RunExport pairs the reason with an exit code through Fail.
 */
#include "export/run_export.h"

#include "export/control_pictures.h"
#include "export/event_list.h"
#include "export/midi_file.h"
#include "export/piano_roll_svg.h"
#include "export/score_recorder.h"

#ifndef KIVRO_VERSION
#error "KIVRO_VERSION is set by the build"
#endif

namespace kivro {

namespace {

constexpr std::string_view kProgram = "kivro-export: ";

int Fail(ExportHost& host, int code, const std::string& why) {
  host.WriteError(std::string(kProgram) + why + "\n");
  return code;
}

// The score's name without its folders, for titles.
std::string TitleOf(const std::string& typed) {
  const std::size_t slash = typed.find_last_of("/\\");
  return slash == std::string::npos ? typed : typed.substr(slash + 1);
}

// Returns an empty string on success, otherwise the reason that RunExport passes to Fail.
std::string Written(const ExportOptions& o, ExportHost& host, const ScoreTimeline& timeline) {
  const std::string title = WithControlPictures(host.Utf8OfTypedName(TitleOf(o.score)));
  switch (o.format) {
    case ExportFormat::Midi: return host.WriteWholeFile(o.output, MidiFileBytes(timeline, title));
    case ExportFormat::Svg: return host.WriteWholeFile(o.output, PianoRollSvg(timeline, title));
    case ExportFormat::Events:
      if (o.ToStandardOutput()) {
        host.WriteOut(EventList(timeline));
        return {};
      }
      return host.WriteWholeFile(o.output, EventList(timeline));
    // The remaining formats are sound: they are made from the recorded speaker calls alone, so
    // notes, telops and title play no part.
    default: return host.WriteSoundFile(o.output, o.format, o.rate, timeline.speakerCalls);
  }
}

}  // namespace

int RunExport(const std::vector<std::string>& arguments, ExportHost& host) {
  const ParsedOptions parsed = ParseExportOptions(arguments);
  if (!parsed.error.empty()) return Fail(host, kExportUsageError, parsed.error);
  const ExportOptions& o = parsed.options;
  if (o.help) {
    host.WriteOut(ExportUsage());
    return 0;
  }
  if (o.version) {
    host.WriteOut("kivro-export " KIVRO_VERSION "\n");
    return 0;
  }
  // Asked before the score is loaded, so an unusable format or rate fails without a recording
  // being made.
  if (IsSoundFormat(o.format)) {
    if (const std::string problem = host.SoundFormatProblem(o.format, o.rate); !problem.empty()) {
      return Fail(host, kExportFailed, problem);
    }
  }

  RecordedScore recorded = RecordScore(host.ScoreWord(o.score), host.Dos(), o.keepPause);
  switch (recorded.outcome) {
    case RecordedScore::Outcome::NotFound:
      return Fail(host, kExportFailed, host.ScoreNotFound(o.score));
    case RecordedScore::Outcome::ReadFailed: {
      // Fail adds the line end itself; a report ending in "\r\n" would otherwise leave a blank
      // line after the message.
      std::string report = recorded.failure;
      while (!report.empty() && (report.back() == '\n' || report.back() == '\r')) report.pop_back();
      return Fail(host, kExportFailed, "cannot read " + o.score + ": " + report);
    }
    case RecordedScore::Outcome::Recorded: break;
  }
  ScoreTimeline& timeline = recorded.timeline;
  if (timeline.cutAt700Lines) {
    host.WriteError(
        std::string(kProgram) + "warning: " + o.score +
        " has more than 700 lines; the first 700 are exported, as the player plays them\n");
  }
  // Telops are recorded in the score's own encoding. They are converted in place before Written
  // runs, because PianoRollSvg needs well-formed UTF-8.
  for (TimedTelop& telop : timeline.telops) telop.text = host.Utf8OfScreenText(telop.text);

  if (const std::string why = Written(o, host, timeline); !why.empty()) {
    return Fail(host, kExportFailed, why);
  }
  return 0;
}

}  // namespace kivro
