/*
 * Compares a text with a stored one and explains a mismatch as a line diff. MatchesGolden either
 * rewrites the golden file or reads it in binary and compares bytes, so line ends count. On a
 * difference LineDiff splits both texts into lines, has Edits align them, and prints the changed
 * lines with their neighbours. No state is kept between calls, and the environment is read anew
 * each time.
 */
#include "tests/support/golden_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace kivro::test {
namespace {

// Line ends are dropped, so "x" and "x\n" both give one line; LineDiff has a fallback message for
// that case.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Edit {
  char mark;  // ' ' same, '-' only expected, '+' only actual
  std::string line;
};

// Longest common subsequence of lines; the texts are screens, a few dozen lines.
std::vector<Edit> Edits(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::size_t n = a.size(), m = b.size();
  // common[i][j] is the length of the longest common subsequence of a from i on and b from j on.
  // The extra row and column of zeros stand for an exhausted text, and filling from the end lets
  // the walk below go forwards.
  std::vector<std::vector<std::size_t>> common(n + 1, std::vector<std::size_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] =
          a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::vector<Edit> edits;
  std::size_t i = 0, j = 0;
  // On a tie the expected line goes first, so a replaced line reads as "-e" and then "+E".
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      edits.push_back({' ', a[i++]});
      ++j;
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      edits.push_back({'-', a[i++]});
    } else {
      edits.push_back({'+', b[j++]});
    }
  }
  return edits;
}

bool ShouldUpdate() {
  const char* update = std::getenv("KIVRO_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}
}  // namespace

std::string LineDiff(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  const std::vector<Edit> edits = Edits(Lines(expected), Lines(actual));
  constexpr std::size_t kContext = 2;
  std::string out;
  std::size_t lastShown = 0;
  bool shownAny = false;
  for (std::size_t k = 0; k < edits.size(); ++k) {
    const std::size_t from = k >= kContext ? k - kContext : 0;
    // The subtraction cannot wrap, as the loop body runs only when there is at least one edit.
    const std::size_t to = std::min(edits.size() - 1, k + kContext);
    bool nearChange = false;
    for (std::size_t c = from; c <= to; ++c) nearChange = nearChange || edits[c].mark != ' ';
    if (!nearChange) continue;
    // A gap in the shown edits gets a separator; the first group has none, even when it starts
    // late in the text.
    if (shownAny && k > lastShown + 1) out += "@@\n";
    out += edits[k].mark;
    out += edits[k].line + "\n";
    lastShown = k;
    shownAny = true;
  }
  // Texts that differ only in a final line end have equal lines.
  return out.empty() ? "(the texts differ in their last line end)\n" : out;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

::testing::AssertionResult MatchesGolden(const std::string& actual,
                                         const std::filesystem::path& golden) {
  if (ShouldUpdate()) {
    std::ofstream(golden, std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "rewrote " << golden;
  }
  std::ifstream in(golden, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden file " << golden << " (KIVRO_UPDATE_GOLDEN=1 writes it); actual:\n"
           << actual;
  }
  std::ostringstream expected;
  // An empty golden file inserts nothing and sets the stream's fail bit, but str() still gives the
  // empty text to compare.
  expected << in.rdbuf();
  if (expected.str() == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "screen differs from " << golden << " (- expected, + actual):\n"
         << LineDiff(expected.str(), actual);
}

}  // namespace kivro::test
