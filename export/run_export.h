#pragma once
// The whole of kivro-export: the command line, the score through the player's
// loading and engine in virtual time, and the output.

#include <string>
#include <vector>

#include "export/export_host.h"

namespace kivro {

inline constexpr int kExportFailed = 1;
inline constexpr int kExportUsageError = 2;

// `arguments` are argv[1..]. Returns the exit code: 0 when the output is
// written, kExportUsageError for a bad command line, kExportFailed when the
// score or the output fails. Every failure is one line on the host's error
// stream, "kivro-export: " and the reason.
int RunExport(const std::vector<std::string>& arguments, ExportHost& host);

}  // namespace kivro
