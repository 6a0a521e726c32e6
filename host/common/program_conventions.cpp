/*
 * Compares the only argument with a few fixed words and, on a match, prints one text and yields an
 * exit code; an empty optional tells the caller to carry on.
 */
#include "host/common/program_conventions.h"

#include <cstdio>

namespace kivro {

ConventionRequest RequestedConvention(int argc, const char* const* argv) {
  if (argc != 2) return ConventionRequest::None;
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h") return ConventionRequest::Help;
  if (argument == "--version") return ConventionRequest::Version;
  return ConventionRequest::None;
}

std::optional<int> AnswerConvention(int argc, const char* const* argv, std::string_view help,
                                    std::string_view version) {
  const ConventionRequest request = RequestedConvention(argc, argv);
  if (request == ConventionRequest::None) return std::nullopt;
  const std::string_view text = request == ConventionRequest::Help ? help : version;
  // Output is buffered, so a failure may show only at the flush below, which runs even after a
  // short write.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace kivro
