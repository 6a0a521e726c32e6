#pragma once
// The program-wide chain of exit handlers and the ways a program ends.
//
// A handler installs itself by remembering ExitProc and putting itself in
// its place; when it runs it first puts the remembered handler back, so the
// older handlers run after it, most recently installed first.

#include <cstdint>
#include <functional>
#include <string_view>

namespace kivro {

using ExitHandler = void (*)();

// The first handler of the chain, or nullptr.
extern ExitHandler ExitProc;

// Thrown to end the program; RunProgram catches it. Nothing else may.
struct ProgramEnd {
  int exitCode = 0;
  int errorNumber = 0;           // a fatal error's number, 0 for an ordinary end
  std::uint32_t errorPlace = 0;  // where the fatal error was detected
};

// Ends the program with `exitCode` through the exit handlers.
[[noreturn]] void EndProgram(int exitCode);

// Ends the program with the fatal-error report of `errorNumber`: the exit
// handlers run first, then the report is written, and the exit code is the
// error number's low 8 bits. `place` names where the error was detected.
[[noreturn]] void RaiseFatalError(int errorNumber, std::uint32_t place);

// True while the exit handlers run.
bool ExitInProgress();
// While the exit handlers run: the exit code the program ends with (0 at the
// normal end), so a handler can tell an orderly end from an abrupt one.
int EndingExitCode();

// Runs `body`. However it ends (returning, EndProgram, a fatal error), the
// exit handlers run; a fatal error's report then goes to `writeReport`.
// Returns the exit code, 0 when `body` returns.
int RunProgram(const std::function<void()>& body,
               const std::function<void(std::string_view)>& writeReport);

}  // namespace kivro
