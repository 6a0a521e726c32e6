#pragma once
// One run of octflip over the given handles, from the first byte of its
// inputs to the exit code.

#include <cstdint>

#include "octflip/line_flip.h"
#include "octflip/std_handles.h"

namespace kivro::octflip {

inline constexpr int kExitUserBreak = 255;

// The place in a fatal-error report: segment 0001, offset the FlipStep after
// which the error was noticed, or kFinalFlushOffset for the write of the last
// buffer.
inline constexpr std::uint16_t kReportSegment = 0x0001;
inline constexpr std::uint16_t kFinalFlushOffset = 0x0070;

// Copies the inputs to standard output, exchanging the octave signs, and
// returns the exit code: 0 once all was copied and written; 255 after a user
// break (what the output buffer held is written, no report); the error number
// of an input that cannot be opened, after writing what the output buffer
// held (the host has said why); otherwise the error number of the first
// failed read or write, after writing what the output buffer held and then
// the fatal-error report to standard error (either write may fail unnoticed).
int RunFilter(StdHandles& handles);

}  // namespace kivro::octflip
