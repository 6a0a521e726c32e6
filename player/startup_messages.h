#pragma once
// The console messages of start-up (Shift-JIS).

#include <string_view>

namespace kivro::messages {

// The first line of the usage banner.
inline constexpr std::string_view kUsageNotice =
    "Kivrotal Player/98  Version 1.1 - MML player for the terminal";
// "使い方: KIVRO [ﾐｭｰｼﾞｯｸﾏｸﾛファイル名]"
inline constexpr std::string_view kUsage =
    "\x8Eg\x82\xA2\x95\xFB: KIVRO [\xD0\xAD\xB0\xBC\xDE\xAF\xB8\xCF\xB8\xDB\x83t\x83@\x83"
    "C\x83\x8B\x96\xBC]";
// "ファイル"
inline constexpr std::string_view kFile =
    "\x83t\x83@\x83"
    "C\x83\x8B";
// "が見つかりません．"
inline constexpr std::string_view kNotFound =
    "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "D";
// Shown in place of the extension when neither default one opened.
inline constexpr std::string_view kDefaultExtensions = ".(MML|MDT)";

inline constexpr std::string_view kFirstExtension = ".MML";
inline constexpr std::string_view kSecondExtension = ".MDT";

}  // namespace kivro::messages
