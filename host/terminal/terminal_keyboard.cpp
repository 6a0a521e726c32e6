#include "host/terminal/terminal_keyboard.h"

#include <poll.h>

#include <cerrno>

#include "host/common/monotonic_time.h"

namespace kivro {
namespace {
constexpr std::uint8_t kEscape = 27;
std::uint64_t NowMs() { return static_cast<std::uint64_t>(MonotonicNs() / 1'000'000); }
}  // namespace

void TerminalKeyboard::Take(std::string_view bytes) { decoder_.Feed(bytes, NowMs()); }

void TerminalKeyboard::Drain() {
  if (terminal_ == nullptr || closed_) return;
  const std::string input = terminal_->ReadAvailable(closed_);
  if (!input.empty()) decoder_.Feed(input, NowMs());
}

bool TerminalKeyboard::KeyAvailable() {
  Drain();
  // A sequence begun is decided within the lone-ESC timeout: waiting for
  // that, rather than promising a key, keeps a terminal reply split after
  // its ESC from leaving ReadKey waiting for a key nobody presses.
  for (auto left = decoder_.MsUntilDecided(NowMs()); left && *left > 0;
       left = decoder_.MsUntilDecided(NowMs())) {
    const bool noInput = terminal_ == nullptr || closed_;
    pollfd ready{noInput ? -1 : terminal_->Fd(), POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(*left) + 1) < 0 && errno != EINTR) closed_ = true;
    onWake_();
    Drain();
  }
  return decoder_.KeyReady(NowMs());
}

std::uint8_t TerminalKeyboard::ReadKey() {
  bool waited = false;
  for (;;) {
    onWake_();
    Drain();
    if (auto key = decoder_.Next(NowMs())) {
      if (waited) onBlocked_();
      return *key;
    }
    const auto untilDecided = decoder_.MsUntilDecided(NowMs());
    const bool noInput = terminal_ == nullptr || closed_;
    if (noInput && !untilDecided) return kEscape;
    const int timeoutMs = untilDecided ? static_cast<int>(*untilDecided) + 1 : -1;
    if (!untilDecided) waited = true;
    pollfd ready{noInput ? -1 : terminal_->Fd(), POLLIN, 0};  // fd -1: only the timeout
    if (poll(&ready, 1, timeoutMs) < 0 && errno != EINTR) closed_ = true;
  }
}

}  // namespace kivro
