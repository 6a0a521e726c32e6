// octflip: its inputs (the named files in order, "-" standing for standard
// input; standard input when none is named) to standard output with "<" and
// ">" exchanged before each line's first ";". A lone --help or --version is
// answered instead.
#include <optional>
#include <string>
#include <vector>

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
  kivro::octflip::PosixStdHandles handles(std::vector<std::string>(argv + 1, argv + argc));
  return kivro::octflip::RunFilter(handles);
}
