#pragma once
// Virtual twins of the host devices, for tests and benchmarks: a scripted
// keyboard, a clock that only counts, a silent speaker and one that records
// every call with its virtual time.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/devices.h"

namespace kivro {

// Keys typed in advance. ReadKey on an empty queue throws std::logic_error:
// reading more keys than were typed is a fault of the test script, and the
// exception, which RunProgram lets through, fails the test that made it.
class ScriptedKeyboard : public Keyboard {
 public:
  void Type(std::uint8_t key) { keys_.push_back(key); }
  void Type(const std::string& keys) {
    for (char c : keys) Type(static_cast<std::uint8_t>(c));
  }
  bool KeyAvailable() override {
    ++checks_;
    return !keys_.empty();
  }
  std::uint8_t ReadKey() override;
  std::size_t Pending() const { return keys_.size(); }
  // How often KeyAvailable was asked.
  int AvailabilityChecks() const { return checks_; }

 private:
  std::deque<std::uint8_t> keys_;
  int checks_ = 0;
};

// DelayMs advances a counter and does not wait.
class VirtualClock : public Clock {
 public:
  void DelayMs(std::uint16_t ms) override {
    nowMs_ += ms;
    delays_.push_back(ms);
  }
  std::uint64_t NowMs() const { return nowMs_; }
  const std::vector<std::uint16_t>& Delays() const { return delays_; }

 private:
  std::uint64_t nowMs_ = 0;
  std::vector<std::uint16_t> delays_;
};

class SilentSpeaker : public Speaker {
 public:
  void StartTone(std::uint16_t) override {}
  void StopTone() override {}
};

// Records "start <hz> @<ms>" and "stop @<ms>" lines against a virtual clock.
class RecordingSpeaker : public Speaker {
 public:
  explicit RecordingSpeaker(const VirtualClock& clock) : clock_(clock) {}
  void StartTone(std::uint16_t hz) override;
  void StopTone() override;
  void Silence() override;
  const std::vector<std::string>& Events() const { return events_; }
  bool Sounding() const { return sounding_; }

 private:
  const VirtualClock& clock_;
  std::vector<std::string> events_;
  bool sounding_ = false;
};

}  // namespace kivro
