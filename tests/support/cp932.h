#pragma once
// Shift-JIS (code page 932) to UTF-8 through the C library's iconv, for tests.

#include <optional>
#include <string>
#include <string_view>

namespace kivro::test {

// The UTF-8 form of `bytes`; nothing when iconv rejects them (a lone lead
// byte, an unassigned code, a byte CP932 does not have such as 0x80 or 0xA0).
std::optional<std::string> DecodeCp932(std::string_view bytes);

}  // namespace kivro::test
