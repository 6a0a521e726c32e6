// The terminal device's writes to a reader that stalls and then resumes.

#include "host/terminal/terminal_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/host/terminal/pseudo_terminal.h"

namespace kivro {
namespace {

// A write cut short may leave the terminal inside an escape sequence, so
// the next write begins with CAN, which ends it.
TEST(TerminalDevice, TheWriteAfterOneCutShortBeginsWithCancel) {
  test::PseudoTerminal terminal;
  std::atomic<bool> ending = true;  // on the way out: the waits end within a second
  const auto device = TerminalDevice::Open(terminal.SlavePath(), [&] { return ending.load(); });
  ASSERT_NE(device, nullptr);

  const std::string flood(1 << 20, 'a');  // far more than the terminal holds
  device->Write(flood);                   // nobody reads
  ASSERT_TRUE(device->Stalled());

  // The program runs on: the next write waits for the reader, who resumes.
  ending = false;
  std::thread writer([&] { device->Write("X"); });
  const std::string received = terminal.ReadUntil("X");
  writer.join();

  ASSERT_GE(received.size(), 2u);
  EXPECT_LT(received.size(), flood.size());
  EXPECT_EQ(received.substr(received.size() - 2), "\x18X");
  EXPECT_EQ(received.find_first_not_of('a'), received.size() - 2);
}

}  // namespace
}  // namespace kivro
