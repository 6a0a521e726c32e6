// The DOS operations on the host, against real directories.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/files/host_dos.h"
#include "host/files/host_names.h"
#include "host/files/search_report.h"
#include "host/files/unique_fd.h"
#include "player/path_names.h"
#include "tests/player/startup_fixture.h"

namespace kivro::test {
namespace {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary one, removed afterwards;
// the working directory is put back too.
class HostDirectory {
 public:
  // The old working directory is read before a test can change it, so the destructor returns to
  // where the test began.
  HostDirectory() : previous_(fs::current_path()) {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string that
    // ends with them.
    std::string pattern = (fs::temp_directory_path() / "kivro-startup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    // Symbolic links are resolved because the system reports the working directory without them,
    // and a test compares that report with Root().
    root_ = fs::canonical(pattern);
  }
  // The working directory moves out of the tree before the tree is deleted. Both calls take an
  // error code since a destructor must not throw, least of all while a failed test unwinds.
  ~HostDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(root_, ignored);
  }
  // A copy would delete the same tree a second time and reset the working directory twice.
  HostDirectory(const HostDirectory&) = delete;
  HostDirectory& operator=(const HostDirectory&) = delete;

  // A file with `bytes`, or a directory when `relative` ends with '/'.
  void Add(const std::string& relative, const std::string& bytes = "") {
    // A `relative` that starts with '/' would replace the root in this join and land outside the
    // temporary directory.
    const fs::path path = root_ / relative;
    // back() needs at least one character, so an empty name is not allowed here.
    if (relative.back() == '/') {
      fs::create_directories(path);
      return;
    }
    fs::create_directories(path.parent_path());
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the test opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  const fs::path& Root() const { return root_; }
  // The name ExpandPath would make of `relative` under the root: drive,
  // backslashes, Shift-JIS, upper-cased.
  Text DosName(const std::string& relative) const {
    // substr(1) drops the leading '/', because "C:\\" already brings the root separator:
    // /tmp/k/song.mml becomes C:\TMP\K\SONG.MML.
    return "C:\\" + UpperCaseName(HostPathToDos((root_ / relative).string().substr(1)));
  }

 private:
  fs::path previous_;
  fs::path root_;
};

// Collects the file in pieces of up to 128 bytes until a read gives 0 bytes without an error. A
// failed read discards what came before it, so a partly read file cannot pass for a shorter whole
// one.
std::optional<std::string> ReadAll(DosFile& file) {
  std::string all;
  std::vector<std::uint8_t> buffer(128);
  while (true) {
    const ReadResult read = file.Read(buffer);
    // The error is checked before the count, otherwise a failure with a count of 0 would look like
    // the end of the file.
    if (read.errorNumber != 0) return std::nullopt;
    if (read.count == 0) return all;
    // Only the first `count` bytes belong to this read; the rest of the buffer may be left from an
    // earlier one.
    all.append(buffer.begin(), buffer.begin() + static_cast<long>(read.count));
  }
}

// One directory tree and one question to it. Expected contents differ between similar names, so
// the bytes tell which entry was opened.
struct FindCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> present;  // relative name, bytes
  std::string asked;                                         // relative host spelling
  std::optional<std::string> bytes;                          // what opens, or nothing
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.label; }

class HostFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(HostFindTest, OpensTheRightEntry) {
  const FindCase& c = GetParam();
  HostDirectory directory;
  for (const auto& [name, bytes] : c.present) directory.Add(name, bytes);
  HostDos dos;
  // DosName upper-cases the question, so asking for song.mml looks for SONG.MML. That is why the
  // upper-case file is the exact match in one row, and why Song.mml wins over song.mml in another:
  // no exact match exists, and S (0x53) sorts before s (0x73).
  const std::unique_ptr<DosFile> file = dos.OpenForReading(directory.DosName(c.asked));
  ASSERT_EQ(file != nullptr, c.bytes.has_value());
  // Rows that expect nothing arrive here with a null file and have passed already.
  if (file) {
    EXPECT_EQ(ReadAll(*file), c.bytes);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Entries, HostFindTest,
    ::testing::Values(
        FindCase{"any_case", {{"Music/song.mml", "a"}}, "music/SONG.MML", "a"},
        FindCase{"exact_match_first", {{"SONG.MML", "upper"}, {"song.mml", "lower"}}, "song.mml",
                 "upper"},
        FindCase{"first_case_variant_in_byte_order", {{"song.mml", "s"}, {"Song.mml", "S"}},
                 "song.mml", "S"},
        FindCase{"japanese_directory", {{"音楽/曲.mml", "j"}}, "音楽/曲.mml", "j"},
        FindCase{"directory_named_by_a_yen_sign", {{"¥/x.mml", "y"}, {"x.mml", "no"}}, "¥/x.mml",
                 "y"},
        // 〜 (U+301C) comes back from CP932 as ～ (U+FF5E); matching in Shift-JIS still finds it.
        FindCase{"name_with_a_one_way_character", {{"〜/x.mml", "w"}}, "〜/x.mml", "w"},
        FindCase{"directory_is_never_opened", {{"song.mml/", ""}}, "song.mml", std::nullopt},
        FindCase{"name_ending_in_a_backslash", {{"music/", ""}}, "music/", std::nullopt},
        FindCase{"missing_file", {{"song.mml", "s"}}, "song.mdt", std::nullopt},
        FindCase{"file_is_no_directory", {{"song.mml", "s"}}, "song.mml/x", std::nullopt}),
    [](const ::testing::TestParamInfo<FindCase>& row) { return std::string(row.param.label); });
// clang-format on

// Reading it then waits for the writer (loading_interrupt_test.cpp).
TEST(HostDos, FifoOpensWithoutWaitingForAWriter) {
  HostDirectory directory;
  // Nobody opens the other end, so an ordinary blocking open for reading would hang the test at
  // OpenForReading.
  ASSERT_EQ(mkfifo((directory.Root() / "pipe.mml").c_str(), 0600), 0);
  HostDos dos;
  const std::unique_ptr<DosFile> file = dos.OpenForReading(directory.DosName("pipe.mml"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Close(), 0);
}

TEST(HostDos, OnlyDriveCExists) {
  HostDirectory directory;
  directory.Add("song.mml", "s");
  HostDos dos;
  // DOS counts drives from 0 for A, so C is 2.
  EXPECT_EQ(dos.CurrentDrive(), 2);
  EXPECT_EQ(dos.CurrentDirectory('A'), std::nullopt);
  Text elsewhere = directory.DosName("song.mml");
  // Only the drive letter changes. The last check opens the same path on C, which shows that the
  // letter alone caused the refusal.
  elsewhere[0] = 'A';
  EXPECT_EQ(dos.OpenForReading(elsewhere), nullptr);
  EXPECT_NE(dos.OpenForReading(directory.DosName("song.mml")), nullptr);
}

TEST(HostDos, CurrentDirectoryIsTheWorkingDirectoryInShiftJis) {
  HostDirectory directory;
  directory.Add("音楽/");
  fs::current_path(directory.Root() / "音楽");
  HostDos dos;
  // No upper-casing here: the current directory is expected in its real spelling, without the
  // drive and without a leading backslash.
  const Text root = HostPathToDos(directory.Root().string().substr(1));
  // The four bytes are 音楽 in Shift-JIS, two for each character.
  EXPECT_EQ(dos.CurrentDirectory('C'), std::optional<Text>(root + "\\\x89\xB9\x8A\x79"));
}

TEST(HostDos, AfterTheWorkingDirectoryIsGoneNothingOpens) {
  HostDirectory directory;
  directory.Add("song.mml", "s");
  directory.Add("gone/");
  fs::current_path(directory.Root() / "gone");
  // Linux lets a process remove its own working directory; after that the system can no longer
  // name it.
  fs::remove(directory.Root() / "gone");
  HostDos dos;
  EXPECT_EQ(dos.CurrentDirectory('C'), std::nullopt);
  // song.mml still exists and its name is absolute, but after the failed query this host opens
  // nothing.
  EXPECT_EQ(dos.OpenForReading(directory.DosName("song.mml")), nullptr);
}

// Music and music become the same upper-cased name, so the name cannot tell which one is meant.
// Asking for the current directory first ties names below it to the real working directory, here
// music. The second host never asks and takes Music, the first in byte order.
TEST(HostDos, RelativeNamesFollowTheRealWorkingDirectory) {
  HostDirectory directory;
  directory.Add("Music/song.mml", "M");
  directory.Add("music/song.mml", "m");
  fs::current_path(directory.Root() / "music");
  HostDos queried;
  // This query is a step of the test as well as a check: leaving it out would make the open below
  // find "M".
  ASSERT_TRUE(queried.CurrentDirectory('C').has_value());
  const std::unique_ptr<DosFile> relative =
      queried.OpenForReading(directory.DosName("music/song.mml"));
  ASSERT_NE(relative, nullptr);
  EXPECT_EQ(ReadAll(*relative), std::optional<std::string>("m"));
  // Without the query the same name is an absolute one: the first case variant.
  HostDos absolute;
  const std::unique_ptr<DosFile> first =
      absolute.OpenForReading(directory.DosName("music/song.mml"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ReadAll(*first), std::optional<std::string>("M"));
}

TEST(HostDos, FailedReadGivesItsErrorNumber) {
  // Reading address 0 of a process's memory fails with EIO.
  HostDos dos;
  // The upper-cased name reaches /proc/self/mem through the same search in any case as other
  // names.
  const std::unique_ptr<DosFile> file = dos.OpenForReading("C:\\PROC\\SELF\\MEM");
  ASSERT_NE(file, nullptr);
  std::vector<std::uint8_t> buffer(16);
  // The caller gets a number of the DOS side, not the errno itself, which is 5 for EIO on Linux.
  EXPECT_EQ(file->Read(buffer).errorNumber, 161);
}

// Runs the startup against real files. A test fills `directory` and sets the working directory
// before it calls Start. Members are destroyed in reverse order, so `host` is gone before the tree
// is removed.
class HostStartupTest : public StartupTest {
 protected:
  HostDirectory directory;
  HostDos host;
};

TEST_F(HostStartupTest, ArgumentInAnyCaseFindsTheScore) {
  directory.Add("Scores/song.mml", "T120 C\r\n");
  fs::current_path(directory.Root());
  // Directory and name both differ in case from the disk, and the extension is left to the
  // default.
  const char* argv[] = {"kivro", "scores/SONG"};
  // The count includes the program's name, which HostCommandWords leaves out of the words.
  const StartOutcome outcome = Start(HostCommandWords(2, argv), host);
  EXPECT_FALSE(outcome.ended);
  ASSERT_NE(ScoreFile, nullptr);
  EXPECT_EQ(ReadAll(*ScoreFile), std::optional<std::string>("T120 C\r\n"));
  // The base name is the full upper-cased DOS path without its extension, made from the typed word
  // and not from the spelling on disk.
  EXPECT_EQ(ScoreBase, directory.DosName("scores/song"));
}

TEST_F(HostStartupTest, MissingScoreInAJapaneseDirectoryIsReportedReadably) {
  directory.Add("曲/");
  fs::current_path(directory.Root() / "曲");
  const char* argv[] = {"kivro", "none"};
  const StartOutcome outcome = Start(HostCommandWords(2, argv), host);
  EXPECT_EQ(outcome.exitCode, 1);
  // The message is written in Shift-JIS, so it is turned back into UTF-8 before the search for 曲.
  const std::string shown = DosNameToHost(outcome.written);
  // Only the tail is compared because the root has a random name. Both default extensions are
  // shown in one pair of brackets.
  EXPECT_NE(shown.find("\\曲\\NONE.(MML|MDT)\""), std::string::npos) << shown;
}

TEST_F(HostStartupTest, Utf8ScoreReadsAsCp932AndShiftJisAsItIs) {
  // The file starts with the UTF-8 byte order mark. The score read back lacks the mark and has 歌
  // as 89 CC, while its bare line feeds stay as they are.
  directory.Add("utf8.mml", "\xEF\xBB\xBF;\"歌\nC\n");
  // 89 CC is 歌 in Shift-JIS already, so these bytes must come through unchanged, with both bytes
  // of each line end.
  directory.Add("sjis.mml", ";\"\x89\xCC\r\nC\r\n");
  fs::current_path(directory.Root());
  const char* utf8[] = {"kivro", "utf8"};
  Start(HostCommandWords(2, utf8), host);
  ASSERT_NE(ScoreFile, nullptr);
  EXPECT_EQ(ReadAll(*ScoreFile), std::optional<std::string>(";\"\x89\xCC\nC\n"));
  const char* sjis[] = {"kivro", "sjis.mml"};
  // A second start on the same host must replace the score file that the first one left.
  Start(HostCommandWords(2, sjis), host);
  ASSERT_NE(ScoreFile, nullptr);
  EXPECT_EQ(ReadAll(*ScoreFile), std::optional<std::string>(";\"\x89\xCC\r\nC\r\n"));
}

// The name as typed comes first (names the 8.3 cuts cannot reach, and one
// that exists beside its DOS cut); without an extension the bare name is
// tried last.
struct TypedHostCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> present;  // relative name, bytes
  std::string workingDirectory;                              // relative to the root
  std::string argument;                                      // "<root>" stands for the root
  std::optional<std::string> bytes;                          // what opens, or nothing
};

void PrintTo(const TypedHostCase& c, std::ostream* os) { *os << c.label; }

// The parameter comes through WithParamInterface because the fixture already is a test class;
// TestWithParam would add a second ::testing::Test base.
class TypedHostTest : public HostStartupTest,
                      public ::testing::WithParamInterface<TypedHostCase> {};

TEST_P(TypedHostTest, OpensTheTypedName) {
  const TypedHostCase& c = GetParam();
  for (const auto& [name, bytes] : c.present) directory.Add(name, bytes);
  // Joining an empty name leaves the root itself, so rows with "" start there.
  fs::current_path(directory.Root() / c.workingDirectory);
  std::string argument = c.argument;
  // The root is known only at run time, so rows carry a mark of six characters in its place.
  if (argument.starts_with("<root>")) argument.replace(0, 6, directory.Root().string());
  // argv points into `argument`, so the replacement has to be done by now and the string must
  // outlive Start.
  const char* argv[] = {"kivro", argument.c_str()};
  const StartOutcome outcome = Start(HostCommandWords(2, argv), host);
  // A score that opens leaves the exit code at 0; a search that finds nothing ends with 1.
  EXPECT_EQ(outcome.exitCode, c.bytes ? 0 : 1);
  ASSERT_EQ(ScoreFile != nullptr, c.bytes.has_value());
  if (ScoreFile) {
    EXPECT_EQ(ReadAll(*ScoreFile), c.bytes);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    LongNames, TypedHostTest,
    ::testing::Values(
        TypedHostCase{"long_name", {{"beethoven9.mml", "b"}}, "", "beethoven9.mml", "b"},
        TypedHostCase{"long_extension", {{"song.score", "s"}}, "", "song.score", "s"},
        TypedHostCase{"blanks_any_case_default_extension", {{"Ode To Joy.mml", "o"}}, "",
                      "ode to joy", "o"},
        TypedHostCase{"mdt_when_no_mml", {{"ode to joy.mdt", "d"}}, "", "ode to joy", "d"},
        TypedHostCase{"exact_spelling_first", {{"Long Song.mml", "L"}, {"long song.mml", "l"}}, "",
                      "long song.mml", "l"},
        TypedHostCase{"in_a_directory", {{"Scores/Long Song.mml", "d"}}, "", "scores/long song",
                      "d"},
        TypedHostCase{"dot_dot_of_the_file_system", {{"up/long song.mml", "u"}, {"here/", ""}},
                      "here", "../up/long song.mml", "u"},
        TypedHostCase{"absolute", {{"deep/er/long song.mml", "a"}}, "",
                      "<root>/deep/er/long song.mml", "a"},
        TypedHostCase{"colon_is_part_of_the_name", {{"c:long name.mml", "c"}}, "",
                      "c:long name.mml", "c"},
        TypedHostCase{"typed_name_first", {{"beethove.mml", "dos"}, {"beethoven9.mml", "long"}},
                      "", "beethoven9.mml", "long"},
        TypedHostCase{"dos_cut_when_the_typed_name_is_missing", {{"beethove.mml", "dos"}}, "",
                      "beethoven9.mml", "dos"},
        TypedHostCase{"bare_name_last", {{"notes", "bare"}}, "", "notes", "bare"},
        TypedHostCase{"default_extension_before_the_bare_name",
                      {{"notes", "bare"}, {"NOTES.MDT", "mdt"}}, "", "notes", "mdt"},
        TypedHostCase{"directory_is_never_opened", {{"long songs.mml/", ""}}, "",
                      "long songs.mml", std::nullopt},
        TypedHostCase{"missing", {{"beethoven9.mml", "b"}}, "", "beethoven10.mml", std::nullopt}),
    [](const ::testing::TestParamInfo<TypedHostCase>& row) {
      // The label becomes part of the test's name, so it may hold only letters, digits and
      // underscores and must be unique in its table.
      return std::string(row.param.label);
    });
// clang-format on

TEST_F(HostStartupTest, ProcFdNameOpensAsTyped) {
  directory.Add("held.mml", "T120 C\r\n");
  // The link under /proc/self/fd exists only while this descriptor is open, so `held` has to live
  // past Start.
  const UniqueFd held(open((directory.Root() / "held.mml").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(held.Valid());
  const std::string name = "/proc/self/fd/" + std::to_string(held.Get());
  const char* argv[] = {"kivro", name.c_str()};
  const StartOutcome outcome = Start(HostCommandWords(2, argv), host);
  EXPECT_FALSE(outcome.ended);
  ASSERT_NE(ScoreFile, nullptr);
  EXPECT_EQ(ReadAll(*ScoreFile), std::optional<std::string>("T120 C\r\n"));
  // The file opens under the typed name, but the score's name is still kept in DOS form:
  // descriptor 7 gives C:\PROC\SELF\FD\7. Joining both parts leaves open where the base ends.
  EXPECT_EQ(ScoreBase + ScoreExt, "C:\\PROC\\SELF\\FD\\" + std::to_string(held.Get()));
}

// What the host tells of a search that opened nothing.
struct FailureCase {
  const char* label;
  std::vector<std::string> present;  // relative names, directories ending with '/'
  std::string argument;
  std::string line;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class SearchFailureTest : public HostStartupTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SearchFailureTest, SaysWhatWasTriedAndWhy) {
  const FailureCase& c = GetParam();
  // The files stay empty, since no search here gets as far as reading one.
  for (const std::string& name : c.present) directory.Add(name);
  fs::current_path(directory.Root());
  const char* argv[] = {"kivro", c.argument.c_str()};
  const StartOutcome outcome = Start(HostCommandWords(2, argv), host);
  EXPECT_EQ(outcome.exitCode, 1);
  // The host remembers the tries of its last search, so this must follow Start on the same host
  // and take the same typed word. For nosuch the list runs from the typed name with .mml and .mdt,
  // through the two upper-cased DOS names, to the bare word.
  EXPECT_EQ(SearchFailureLine("kivro", host.FailedSearch(c.argument)), c.line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, SearchFailureTest,
    ::testing::Values(
        FailureCase{"every_name_in_the_order_tried", {}, "nosuch",
                    "kivro: no file \"nosuch\" (tried nosuch.mml, nosuch.mdt, NOSUCH.MML, "
                    "NOSUCH.MDT, nosuch)"},
        FailureCase{"long_name_and_its_dos_cut", {}, "beethoven9.mml",
                    "kivro: no file \"beethoven9.mml\" (tried beethoven9.mml, BEETHOVE.MML)"},
        FailureCase{"directory", {"songs/"}, "songs", "kivro: \"songs\" is a directory"},
        FailureCase{"directory_with_extension", {"taken.mml/"}, "taken.mml",
                    "kivro: \"taken.mml\" is a directory"},
        FailureCase{"directory_in_another_case", {"Taken.mml/"}, "taken.mml",
                    "kivro: \"Taken.mml\" is a directory"},
        FailureCase{"directory_there_in_another_case", {"Music/"}, "music/a.mml",
                    "kivro: no file \"music/a.mml\" (tried a.mml, A.MML)"},
        FailureCase{"missing_directory", {}, "nodir/a.mml",
                    "kivro: no directory \"nodir\" for \"nodir/a.mml\""},
        FailureCase{"file_as_directory", {"plain.mml"}, "plain.mml/a.mml",
                    "kivro: no directory \"plain.mml\" for \"plain.mml/a.mml\""},
        FailureCase{"option_like_word", {}, "--bogus",
                    "kivro: no score named \"--bogus\"; kivro --help lists the options"},
        FailureCase{"control_bytes_escaped", {}, "\x1b[2Jx.mml",
                    "kivro: no file \"^[[2Jx.mml\" (tried ^[[2Jx.mml, ^[[2JX.MML)"}),
    [](const ::testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.label); });
// clang-format on

}  // namespace
}  // namespace kivro::test
