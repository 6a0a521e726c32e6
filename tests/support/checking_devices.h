#pragma once
// Speaker and clock twins for the fuzz targets. They end the process at the
// first thing a run may never do to them: a tone outside 33..7902 Hz, a tone
// started while one sounds, a stop without a tone, a wait above 12000 ms.
// Every call is kept as a number, so that two runs can be compared.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/devices.h"

namespace kivro::test {

// Ends the process, naming the broken rule, when `holds` is false.
inline void Require(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "broken rule: %s\n", rule);
  std::abort();
}

class CheckingDevices : public Speaker, public Clock {
 public:
  // The kinds of call, in the top bits of each kept number.
  static constexpr std::uint32_t kStart = 1u << 16;  // | hz
  static constexpr std::uint32_t kStop = 2u << 16;
  static constexpr std::uint32_t kSilence = 3u << 16;
  static constexpr std::uint32_t kWait = 4u << 16;  // | ms

  void StartTone(std::uint16_t hz) override {
    Require(!sounding_, "a tone starts while one sounds");
    Require(hz >= 33 && hz <= 7902, "a tone outside 33..7902 Hz");
    sounding_ = true;
    calls_.push_back(kStart | hz);
  }
  void StopTone() override {
    Require(sounding_, "a stop without a tone");
    sounding_ = false;
    calls_.push_back(kStop);
  }
  void Silence() override {
    sounding_ = false;
    calls_.push_back(kSilence);
  }
  void DelayMs(std::uint16_t ms) override {
    Require(ms <= 12000, "a wait above 12000 ms");
    nowMs_ += ms;
    calls_.push_back(kWait | ms);
  }

  bool Sounding() const { return sounding_; }
  std::uint64_t NowMs() const { return nowMs_; }
  std::vector<std::uint32_t>& Calls() { return calls_; }

 private:
  bool sounding_ = false;
  std::uint64_t nowMs_ = 0;
  std::vector<std::uint32_t> calls_;
};

}  // namespace kivro::test
