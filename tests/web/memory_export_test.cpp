// The exporter in memory against the real kivro-export: for each demo score
// and each output with a few option sets, the same bytes as the program's
// file (or standard output), the same messages, the same success.

#include "web/export/memory_export.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kivro::web {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // the file -o names, or standard output for "-o -"
  std::string errors;
};

class ExportFolder {
 public:
  ExportFolder() {
    std::string pattern = (fs::temp_directory_path() / "kivro-web-export.XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  ~ExportFolder() { fs::remove_all(folder_); }
  ExportFolder(const ExportFolder&) = delete;
  ExportFolder& operator=(const ExportFolder&) = delete;

  // kivro-export run in the folder on `scoreBytes` saved as `scoreName`.
  ProgramRun Run(std::string_view scoreBytes, const std::string& scoreName,
                 const std::vector<std::string>& options, const std::string& output) {
    fs::remove_all(folder_ / "out");
    fs::create_directory(folder_ / "out");
    WriteFile(folder_ / "out" / scoreName, scoreBytes);
    std::string command = "cd '" + (folder_ / "out").string() + "' && '" KIVRO_EXPORT_PROGRAM "'";
    for (const std::string& word : options) command += " '" + word + "'";
    // Standard input is the score too, for the name "-".
    command += " -- '" + scoreName + "' <'" + scoreName + "' >../stdout 2>../stderr";
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFile(output == "-" ? folder_ / "stdout" : folder_ / "out" / output);
    run.errors = ReadFile(folder_ / "stderr");
    return run;
  }

 private:
  fs::path folder_;
};

struct OptionSet {
  std::vector<std::string> options;
  std::string output;  // what -o names
};

const std::vector<OptionSet>& OptionSets() {
  static const std::vector<OptionSet> sets{
      {{"-o", "song.wav"}, "song.wav"},
      {{"-o", "song.wav", "--rate", "22050"}, "song.wav"},
      {{"--keep-pause", "-oSONG.WAV", "--rate=8000"}, "SONG.WAV"},
      {{"-o", "song.mid"}, "song.mid"},
      {{"--keep-pause", "--output=song.midi"}, "song.midi"},
      {{"-o", "song.svg"}, "song.svg"},
      {{"-o", "song.svg", "--keep-pause"}, "song.svg"},
      {{"--events", "-o", "-"}, "-"},
      {{"--events", "--keep-pause", "-o", "events.txt"}, "events.txt"},
  };
  return sets;
}

void ExpectSameAsProgram(ExportFolder& folder, std::string_view scoreBytes,
                         const std::string& scoreName, const OptionSet& set) {
  const ProgramRun program = folder.Run(scoreBytes, scoreName, set.options, set.output);
  const ExportResult memory = ExportToMemory(scoreBytes, scoreName, set.options);
  std::string words;
  for (const std::string& word : set.options) words += word + " ";
  SCOPED_TRACE(scoreName + ": " + words);
  EXPECT_EQ(memory.ok, program.exitCode == 0);
  EXPECT_EQ(memory.message, program.errors);
  EXPECT_EQ(memory.fileName,
            set.output == "-" ? scoreName.substr(0, scoreName.rfind('.')) + ".txt" : set.output);
  ASSERT_FALSE(program.output.empty());
  EXPECT_EQ(memory.bytes.size(), program.output.size());
  EXPECT_TRUE(memory.bytes == program.output) << "the bytes differ";
}

std::string Demo(const std::string& name) {
  return ReadFile(fs::path(KIVRO_SOURCE_DIR) / "examples" / name);
}

TEST(MemoryExport, DemoScoresGiveTheProgramsBytes) {
  ExportFolder folder;
  for (const std::string name : {"kanki.mml", "sakura.mml", "hotaru.mml"}) {
    const std::string score = Demo(name);
    ASSERT_FALSE(score.empty()) << name;
    for (const OptionSet& set : OptionSets()) ExpectSameAsProgram(folder, score, name, set);
  }
}

// A demo score as UTF-8 with LF line ends: read as the CP932 the player
// reads, in memory as from the file; and a name with kanji for the titles.
std::string AsUtf8WithLf(const std::string& cp932) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  std::string utf8(cp932.size() * 3, '\0');
  char* in = const_cast<char*>(cp932.data());
  std::size_t inLeft = cp932.size();
  char* out = utf8.data();
  std::size_t outLeft = utf8.size();
  iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  utf8.resize(utf8.size() - outLeft);
  std::string lf;
  for (const char c : utf8) {
    if (c != '\r') lf += c;
  }
  return lf;
}

TEST(MemoryExport, Utf8ScoreWithLfLineEndsGivesTheProgramsBytes) {
  ExportFolder folder;
  const std::string score = AsUtf8WithLf(Demo("sakura.mml"));
  ASSERT_NE(score.find("\xE3"), std::string::npos) << "no kana to convert";
  for (const OptionSet& set : OptionSets()) ExpectSameAsProgram(folder, score, "さくら.mml", set);
}

TEST(MemoryExport, ScoreNamedDashIsReadAsFromStandardInput) {
  ExportFolder folder;
  ExpectSameAsProgram(folder, Demo("kanki.mml"), "-", {{"-o", "song.mid"}, "song.mid"});
}

// The program's refusals come back as its messages, and no bytes.
TEST(MemoryExport, RefusalsAreTheProgramsMessages) {
  ExportFolder folder;
  const std::string score = Demo("kanki.mml");
  const std::vector<std::vector<std::string>> refused{
      {},                                   // no output
      {"-o", "song.doc"},                   // no format
      {"-o", "song.mid", "--rate", "8000"}  // a rate for no sound
  };
  for (const std::vector<std::string>& options : refused) {
    const ProgramRun program = folder.Run(score, "kanki.mml", options, "none");
    const ExportResult memory = ExportToMemory(score, "kanki.mml", options);
    EXPECT_EQ(program.exitCode, 2);
    EXPECT_FALSE(memory.ok);
    EXPECT_EQ(memory.message, program.errors);
    EXPECT_TRUE(memory.bytes.empty());
  }
}

TEST(MemoryExport, OtherSoundFormatsAreRefusedWithAReason) {
  const ExportResult flac = ExportToMemory(Demo("kanki.mml"), "kanki.mml", {"-o", "song.flac"});
  EXPECT_FALSE(flac.ok);
  EXPECT_TRUE(flac.bytes.empty());
  EXPECT_NE(flac.message.find("WAV"), std::string::npos) << flac.message;
}

}  // namespace
}  // namespace kivro::web
