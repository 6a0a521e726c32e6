#pragma once
// The player's screen: where its four panels stand and the fixed texts of the
// information panel. Every information text is exactly 20 bytes, the
// information panel's inner width (Shift-JIS).

#include <cstdint>
#include <string_view>

namespace kivro::layout {

inline constexpr std::uint16_t kPanelColor = 3;  // cyan frames
inline constexpr std::uint16_t kKeyColor = 5;    // magenta lit key

inline constexpr std::uint16_t kKeyboardX = 1, kKeyboardY = 1;
inline constexpr std::string_view kKeyboardTitle = "Kivrotal Keyboard Indicator";

inline constexpr std::uint16_t kTelopX = 1, kTelopY = 6, kTelopWidth = 38;
inline constexpr std::string_view kTelopTitle = "Telop";

inline constexpr std::uint16_t kTempoX = 41, kTempoY = 6, kTempoWidth = 16;
inline constexpr std::string_view kTempoTitle = "Tempo";

inline constexpr std::uint16_t kInfoX = 59, kInfoY = 1, kInfoWidth = 20, kInfoHeight = 6;
inline constexpr std::string_view kInfoTitle = "Information";

// The driver parks its cursor here, below the panels.
inline constexpr std::uint8_t kParkX = 1, kParkY = 9;

// "ﾋﾞｰﾌﾟ音・電子ｵﾙｺﾞｰﾙ " (ends with one blank)
inline constexpr std::string_view kInfoRow1 =
    "\xCB\xDE\xB0\xCC\xDF\x89\xB9\x81"
    "E\x93"
    "d\x8Eq\xB5\xD9\xBA\xDE\xB0\xD9 ";
inline constexpr std::string_view kInfoRow2 = " Kivrotal Player/98 ";
inline constexpr std::string_view kInfoRow3 = "    Version  1.1    ";
// Our own line: what this port plays on.
inline constexpr std::string_view kInfoRow4 = " Square wave  Linux ";
// "演奏中（中断:[ESC]）"
inline constexpr std::string_view kPlayingText =
    "\x89\x89\x91t\x92\x86\x81i\x92\x86\x92"
    "f:[ESC]\x81j";
// " 曲が終わりました． "
inline constexpr std::string_view kFinishedText =
    " \x8B\xC8\x82\xAA\x8FI\x82\xED\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81"
    "D ";

inline constexpr std::uint16_t kInfoStatusRow = 6;

static_assert(kInfoRow1.size() == kInfoWidth && kInfoRow2.size() == kInfoWidth &&
              kInfoRow3.size() == kInfoWidth && kInfoRow4.size() == kInfoWidth &&
              kPlayingText.size() == kInfoWidth && kFinishedText.size() == kInfoWidth);

}  // namespace kivro::layout
