#pragma once
// Whether the terminal could show the whole 80x25 screen: the sizes it had
// while the screen was taken, and the note for the end when one was smaller
// (the screen's top-left part was shown). Pure.

#include <optional>
#include <string>

namespace kivro {

class ScreenFit {
 public:
  void Seen(int columns, int rows);
  // "the terminal was 60x20; the screen needs 80x25" for the smallest size
  // seen (the one that showed the fewest cells of the screen, the first of
  // equals); "" when every size seen showed the whole screen.
  std::string Note() const;

 private:
  struct Size {
    int columns;
    int rows;
  };
  std::optional<Size> smallest_;
};

}  // namespace kivro
