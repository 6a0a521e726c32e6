#pragma once
// The console messages of loading (Shift-JIS).

#include <string_view>

namespace kivro::messages {

// "データ読み込み中..."
inline constexpr std::string_view kLoading =
    "\x83"
    "f\x81[\x83^\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86...";
// "ファイルが長すぎるので途中まで演奏します．"
inline constexpr std::string_view kTooLong =
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xE9\x82\xCC\x82\xC5\x93r"
    "\x92\x86\x82\xDC\x82\xC5\x89\x89\x91t\x82\xB5\x82\xDC\x82\xB7\x81"
    "D";

}  // namespace kivro::messages
