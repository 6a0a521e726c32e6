#pragma once
// The terminal's window title while the program says something there (the
// sound lost and back): the user's title is pushed before the first change
// (XTWINOPS 22;0) and popped at the end (23;0), after an empty one, so a
// terminal without the stack is left with no stale word of ours. Nothing
// is written until something is shown. Pure: returns the bytes to write.

#include <string>
#include <string_view>

namespace kivro {

class WindowTitle {
 public:
  // Shows `text` (control bytes made visible) as the title.
  std::string Show(std::string_view text);
  // Puts the user's title back; nothing if none was shown.
  std::string GiveBack();

 private:
  bool pushed_ = false;
};

}  // namespace kivro
