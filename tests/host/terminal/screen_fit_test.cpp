// Which terminal size the end's note names: the one that showed the least of
// the 80x25 screen while it was taken.

#include "host/terminal/screen_fit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kivro {
namespace {

TEST(ScreenFit, NotesTheSizeThatShowedTheLeast) {
  using Sizes = std::vector<std::pair<int, int>>;
  const struct {
    const char* name;
    Sizes seen;
    const char* note;
  } cases[] = {
      {"nothing seen", {}, ""},
      {"the screen's size", {{80, 25}}, ""},
      {"larger", {{200, 60}, {81, 25}}, ""},
      {"too narrow", {{60, 30}}, "the terminal was 60x30; the screen needs 80x25"},
      {"too low", {{132, 24}}, "the terminal was 132x24; the screen needs 80x25"},
      {"enlarged later", {{60, 20}, {80, 25}}, "the terminal was 60x20; the screen needs 80x25"},
      {"made smaller",
       {{70, 25}, {60, 20}, {70, 22}},
       "the terminal was 60x20; the screen needs 80x25"},
      // Columns beyond 80 show nothing more: 100x20 shows 80x20 cells.
      {"fewest cells", {{40, 25}, {100, 20}}, "the terminal was 40x25; the screen needs 80x25"},
      {"equals keep the first",
       {{40, 20}, {32, 25}, {32, 60}},
       "the terminal was 40x20; the screen needs 80x25"},
  };
  for (const auto& c : cases) {
    ScreenFit fit;
    for (const auto& [columns, rows] : c.seen) fit.Seen(columns, rows);
    EXPECT_EQ(fit.Note(), c.note) << c.name;
  }
}

}  // namespace
}  // namespace kivro
