// octflip: standard input to standard output with "<" and ">" exchanged
// before each line's first ";". Arguments are ignored.
#include "octflip/filter_run.h"
#include "host/files/posix_std_handles.h"

int main() {
  kivro::octflip::InstallSignalHandling();
  kivro::octflip::PosixStdHandles handles;
  return kivro::octflip::RunFilter(handles);
}
