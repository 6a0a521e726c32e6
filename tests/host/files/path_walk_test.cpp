// The walk from the root on directory models: search-only directories asked
// for the typed spelling, then the upper-cased one, at every depth; listed
// ones matched without regard to case; the current directory followed.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/files/path_walk.h"

namespace kivro {
namespace {

// Runs WalkToFile on an in-memory tree of paths and checks which path it opens and, where a case
// gives them, which paths it asked for and in what order. A path in the tree is a directory that
// can be listed, a directory that answers just for a given name, or a file. A handle is the path
// itself, or nothing when the entry is missing or of the wrong kind. Requests are logged before
// they are looked up, so failed ones count too, while listing leaves no trace. Each case builds
// its own tree, so the log starts empty.
enum class Kind { Listed, SearchOnly, File };

// A tree of paths ("/a/b", the root listed unless given); every entry asked
// for is logged by its path.
class ModelTree {
 public:
  using Handle = std::optional<std::string>;  // the path of what is open

  explicit ModelTree(std::map<std::string, Kind> nodes) : nodes_(std::move(nodes)) {
    // Adds the root only when the case has not given one, so a case with a search-only "/" keeps
    // it.
    nodes_.try_emplace("/", Kind::Listed);
  }

  Handle Root() const { return std::string("/"); }
  static bool Valid(const Handle& handle) { return handle.has_value(); }
  // No value means the directory refuses to be listed; an empty vector means it was listed and
  // holds nothing. The handle must be valid and its path in the tree, or at() throws.
  std::optional<std::vector<std::string>> List(const Handle& directory) const {
    if (nodes_.at(*directory) == Kind::SearchOnly) return std::nullopt;
    std::vector<std::string> entries;
    // The closing slash keeps "/musicbox" from counting as a child of "/music"; the root already
    // ends in one.
    const std::string prefix = *directory == "/" ? "/" : *directory + "/";
    for (const auto& [path, kind] : nodes_) {
      // Keeps direct children: under "/", "/music" passes, but "/music/Song.MML" has a further
      // slash and is left out. The size test drops the root itself.
      if (path.size() > prefix.size() && path.starts_with(prefix) &&
          path.find('/', prefix.size()) == std::string::npos)
        entries.push_back(path.substr(prefix.size()));
    }
    return entries;
  }
  Handle EnterDirectory(const Handle& directory, const std::string& entry) {
    const std::string path = Join(*directory, entry);
    const auto found = nodes_.find(path);
    // A search-only directory can be entered like a listed one; a file where a directory is wanted
    // looks the same to the walk as a missing entry.
    if (found == nodes_.end() || found->second == Kind::File) return std::nullopt;
    return path;
  }
  Handle OpenFile(const Handle& directory, const std::string& entry) {
    const std::string path = Join(*directory, entry);
    const auto found = nodes_.find(path);
    // The reverse of EnterDirectory: a directory with the wanted name does not open, so the walk
    // has to go on to its next spelling.
    if (found == nodes_.end() || found->second != Kind::File) return std::nullopt;
    return path;
  }
  const std::vector<std::string>& Tried() const { return tried_; }

 private:
  // Logs as well as joins, so it must run exactly once for each request.
  std::string Join(const std::string& directory, const std::string& entry) {
    std::string path = directory;
    if (entry == "..") {
      // "/home/ann" becomes "/home"; "/home" becomes empty and is put back to "/", which is also
      // its own parent.
      path = path.substr(0, path.rfind('/'));
      if (path.empty()) path = "/";
    } else if (entry != ".") {
      // The root counts as empty here, so "box" gives "/box" and not "//box".
      path = (path == "/" ? "" : path) + "/" + entry;
    }
    tried_.push_back(path);
    return path;
  }

