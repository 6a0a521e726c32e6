// Which names start-up tries for an argument, what it keeps, how it ends.
#include <string>
#include <vector>

#include "player/path_names.h"
#include "player/startup.h"
#include "tests/player/startup_fixture.h"

namespace kivro::test {
namespace {

// One argument, the files on the simulated disk, and the search that must follow. Expected names
// are in upper case with the drive and directory filled in, so "song" is looked for as
// C:\MUSIC\SONG.MML.
struct SearchCase {
  const char* label;
  Text argument;
  std::vector<Text> present;  // files that exist
  // Both order and count matter. An argument with an extension gives one name, as "x.y.z" gives
  // X.Y.Z; one without gives two, as "longername" gives LONGERNA.MML and then LONGERNA.MDT.
  std::vector<Text> tried;    // every name opened, in order
  bool found;
  // These are the parts of the last name tried, with the dot kept in ext. After a miss without a
  // typed extension ext is therefore .MDT, and for "song." it is the dot alone.
  Text dir, name, ext;  // the name parts afterwards
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.label; }

class SearchTest : public StartupTest, public ::testing::WithParamInterface<SearchCase> {};

// Runs one search and checks three things together: the names opened, the globals left behind and
// the way start-up ended. The globals must agree with each other on a hit and on a miss.
TEST_P(SearchTest, TriesTheCandidatesInOrder) {
  const SearchCase& c = GetParam();
  for (const Text& name : c.present) dos.AddFile(name, "T120 C\r\n");
  const StartOutcome outcome = Start({c.argument});
  // Compares the whole log, so a further open after a hit fails too. With both SONG.MML and
  // SONG.MDT present, only the first may appear.
  EXPECT_EQ(dos.OpenLog(), c.tried);
  EXPECT_EQ(FileFound, c.found);
  EXPECT_EQ(ScoreFile != nullptr, c.found);
  // A hit lets start-up go on, while a miss ends it with exit code 1. The 0 expected on a hit goes
  // with a run that has not ended.
  EXPECT_EQ(outcome.ended, !c.found);
  EXPECT_EQ(outcome.exitCode, c.found ? 0 : 1);
  EXPECT_EQ(ScoreDir, c.dir);
  EXPECT_EQ(ScoreName, c.name);
  EXPECT_EQ(ScoreExt, c.ext);
  // ScoreBase holds the directory and name without the extension, so the full name is ScoreBase
  // followed by ScoreExt. The later tests build the shown name that way.
  EXPECT_EQ(ScoreBase, c.dir + c.name);
  // On a hit the score file itself may stay open. A candidate that was opened and then passed over
  // must not add a second one.
  EXPECT_LE(dos.OpenFiles(), 1);
}

// The current directory of C: as these tests expect it, with the closing backslash, so that a file
// name can be appended directly.
const Text kMusic = "C:\\MUSIC\\";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, SearchTest,
    ::testing::Values(
        SearchCase{"plain_name_tries_mml_then_mdt", "song", {},
                   {kMusic + "SONG.MML", kMusic + "SONG.MDT"}, false, kMusic, "SONG", ".MDT"},
        SearchCase{"mml_wins_and_mdt_is_never_opened", "song",
                   {kMusic + "SONG.MML", kMusic + "SONG.MDT"}, {kMusic + "SONG.MML"}, true, kMusic,
                   "SONG", ".MML"},
        SearchCase{"mdt_when_mml_is_missing", "song", {kMusic + "SONG.MDT"},
                   {kMusic + "SONG.MML", kMusic + "SONG.MDT"}, true, kMusic, "SONG", ".MDT"},
        SearchCase{"other_drive_with_extension", "a:song.mml", {}, {"A:\\DATA\\SONG.MML"}, false,
                   "A:\\DATA\\", "SONG", ".MML"},
        SearchCase{"drive_without_directory_starts_at_its_root", "b:song", {},
                   {"B:\\SONG.MML", "B:\\SONG.MDT"}, false, "B:\\", "SONG", ".MDT"},
        SearchCase{"other_byte_as_drive_stays", "1:x.mml", {}, {"1:\\X.MML"}, false, "1:\\", "X",
                   ".MML"},
        // A backslash as the drive is still the drive, never a component for
        // ".." to drop (found by fuzzing: the path lost its drive).
        SearchCase{"backslash_as_drive_is_kept_by_dot_dot", "\\:\\..\\x.mml", {},
                   {"\\:\\X.MML"}, false, "\\:\\", "X", ".MML"},
        SearchCase{"backslash_as_drive_with_dot_dot_alone", "\\:\\..", {},
                   {"\\:\\.MML", "\\:\\.MDT"}, false, "\\:\\", "", ".MDT"},
        SearchCase{"rooted_path", "\\song", {}, {"C:\\SONG.MML", "C:\\SONG.MDT"}, false, "C:\\",
                   "SONG", ".MDT"},
        SearchCase{"dot_dot_goes_up", "..\\song", {}, {"C:\\SONG.MML", "C:\\SONG.MDT"}, false,
                   "C:\\", "SONG", ".MDT"},
        SearchCase{"dot_dot_at_the_root_is_dropped", "..\\..\\song", {},
                   {"C:\\SONG.MML", "C:\\SONG.MDT"}, false, "C:\\", "SONG", ".MDT"},
        SearchCase{"single_dot_is_dropped", "a:\\x\\.\\y\\..\\z.mml", {}, {"A:\\X\\Z.MML"}, false,
                   "A:\\X\\", "Z", ".MML"},
        SearchCase{"trailing_dot_dot_leaves_the_root", "c:\\music\\..", {},
                   {"C:\\.MML", "C:\\.MDT"}, false, "C:\\", "", ".MDT"},
        SearchCase{"final_dot_is_an_extension_of_its_own", "song.", {}, {kMusic + "SONG."}, false,
                   kMusic, "SONG", "."},
        SearchCase{"extension_cut_to_four_bytes", "song.mmlx", {kMusic + "SONG.MML"},
                   {kMusic + "SONG.MML"}, true, kMusic, "SONG", ".MML"},
        SearchCase{"name_cut_to_eight_bytes", "longername", {},
                   {kMusic + "LONGERNA.MML", kMusic + "LONGERNA.MDT"}, false, kMusic, "LONGERNA",
                   ".MDT"},
        SearchCase{"first_dot_starts_the_extension", "x.y.z", {}, {kMusic + "X.Y.Z"}, false, kMusic,
                   "X", ".Y.Z"},
        SearchCase{"dot_in_a_directory_is_no_extension", "a.b\\song", {},
                   {kMusic + "A.B\\SONG.MML", kMusic + "A.B\\SONG.MDT"}, false, kMusic + "A.B\\",
                   "SONG", ".MDT"},
        SearchCase{"trailing_backslash_leaves_name_and_extension_empty", "music\\", {},
                   {kMusic + "MUSIC\\.MML", kMusic + "MUSIC\\.MDT"}, false, kMusic + "MUSIC\\", "",
                   ".MDT"},
        SearchCase{"drive_alone_is_its_current_directory", "c:", {},
                   {kMusic + ".MML", kMusic + ".MDT"}, false, kMusic, "", ".MDT"},
        SearchCase{"leading_dot_name_is_kept", ".hidden", {}, {kMusic + ".HID"}, false, kMusic, "",
                   ".HID"},
        SearchCase{"three_dots_are_a_name", "...\\x", {},
                   {kMusic + "...\\X.MML", kMusic + "...\\X.MDT"}, false, kMusic + "...\\", "X",
                   ".MDT"},
        // 表 is 0x95 0x5C: its second byte is the backslash's code.
        SearchCase{"second_byte_5c_is_no_separator", "\x95\x5C", {},
                   {kMusic + "\x95\x5C.MML", kMusic + "\x95\x5C.MDT"}, false, kMusic, "\x95\x5C",
                   ".MDT"},
        SearchCase{"second_byte_5c_before_dot_dot_is_no_component_end", "\x95\x5C..\\song", {},
                   {kMusic + "\x95\x5C..\\SONG.MML", kMusic + "\x95\x5C..\\SONG.MDT"}, false,
                   kMusic + "\x95\x5C..\\", "SONG", ".MDT"},
        // Ｂ is 0x82 0x61: its second byte is the code of 'a'.
        SearchCase{"second_byte_of_lower_case_code_stays", "\x82\x61x.mml",
                   {kMusic + "\x82\x61X.MML"}, {kMusic + "\x82\x61X.MML"}, true, kMusic,
                   "\x82\x61X", ".MML"}),
    [](const ::testing::TestParamInfo<SearchCase>& row) { return std::string(row.param.label); });
// clang-format on

// A host with long names: the name as typed (uncut, with the default
// extensions when it has none) is tried before the DOS candidates, and once
// more without them after the DOS candidates.
struct TypedCase {
  // Typed and DOS attempts have separate lists because they are spelled differently.
  // "beethoven9.mml" is typed in full, but its DOS candidate is cut to BEETHOVE.MML.
  const char* label;
  Text argument;
  std::vector<Text> present;
  std::vector<Text> typedTried;
  std::vector<Text> dosTried;
  // True for a hit by either route. The lists tell which one it was: an empty dosTried beside a
  // hit means the typed name ended the search before any DOS candidate was opened.
  bool found;
  // Always in upper case, even when the file was opened by its small-letter name. A typed hit is
  // shown uncut, as BEETHOVEN9.MML, and a DOS hit in its cut form, BEETHOVE.MML.
  Text shown;               // ScoreBase followed by ScoreExt afterwards
  // Left empty where a case does not check the message. It can differ from shown: after a miss
  // without an extension shown ends in .MDT, but the message names both as .(MML|MDT).
  Text notFoundShows = {};  // the name in the not-found message
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.label; }

class TypedNameTest : public StartupTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedNameTest, ComesFirstAndTheShownNameIsTheOpenedOne) {
  const TypedCase& c = GetParam();
  // Must come before Start, which does the whole search. Without it the typed names would still be
  // tried but not found, as MsDosHasNoTypedNameToFind shows.
  dos.SetLongNames(true);
  for (const Text& name : c.present) dos.AddFile(name, name);
  const StartOutcome outcome = Start({c.argument});
  EXPECT_EQ(dos.TypedOpenLog(), c.typedTried);
  EXPECT_EQ(dos.OpenLog(), c.dosTried);
  EXPECT_EQ(FileFound, c.found);
  EXPECT_EQ(outcome.exitCode, c.found ? 0 : 1);
  EXPECT_EQ(ScoreBase + ScoreExt, c.shown);
  EXPECT_LE(dos.OpenFiles(), 1);
  // The not-found message is the one of the DOS name, as without the step.
  if (!c.notFoundShows.empty()) {
    // The quotes are part of the search text, so the name must match from end to end and not
    // merely occur inside a longer path.
    EXPECT_NE(outcome.written.find('"' + c.notFoundShows + '"'), std::string::npos)
        << outcome.written;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    LongNames, TypedNameTest,
    ::testing::Values(
        TypedCase{"long_name_with_extension", "beethoven9.mml", {kMusic + "beethoven9.mml"},
                  {"beethoven9.mml"}, {}, true, kMusic + "BEETHOVEN9.MML"},
        TypedCase{"long_extension", "song.score", {kMusic + "song.score"}, {"song.score"}, {},
                  true, kMusic + "SONG.SCORE"},
        TypedCase{"blanks_and_default_extensions", "ode to joy", {kMusic + "ode to joy.mdt"},
                  {"ode to joy.mml", "ode to joy.mdt"}, {}, true, kMusic + "ODE TO JOY.MDT"},
        TypedCase{"typed_mml_before_typed_mdt", "ode to joy",
                  {kMusic + "ode to joy.mml", kMusic + "ode to joy.mdt"}, {"ode to joy.mml"}, {},
                  true, kMusic + "ODE TO JOY.MML"},
        TypedCase{"typed_name_wins_over_its_dos_cut", "beethoven9.mml",
                  {kMusic + "BEETHOVE.MML", kMusic + "beethoven9.mml"}, {"beethoven9.mml"}, {},
                  true, kMusic + "BEETHOVEN9.MML"},
        TypedCase{"dos_cut_when_the_typed_name_is_missing", "beethoven9.mml",
                  {kMusic + "BEETHOVE.MML"}, {"beethoven9.mml"}, {kMusic + "BEETHOVE.MML"}, true,
                  kMusic + "BEETHOVE.MML"},
        TypedCase{"dos_candidates_after_the_typed_ones", "longername",
                  {kMusic + "LONGERNA.MDT", kMusic + "longername.MML"},
                  {"longername.mml", "longername.mdt"},
                  {kMusic + "LONGERNA.MML", kMusic + "LONGERNA.MDT"}, true,
                  kMusic + "LONGERNA.MDT"},
        TypedCase{"rooted_typed_name", "\\songs\\long name.mml", {"C:\\songs\\long name.mml"},
                  {"\\songs\\long name.mml"}, {}, true, "C:\\SONGS\\LONG NAME.MML"},
        TypedCase{"bare_typed_name_last", "\\dev\\stdin", {"C:\\dev\\stdin"},
                  {"\\dev\\stdin.mml", "\\dev\\stdin.mdt", "\\dev\\stdin"},
                  {"C:\\DEV\\STDIN.MML", "C:\\DEV\\STDIN.MDT"}, true, "C:\\DEV\\STDIN"},
        TypedCase{"missing_with_extension", "missing.score", {}, {"missing.score"},
                  {kMusic + "MISSING.SCO"}, false, kMusic + "MISSING.SCO", kMusic + "MISSING.SCO"},
        TypedCase{"missing_without_extension", "missing song", {},
                  {"missing song.mml", "missing song.mdt", "missing song"},
                  {kMusic + "MISSING .MML", kMusic + "MISSING .MDT"}, false,
                  kMusic + "MISSING .MDT", kMusic + "MISSING .(MML|MDT)"}),
    [](const ::testing::TestParamInfo<TypedCase>& row) { return std::string(row.param.label); });
// clang-format on

// "-" is standard input where the host has one, a file name where not.
TEST_F(StartupTest, DashReadsStandardInputWhereThereIsOne) {
  // Standard input must be set before Start. The empty logs below then show that the dash was not
  // looked up as a name by either route.
  dos.SetStandardInput("T120 C\r\n");
  const StartOutcome outcome = Start({"-"});
  EXPECT_TRUE(FileFound);
  EXPECT_FALSE(outcome.ended);
  EXPECT_EQ(ScoreBase + ScoreExt, "-");
  EXPECT_TRUE(dos.OpenLog().empty());
  EXPECT_TRUE(dos.TypedOpenLog().empty());
}

// With no standard input set, the dash takes the ordinary path: it has no extension, so the first
// DOS candidate is -.MML in the current directory.
TEST_F(StartupTest, DashIsAFileNameWithoutStandardInput) {
  dos.AddFile(kMusic + "-.MML", "T120 C\r\n");
  Start({"-"});
  EXPECT_TRUE(FileFound);
  EXPECT_EQ(ScoreBase + ScoreExt, kMusic + "-.MML");
}

TEST_F(StartupTest, MsDosHasNoTypedNameToFind) {
  dos.AddFile(kMusic + "beethoven9.mml", "T120 C\r\n");  // 8.3 cuts can never reach it
  const StartOutcome outcome = Start({"beethoven9.mml"});
  // The typed name is tried even here, but the simulated DOS does not find it without long names.
  // Only one attempt is logged, because the argument already has an extension.
  EXPECT_EQ(dos.TypedOpenLog(), std::vector<Text>{"beethoven9.mml"});
  EXPECT_FALSE(FileFound);
  EXPECT_EQ(outcome.exitCode, 1);
}

TEST_F(StartupTest, DirectoryIsCutAt67BytesAndTheNameStartsAfterTheWholeOfIt) {
  const Text deep(64, 'D');  // C:\ + 64 + \ = 68 bytes
  dos.SetDirectory('C', deep);
  Start({"song.mml"});
  // The opened name joins the cut directory and SONG.MML with no backslash between them. Had the
  // name been taken from byte 67 of the full path, it would have begun with that backslash.
  const Text cut = "C:\\" + deep;  // the last backslash is cut off
  EXPECT_EQ(ScoreDir, cut);
  EXPECT_EQ(ScoreName, "SONG");
  EXPECT_EQ(dos.OpenLog(), std::vector<Text>{cut + "SONG.MML"});
}

TEST_F(StartupTest, HostLimitKeepsALongDirectoryWhole) {
  const Text deep(200, 'D');
  dos.SetDirectory('C', deep);
  // Raises the limit that cuts the directory at 67 bytes in the test above. The directory is now 3
  // + 200 + 1 = 204 bytes and the whole path 212, and both must survive uncut.
  dos.SetDirectoryLimit(kMaxTextLength);
  Start({"song.mml"});
  EXPECT_EQ(ScoreDir, "C:\\" + deep + "\\");
  EXPECT_EQ(dos.OpenLog(), std::vector<Text>{"C:\\" + deep + "\\SONG.MML"});
}

TEST_F(StartupTest, PathBeyondTheTextLimitOpensNothing) {
  const Text deep(250, 'D');
  dos.SetDirectory('C', deep);
  dos.SetDirectoryLimit(kMaxTextLength);
  const Text cut = ("C:\\" + deep + "\\SONG.MML").substr(0, kMaxTextLength);
  // The full path would be 3 + 250 + 1 + 8 = 262 bytes. A file waits under its cut form, so
  // opening a shortened path would succeed and show up; the search must instead open nothing.
  dos.AddFile(cut, "");
  const StartOutcome outcome = Start({"song.mml"});
  EXPECT_TRUE(dos.OpenLog().empty());
  EXPECT_EQ(outcome.exitCode, 1);
}

// The argument words of one run. The case with two equal words makes sure that duplicates are
// counted and not merged into a single argument.
struct WordsCase {
  const char* label;
  std::vector<Text> words;
};

void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.label; }

