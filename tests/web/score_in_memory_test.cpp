// The score in memory reads a score's bytes as the player reads the same
// file on Linux, and the page's player shows what it shows for those bytes:
// the choice of UTF-8 is made on the first MiB, as Utf8ScoreFile makes it,
// also when a byte that is no UTF-8 comes after it.
#include "web/score/score_in_memory.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/files/host_dos.h"
#include "host/files/host_names.h"
#include "tests/support/golden_file.h"
#include "web/session/performance.h"

namespace kivro::web {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(DosFile& file) {
  std::string bytes;
  std::vector<std::uint8_t> piece(1000);  // not a divisor of the converter's pieces
  for (;;) {
    const ReadResult result = file.Read(piece);
    EXPECT_EQ(result.errorNumber, 0);
    if (result.count == 0) return bytes;
    bytes.append(reinterpret_cast<const char*>(piece.data()), result.count);
  }
}

// What the player reads from `bytes` saved as `name` on Linux.
std::string ReadOnLinux(std::string_view bytes, const std::string& name) {
  std::string pattern = (fs::temp_directory_path() / "kivro-web-score.XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  std::ofstream(folder / name, std::ios::binary) << bytes;
  HostDos dos;
  std::unique_ptr<DosFile> file = dos.OpenAsTyped(HostPathToDos((folder / name).string()));
  std::string read = file ? ReadAll(*file) : "(not opened)";
  fs::remove_all(folder);
  return read;
}

std::string Sakura() {
  return test::ReadWholeFile(std::string(KIVRO_EXAMPLES_DIR) + "/sakura.mml");
}

// The demo as a Linux editor saves it: UTF-8, LF line ends.
std::string SakuraAsUtf8() {
  const std::string cp932 = Sakura();
  iconv_t converter = iconv_open("UTF-8", "CP932");
  std::string utf8(cp932.size() * 3, '\0');
  char* in = const_cast<char*>(cp932.data());
  std::size_t inLeft = cp932.size();
  char* out = utf8.data();
  std::size_t outLeft = utf8.size();
  iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  utf8.resize(utf8.size() - outLeft);
  std::erase(utf8, '\r');
  return utf8;
}

// Comment lines (ASCII) past the first MiB.
std::string PastFirstMiB() {
  std::string lines;
  while (lines.size() <= (std::size_t{1} << 20)) lines += "; " + std::string(61, '-') + "\n";
  return lines;
}

struct ScoreCase {
  const char* what;
  std::string bytes;
};

std::vector<ScoreCase> ScoreCases() {
  const std::string cp932Line = "; \x82\xB3\x82\xAD\x82\xE7\r\n";  // no UTF-8
  return {
      {"a CP932 score", Sakura()},
      {"a UTF-8 score", SakuraAsUtf8()},
      {"UTF-8 in the first MiB, CP932 after it", SakuraAsUtf8() + PastFirstMiB() + cp932Line},
      {"ASCII in the first MiB, a CP932 score after it", PastFirstMiB() + Sakura()},
  };
}

TEST(ScoreInMemory, EveryOpeningReadsTheBytesLinuxReads) {
  for (const ScoreCase& score : ScoreCases()) {
    SCOPED_TRACE(score.what);
    const std::string linux = ReadOnLinux(score.bytes, "Sakura.mml");
    ScoreInMemory dos(score.bytes, "Sakura.mml");
    ASSERT_EQ(std::string(dos.Word()), "Sakura.mml");
    for (const Text& name : {Text("C:\\SAKURA.MML"), Text("C:\\sakura.mml")}) {
      std::unique_ptr<DosFile> file = dos.OpenForReading(name);
      ASSERT_TRUE(file) << std::string(name);
      EXPECT_TRUE(ReadAll(*file) == linux) << std::string(name);
    }
    std::unique_ptr<DosFile> typed = dos.OpenAsTyped(Text("sakura.MML"));
    ASSERT_TRUE(typed);
    EXPECT_TRUE(ReadAll(*typed) == linux);
    std::unique_ptr<DosFile> input = dos.OpenStandardInput();
    ASSERT_TRUE(input);
    EXPECT_TRUE(ReadAll(*input) == linux);
  }
}

// The one file is found under its name, a..z as A..Z, whatever folder the
// name is asked in; a second byte 0x5C (ソ) is no separator.
TEST(ScoreInMemory, FindsItsFileUnderItsNameWithoutRegardToCase) {
  struct NameCase {
    const char* hostName;
    const char* asked;
    bool found;
  };
  const NameCase cases[] = {
      {"Sakura.mml", "C:\\SAKURA.MML", true}, {"Sakura.mml", "sakura.MML", true},
      {"Sakura.mml", "C:\\SAKURA.MM", false}, {"Sakura.mml", "C:\\SAKURA.MML.", false},
      {"ソ.mml", "C:\\\x83\x5C.MML", true},   {"ソ.mml", "C:\\.MML", false},
      {"ソ.mml", "\x83\x5C.mml", true},
  };
  for (const NameCase& name : cases) {
    ScoreInMemory dos("T120 C", name.hostName);
    EXPECT_EQ(dos.OpenForReading(Text(name.asked)) != nullptr, name.found) << name.asked;
    EXPECT_EQ(dos.OpenAsTyped(Text(name.asked)) != nullptr, name.found) << name.asked;
  }
}

// The page's player on a score gives the screens and the sound it gives on
// the bytes Linux reads from it (which no rule converts again).
TEST(ScoreInMemory, ThePagesPlayerPlaysTheBytesLinuxReads) {
  constexpr int kRate = 8000;
  for (const ScoreCase& score : ScoreCases()) {
    SCOPED_TRACE(score.what);
    Performance page(kRate, score.bytes, "sakura.mml");
    Performance linux(kRate, ReadOnLinux(score.bytes, "sakura.mml"), "sakura.mml");
    EXPECT_EQ(page.ExitCode(), linux.ExitCode());
    EXPECT_EQ(page.EndFrame(), linux.EndFrame());
    ASSERT_EQ(page.Screens().Count(), linux.Screens().Count());
    for (std::size_t i = 0; i < page.Screens().Count(); ++i) {
      EXPECT_TRUE(page.Screens().ScreenAt(i) == linux.Screens().ScreenAt(i)) << "screen " << i;
    }
  }
}

}  // namespace
}  // namespace kivro::web