  std::map<std::string, Kind> nodes_;
  std::vector<std::string> tried_;
};

struct WalkCase {
  const char* label;
  std::map<std::string, Kind> tree;
  std::vector<Text> names;
  // Runs parallel to names, or is empty when no typed spellings are known.
  std::vector<Text> asTyped;
  // Directory names in the host's own spelling, from the root down.
  std::vector<std::string> currentDirectory;
  std::optional<std::string> opened;
  std::vector<std::string> tried;  // every path opened, in order (empty: not checked)
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.label; }

class PathWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PathWalkTest, OpensWhatTheNamesLeadTo) {
  const WalkCase& c = GetParam();
  ModelTree tree(c.tree);
  // With "/box" search-only and holding just "SONG.MML", the listed root yields "box", then
  // "song.mml" is asked for and missing, then "SONG.MML" opens: three logged paths.
  EXPECT_EQ(WalkToFile(tree, c.names, c.currentDirectory, c.asTyped), c.opened);
  if (!c.tried.empty()) {
    EXPECT_EQ(tree.Tried(), c.tried);
  }
}

constexpr Kind L = Kind::Listed;
constexpr Kind S = Kind::SearchOnly;
constexpr Kind F = Kind::File;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Models, PathWalkTest,
    ::testing::Values(
        WalkCase{"search_only_directory_typed_spelling_first",
                 {{"/box", S}, {"/box/song.mml", F}, {"/box/SONG.MML", F}},
                 {"BOX", "SONG.MML"}, {"box", "song.mml"}, {}, "/box/song.mml",
                 {"/box", "/box/song.mml"}},
        WalkCase{"search_only_directory_then_upper_cased",
                 {{"/box", S}, {"/box/SONG.MML", F}},
                 {"BOX", "SONG.MML"}, {"box", "song.mml"}, {}, "/box/SONG.MML",
                 {"/box", "/box/song.mml", "/box/SONG.MML"}},
        WalkCase{"search_only_at_every_depth",
                 {{"/vault", S}, {"/vault/Tunes", S}, {"/vault/Tunes/song.mml", F}},
                 {"VAULT", "TUNES", "SONG.MML"}, {"vault", "Tunes", "song.mml"}, {},
                 "/vault/Tunes/song.mml", {"/vault", "/vault/Tunes", "/vault/Tunes/song.mml"}},
        WalkCase{"typed_spelling_a_directory_where_the_file_is_wanted",
                 {{"/box", S}, {"/box/song.mml", L}, {"/box/SONG.MML", F}},
                 {"BOX", "SONG.MML"}, {"box", "song.mml"}, {}, "/box/SONG.MML", {}},
        WalkCase{"typed_spelling_a_file_where_a_directory_is_wanted",
                 {{"/box", S}, {"/box/sub", F}, {"/box/SUB", L}, {"/box/SUB/x.mml", F}},
                 {"BOX", "SUB", "X.MML"}, {"box", "sub", "x.mml"}, {}, "/box/SUB/x.mml", {}},
        WalkCase{"neither_spelling_is_not_found",
                 {{"/box", S}, {"/box/Song.mml", F}},
                 {"BOX", "SONG.MML"}, {"box", "song.mml"}, {}, std::nullopt, {}},
        WalkCase{"listed_directory_matches_without_regard_to_case",
                 {{"/music", L}, {"/music/Song.MML", F}},
                 {"MUSIC", "SONG.MML"}, {"music", "song.mml"}, {}, "/music/Song.MML",
                 {"/music", "/music/Song.MML"}},
        WalkCase{"without_spellings_the_names_are_asked_for",
                 {{"/box", S}, {"/box/song.mml", F}, {"/box/SONG.MML", F}},
                 {"BOX", "SONG.MML"}, {}, {}, "/box/SONG.MML", {"/box", "/box/SONG.MML"}},
        WalkCase{"current_directory_followed_without_listing",
                 {{"/", S}, {"/home", S}, {"/home/Ann", S}, {"/home/Ann/a.mml", F}},
                 {"HOME", "ANN", "A.MML"}, {"home", "ann", "a.mml"}, {"home", "Ann"},
                 "/home/Ann/a.mml", {"/home", "/home/Ann", "/home/Ann/a.mml"}},
        WalkCase{"dot_dot_leaves_the_current_directory",
                 {{"/home", L}, {"/home/ann", L}, {"/home/up.mml", F}},
                 {"HOME", "ANN", "..", "UP.MML"}, {"home", "ann", "..", "up.mml"},
                 {"home", "ann"}, "/home/up.mml", {}},
        WalkCase{"a_directory_is_never_opened_as_the_file",
                 {{"/music", L}, {"/music/x.mml", L}},
                 {"MUSIC", "X.MML"}, {"music", "x.mml"}, {}, std::nullopt, {}},
        WalkCase{"empty_names_skipped_and_an_empty_last_one_opens_nothing",
                 {{"/music", L}, {"/music/x.mml", F}},
                 {"MUSIC", "", "X.MML", ""}, {"music", "", "x.mml", ""}, {}, std::nullopt,
                 {}}),
    [](const ::testing::TestParamInfo<WalkCase>& row) { return std::string(row.param.label); });
// clang-format on

}  // namespace
}  // namespace kivro