class WordCountTest : public StartupTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(WordCountTest, AnyCountButOneShowsTheBannerAndEndsWithZero) {
  // The file is there so that a run which wrongly took "song" as its argument would find it. The
  // open log and ScoreFile would then give the mistake away.
  dos.AddFile("C:\\MUSIC\\SONG.MML", "");
  const StartOutcome outcome = Start(GetParam().words);
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(dos.OpenLog().empty());
  EXPECT_EQ(ScoreFile, nullptr);
  // Looks only for the ASCII part of the usage line, so the Japanese text around it needs no
  // decoding here.
  EXPECT_NE(outcome.written.find("KIVRO ["), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Counts, WordCountTest,
                         ::testing::Values(WordsCase{"none", {}},
                                           WordsCase{"two", {"song", "song"}},
                                           WordsCase{"three", {"a", "b", "c"}}),
                         [](const ::testing::TestParamInfo<WordsCase>& row) {
                           return std::string(row.param.label);
                         });

// Each DOS candidate goes with its spelling as typed: the argument's and the
// current directory's letters, the default extension in small letters, cut
// where the DOS name is cut.
struct SpellingCase {
  const char* label;
  // Given without drive or outer backslashes. An empty text stands for the root, so the candidate
  // then starts right after C:\.
  Text currentDirectory;  // of C:
  Text argument;
  std::vector<Text> spellings;  // given with the candidates, in order
};

void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.label; }

