#pragma once
// octflip's answers to --help and --version (UTF-8, LF line ends), each
// ending with a line end.

#include <string_view>

namespace kivro {

std::string_view OctflipHelpText();
std::string_view OctflipVersionText();

}  // namespace kivro
