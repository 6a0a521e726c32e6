#pragma once
// The small interfaces through which the console services reach the host:
// keyboard, speaker and clock. The host layer implements them for Linux,
// tests implement them as virtual twins.

#include <cstdint>

namespace kivro {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True when a keystroke waits; never waits and never takes the key.
  virtual bool KeyAvailable() = 0;
  // Waits for and returns the next keystroke's character (ESC is 27). A key
  // without a character returns 0, then its code on the next call.
  virtual std::uint8_t ReadKey() = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // A continuous square-wave tone of `hz` (callers pass 33..7902) until StopTone.
  virtual void StartTone(std::uint16_t hz) = 0;
  virtual void StopTone() = 0;
  // Silences at once, dropping tones queued for the future (the program ends).
  virtual void Silence() {}
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Returns after `ms` milliseconds; at once for 0.
  virtual void DelayMs(std::uint16_t ms) = 0;
};

}  // namespace kivro