class SpellingTest : public StartupTest, public ::testing::WithParamInterface<SpellingCase> {};

// Checks that folding to upper case is the only difference between a spelling and its DOS name.
// Cuts and dropped directories must match: "beethoven9.Score" gives beethove.Sco beside
// BEETHOVE.SCO.
TEST_P(SpellingTest, CandidatesCarryTheTypedSpelling) {
  const SpellingCase& c = GetParam();
  dos.SetDirectory('C', c.currentDirectory);
  Start({c.argument});
  EXPECT_EQ(dos.CandidateSpellingLog(), c.spellings);
  // Stops the test on a different count, since the loop below indexes both lists by the same
  // position.
  ASSERT_EQ(dos.OpenLog().size(), c.spellings.size());
  for (std::size_t i = 0; i < c.spellings.size(); ++i)
    EXPECT_EQ(UpperCaseName(c.spellings[i]), dos.OpenLog()[i]) << i;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Spellings, SpellingTest,
    ::testing::Values(
        SpellingCase{"default_extensions_in_small_letters", "Music", "Song",
                     {"C:\\Music\\Song.mml", "C:\\Music\\Song.mdt"}},
        SpellingCase{"typed_extension_kept", "MUSIC", "sub\\Tune.Mdt", {"C:\\MUSIC\\sub\\Tune.Mdt"}},
        SpellingCase{"cut_alike", "music", "beethoven9.Score", {"C:\\music\\beethove.Sco"}},
        SpellingCase{"dot_dot_drops_the_typed_directory", "a\\b", "..\\x.mml",
                     {"C:\\a\\x.mml"}},
        SpellingCase{"second_byte_of_a_kanji_stays", "", "\x83\x61.mml", {"C:\\\x83\x61.mml"}}),
    [](const ::testing::TestParamInfo<SpellingCase>& row) {
      return std::string(row.param.label);
    });
// clang-format on

TEST_F(StartupTest, ProbeFileBindsOnlyTheFirst79Bytes) {
  const Text name = "C:\\" + Text(90, 'N');
  dos.AddFile(name.substr(0, 79), "x");
  ProbeFile(name, dos);
  EXPECT_TRUE(FileFound);
  EXPECT_EQ(dos.OpenLog(), std::vector<Text>{name.substr(0, 79)});
}

TEST_F(StartupTest, FoundFileIsOpenAtItsStart) {
  dos.AddFile("C:\\MUSIC\\SONG.MDT", "T150 L8 C\r\n");
  Start({"song"});
  // Stops here on a null pointer, which the read below would dereference.
  ASSERT_NE(ScoreFile, nullptr);
  std::vector<std::uint8_t> buffer(64);
  // The first read must return the text from its first byte, so nothing in the search may have
  // consumed any of it. The buffer is larger than the file, and count says how much of it is
  // filled.
  const ReadResult read = ScoreFile->Read(buffer);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(read.count)),
            "T150 L8 C\r\n");
  // SONG.MML was tried first and missed, so the one open file is the SONG.MDT just read.
  EXPECT_EQ(dos.OpenFiles(), 1);
}

}  // namespace
}  // namespace kivro::test
