#pragma once
// Standard handles played from a script: each read and write call takes the
// next scripted outcome; once the script is used up reads give the end of the
// input and writes store everything. Every write call is recorded. `reads`
// script the first input; each of `laterInputs` becomes the script when its
// turn comes, or fails to open with its errno.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "octflip/std_handles.h"

namespace kivro::octflip::testing {

struct ScriptedRead {
  std::string bytes;  // delivered when errnoValue is 0
  int errnoValue = 0;
  bool setsBreak = false;  // Ctrl-C arrives during this call
};

struct ScriptedWrite {
  int errnoValue = 0;
  std::size_t stores = static_cast<std::size_t>(-1);  // at most this many bytes
  bool setsBreak = false;
};

struct ScriptedInput {
  std::deque<ScriptedRead> reads;
  int openErrno = 0;
};

class FakeStdHandles final : public StdHandles {
 public:
  std::deque<ScriptedRead> reads;
  std::deque<ScriptedInput> laterInputs;
  std::deque<ScriptedWrite> writes;
  bool terminal = false;

  std::vector<std::size_t> readSizesAsked;
  std::vector<std::string> writeCalls;  // the bytes given to each write call
  std::string stored;                   // the bytes that reached the output
  std::string report;                   // what reached standard error
  int inputsOpened = 0;

  InputOpening OpenNextInput() override {
    if (inputsOpened++ == 0) return {InputOpening::Outcome::Opened, 0};
    if (laterInputs.empty()) return {InputOpening::Outcome::NoMore, 0};
    ScriptedInput next = std::move(laterInputs.front());
    laterInputs.pop_front();
    if (next.openErrno != 0) return {InputOpening::Outcome::Failed, next.openErrno};
    reads = std::move(next.reads);
    return {InputOpening::Outcome::Opened, 0};
  }

  IoResult Read(std::span<std::uint8_t> buffer) override {
    readSizesAsked.push_back(buffer.size());
    if (reads.empty()) return {};
    ScriptedRead next = reads.front();
    reads.pop_front();
    if (next.setsBreak) breakFlag_ = 1;
    if (next.errnoValue != 0) return {0, next.errnoValue};
    const std::size_t count = std::min(buffer.size(), next.bytes.size());
    std::copy_n(next.bytes.begin(), count, buffer.begin());
    if (count < next.bytes.size()) reads.push_front({next.bytes.substr(count)});
    return {count, 0};
  }

  IoResult Write(std::span<const std::uint8_t> bytes) override {
    writeCalls.emplace_back(bytes.begin(), bytes.end());
    ScriptedWrite next;
    if (!writes.empty()) {
      next = writes.front();
      writes.pop_front();
    }
    if (next.setsBreak) breakFlag_ = 1;
    if (next.errnoValue != 0) return {0, next.errnoValue};
    const std::size_t count = std::min(bytes.size(), next.stores);
    stored.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
    return {count, 0};
  }

  void WriteReport(std::span<const std::uint8_t> bytes) override {
    report.append(bytes.begin(), bytes.end());
  }

  bool OutputIsTerminal() override { return terminal; }
  const volatile std::sig_atomic_t& BreakFlag() override { return breakFlag_; }

 private:
  volatile std::sig_atomic_t breakFlag_ = 0;
};

}  // namespace kivro::octflip::testing
