#pragma once
// The controlling terminal as a file: opened by path (normally /dev/tty),
// raw unechoed input that keeps the signal keys (Ctrl-C still raises SIGINT),
// whole writes that wait for a stalled terminal only as long as the program
// wants them (OutputWaits), non-blocking reads. Closing puts the saved modes
// back.

#include <termios.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/common/output_waits.h"

namespace kivro {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

class TerminalDevice {
 public:
  // Nullptr when `path` cannot be opened as a terminal (no controlling
  // terminal: CI, cron, a detached process). `ending` says when the program
  // is on its way out (see OutputWaits); empty: never.
  static std::unique_ptr<TerminalDevice> Open(const std::string& path,
                                              std::function<bool()> ending = {});
  ~TerminalDevice();
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  int Fd() const { return fd_; }
  // Input without line editing or echo, CR not turned into LF, no output
  // processing; the signal keys stay (Ctrl-C, Ctrl-\ and Ctrl-Z, which
  // stops the program as SIGTSTP from outside does: the signal guard gives
  // the terminal back first). Applying it again re-takes the terminal (after
  // SIGCONT).
  void EnterRawMode();
  void LeaveRawMode();
  // The saved modes were put back by someone else (a stop's signal handler).
  void ForgetRawMode() { raw_ = false; }
  bool InRawMode() const { return raw_; }
  // The modes found at opening, for the emergency restore.
  const termios& SavedModes() const { return saved_; }

  // Writes all of `bytes`; a terminal that went away is ignored, and one
  // that stopped reading is waited for only as OutputWaits allows. After a
  // write that was cut short, the next one starts with CAN, which ends the
  // escape sequence the terminal may still be in.
  void Write(std::string_view bytes) const;
  // True once a write ran out of its waiting time.
  bool Stalled() const { return waits_.Stalled(); }
  // Whatever input is waiting, without waiting; "" when none. `closed` is set
  // when the terminal reports its end (hang-up, end of input).
  std::string ReadAvailable(bool& closed) const;
  // The window size; 80x25 when the terminal does not tell.
  TerminalSize Size() const;

 private:
  struct OpenedKey {};  // only Open makes one

 public:
  TerminalDevice(OpenedKey, int fd, const termios& saved, std::function<bool()> ending)
      : fd_(fd), saved_(saved), waits_(std::move(ending)) {}

 private:
  int fd_;
  termios saved_;
  bool raw_ = false;
  mutable OutputWaits waits_;
  mutable bool cutShort_ = false;
};

}  // namespace kivro
