#pragma once
// The keyboard of the controlling terminal, through the key decoder.
// KeyAvailable waits only while an escape sequence is begun (at most the
// lone-ESC timeout after its last byte), so that a true answer always has a
// key behind it; ReadKey waits in poll(). Both run `onWake` on every wake (a
// signal acts at once). Without a terminal, or once it has
// hung up, there are no keys: KeyAvailable is false and ReadKey answers ESC
// (27) at once, so nothing waits for a key nobody can press.

#include <cstdint>
#include <functional>
#include <string_view>

#include "console/devices.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_device.h"

namespace kivro {

class TerminalKeyboard : public Keyboard {
 public:
  // `terminal` may be null; `onBlocked` runs when ReadKey really had to wait.
  TerminalKeyboard(const TerminalDevice* terminal, std::function<void()> onWake,
                   std::function<void()> onBlocked)
      : terminal_(terminal), onWake_(std::move(onWake)), onBlocked_(std::move(onBlocked)) {}

  bool KeyAvailable() override;
  std::uint8_t ReadKey() override;
  // Input read by someone else (the width probe) that belongs to the keys.
  void Take(std::string_view bytes);

 private:
  void Drain();

  const TerminalDevice* terminal_;
  std::function<void()> onWake_;
  std::function<void()> onBlocked_;
  KeyDecoder decoder_;
  bool closed_ = false;
};

}  // namespace kivro
