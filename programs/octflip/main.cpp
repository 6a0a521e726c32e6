// octflip: standard input to standard output with "<" and ">" exchanged
// before each line's first ";". Arguments are ignored, but for a lone
// --help or --version.
#include <optional>

#include "host/common/program_conventions.h"
#include "host/common/standard_descriptors.h"
#include "host/octflip/posix_std_handles.h"
#include "octflip/filter_run.h"
#include "programs/octflip/help_texts.h"

int main(int argc, char** argv) {
  kivro::OpenClosedStandardDescriptors();
  if (const std::optional<int> answered = kivro::AnswerConvention(
          argc, argv, kivro::OctflipHelpText(), kivro::OctflipVersionText()))
    return *answered;
  kivro::octflip::InstallSignalHandling();
  kivro::octflip::PosixStdHandles handles;
  return kivro::octflip::RunFilter(handles);
}
