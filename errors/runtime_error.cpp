#include "errors/runtime_error.h"

#include <cerrno>
#include <cstdio>

namespace kivro {

std::string FormatFatalReport(int errorNumber, std::uint32_t place) {
  char report[40];
  std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.\r\n", errorNumber & 0xFF,
                static_cast<unsigned>(place >> 16) & 0xFFFF, static_cast<unsigned>(place) & 0xFFFF);
  return report;
}

int HostErrorNumber(int errnoValue, IoDirection direction) {
  switch (errnoValue) {
    case ENOENT: return 2;   // file not found
    case ENOTDIR: return 3;  // path not found
    case EMFILE:
    case ENFILE: return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EISDIR: return 5;  // access denied
    case EBADF: return 6;   // invalid handle
    case ENOMEM: return 8;  // not enough memory
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskWrite;
    case EROFS: return kErrorDeviceBase + 0;  // write-protected
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kErrorDeviceBase + 2;  // drive not ready
    case EIO:
      return kErrorDeviceBase + (direction == IoDirection::Write ? 10 : 11);  // write / read fault
    default: break;
  }
  switch (direction) {
    case IoDirection::Read: return 100;                     // disk read error
    case IoDirection::Write: return kErrorDeviceBase + 10;  // write fault
    case IoDirection::Open: return 2;
  }
  return 100;
}

}  // namespace kivro
