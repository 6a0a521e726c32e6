#pragma once
// Control bytes in a title shown as the Unicode control pictures (U+2400
// "␀" .. U+241F, U+2421 "␡" for DEL): one visible character a byte, as the
// player's screen shows them, in text that stays well-formed UTF-8 and that
// no reader takes for a control. Pure.

#include <string>
#include <string_view>

namespace kivro {

// `text` (UTF-8) with each byte 0x00..0x1F and 0x7F as its control picture.
std::string WithControlPictures(std::string_view text);

}  // namespace kivro
