#pragma once
// A pseudo-terminal for tests: the console gets the slave side by its path,
// the test reads what the console wrote and types keys on the master side.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kivro::test {

class PseudoTerminal {
 public:
  PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slavePath_ = ptsname(master_);
    // Held open so the master never sees a hang-up between console sessions.
    slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    tcgetattr(slave_, &atOpening_);
  }
  ~PseudoTerminal() {
    close(slave_);
    close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& SlavePath() const { return slavePath_; }

  void Type(std::string_view keys) const {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      throw std::runtime_error("typing failed");
    }
  }

  // Everything the console wrote until `needle` has come (or 5 s passed,
  // which only guards against a hang; the caller checks the content).
  std::string ReadUntil(std::string_view needle) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (received_.find(needle) == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      char buffer[512];
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count > 0) received_.append(buffer, static_cast<std::size_t>(count));
    }
    const std::size_t end = received_.find(needle);
    const std::size_t cut = end == std::string::npos ? received_.size() : end + needle.size();
    std::string taken = received_.substr(0, cut);
    received_.erase(0, cut);
    return taken;
  }

  // Writes `marker` from the slave side, so the next ReadUntil(marker) shows
  // exactly what the console wrote before it.
  void Mark(std::string_view marker) const {
    if (write(slave_, marker.data(), marker.size()) < 0) throw std::runtime_error("mark failed");
  }

  termios SlaveModes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }
  const termios& ModesAtOpening() const { return atOpening_; }
  void SetModes(const termios& modes) const { tcsetattr(slave_, TCSANOW, &modes); }
  void SetSize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }

 private:
  int master_;
  int slave_ = -1;
  std::string slavePath_;
  std::string received_;
  termios atOpening_{};
};

}  // namespace kivro::test
