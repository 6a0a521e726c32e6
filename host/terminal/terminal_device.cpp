#include "host/terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "host/common/write_all.h"

namespace kivro {

std::unique_ptr<TerminalDevice> TerminalDevice::Open(const std::string& path,
                                                     std::function<bool()> ending) {
  if (path.empty()) return nullptr;
  // Non-blocking: a write to a terminal nobody reads waits in poll, where
  // the program decides how long (the description is this program's own).
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  termios saved{};
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<TerminalDevice>(OpenedKey{}, fd, saved, std::move(ending));
}

TerminalDevice::~TerminalDevice() {
  LeaveRawMode();
  close(fd_);
}

void TerminalDevice::EnterRawMode() {
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Interrupted when the program was stopped meanwhile (from the background
  // by SIGTTOU): it is tried again once the program goes on, unless it is
  // ending (the wait for the output to drain may never end).
  int result = 0;
  while ((result = tcsetattr(fd_, TCSADRAIN, &raw)) != 0 && errno == EINTR && !waits_.Ending()) {
  }
  if (result == 0) raw_ = true;
}

void TerminalDevice::LeaveRawMode() {
  if (!raw_) return;
  tcsetattr(fd_, Stalled() ? TCSANOW : TCSADRAIN, &saved_);
  raw_ = false;
}

void TerminalDevice::Write(std::string_view bytes) const {
  if (bytes.empty()) return;
  if (cutShort_) {
    cutShort_ = false;
    Write("\x18");
  }
  // A terminal that hung up has nobody to see the rest.
  if (WriteWithin(fd_, bytes, waits_) == ETIMEDOUT) cutShort_ = true;
}

std::string TerminalDevice::ReadAvailable(bool& closed) const {
  std::string input;
  std::array<char, 256> buffer{};
  for (;;) {
    pollfd ready{fd_, POLLIN, 0};
    const int events = poll(&ready, 1, 0);
    if (events < 0 && errno == EINTR) continue;
    if (events <= 0) break;
    if ((ready.revents & POLLIN) == 0) {
      closed = (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      break;
    }
    const ssize_t count = read(fd_, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // A read from the background where SIGTTIN is ignored: not the end of
    // the terminal, only no keys until the program is in the foreground.
    if (count < 0 && errno == EIO && tcgetpgrp(fd_) > 0 && tcgetpgrp(fd_) != getpgrp()) break;
    if (count <= 0) {
      closed = true;
      break;
    }
    input.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return input;
}

TerminalSize TerminalDevice::Size() const {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {size.ws_col, size.ws_row};
}

}  // namespace kivro
