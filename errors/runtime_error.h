#pragma once
// The fatal-error report and the error numbers of host failures, shared by
// the player and octflip.

#include <cstdint>
#include <string>

namespace kivro {

// Error numbers that are not the host's own.
inline constexpr int kErrorDiskWrite = 101;   // a write stored fewer bytes than given
inline constexpr int kErrorDeviceBase = 150;  // plus the critical-error code of a failing device
inline constexpr int kErrorHeapOverflow = 203;

// "Runtime error NNN at SSSS:OOOO." CR LF, with the error number's low 8 bits
// as three digits and `place` as two groups of four upper-case hex digits.
std::string FormatFatalReport(int errorNumber, std::uint32_t place);

enum class IoDirection { Read, Write, Open };

// The error number of a failed host operation, from its errno
// (docs/error-numbers.md has the table).
int HostErrorNumber(int errnoValue, IoDirection direction);

}  // namespace kivro
