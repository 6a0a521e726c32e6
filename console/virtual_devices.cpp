/*
 * Replays typed keys in order and logs speaker calls as text stamped with virtual time, so a test
 * can compare whole event lists.
 */
#include "console/virtual_devices.h"

#include <stdexcept>

namespace kivro {

std::uint8_t ScriptedKeyboard::ReadKey() {
  if (keys_.empty()) throw std::logic_error("ReadKey with no scripted key left");
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void RecordingSpeaker::StartTone(std::uint16_t hz) {
  events_.push_back("start " + std::to_string(hz) + " @" + std::to_string(clock_.NowMs()));
  sounding_ = true;
}

void RecordingSpeaker::StopTone() {
  events_.push_back("stop @" + std::to_string(clock_.NowMs()));
  sounding_ = false;
}

void RecordingSpeaker::Silence() {
  // Has its own word in the log, which keeps it distinguishable from StopTone.
  events_.push_back("silence @" + std::to_string(clock_.NowMs()));
  sounding_ = false;
}

}  // namespace kivro
