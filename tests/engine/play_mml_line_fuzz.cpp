// libFuzzer target: any bytes as one score line. Besides the sanitizers it
// checks what a line may never do to the devices (see CheckingDevices) and
// that no tone is left sounding at the end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/mml.h"
#include "tests/engine/checked_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kivro::test::CheckedEngine engine;
  kivro::PlayMmlLine(std::string(reinterpret_cast<const char*>(data), size));
  kivro::test::Require(!engine.Devices().Sounding(), "a tone left sounding at the end of the line");
  return 0;
}
