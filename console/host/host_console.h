#pragma once
// The player's console on a Linux host. With a controlling terminal it is a
// real terminal program: raw unechoed keys, the emulated screen rendered in
// UTF-8, the alternate screen from the first ClearScreen on. Without one
// (CI, cron) the text goes to standard output as plain UTF-8 lines and there
// are no keys. The terminal is restored on every way out.

#include <memory>

#include "console/devices.h"
#include "console/emulated_console.h"

namespace kivro {

class HostConsole {
 public:
  HostConsole();
  ~HostConsole();
  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;

  // Takes the terminal (raw keys, signal handlers) and puts the console's own
  // exit handler, which gives the terminal back, into the exit chain.
  void Start();

  EmulatedConsole& Console();
  Keyboard& Keys();
  // DelayMs on the monotonic clock to absolute deadlines; a user break or a
  // termination signal cuts the wait short and is acted on at once.
  Clock& HostClock();
  bool HasTerminal() const;

  // Gives the terminal back now (idempotent; the destructor and the exit
  // handler call it too).
  void Restore();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kivro
