#pragma once
// How long output waits for a descriptor that takes no more bytes (a
// terminal that nobody reads, a full pipe). While the program runs it waits
// as long as the reader needs, looking every 100 ms whether it is still
// wanted; once the program is on its way out (a break or termination
// recorded, the exit handlers running) all its waits together last at most
// a second, and after that what does not fit at once is dropped. So a
// stalled terminal never keeps the process alive. Pure.

#include <cstdint>
#include <functional>

namespace kivro {

// What one write() did.
enum class WriteResult {
  Took,         // some bytes, and more are left
  Interrupted,  // EINTR: a signal came first
  Full,         // EAGAIN: a non-blocking descriptor takes nothing now
  Failed,       // anything else: the reader went away
};

// What the write loop does next.
enum class WriteStep {
  Write,   // write the rest at once
  Wait,    // wait (WaitNs) until the descriptor takes more, then write
  GiveUp,  // drop the rest
};

class OutputWaits {
 public:
  static constexpr std::int64_t kSliceNs = 100'000'000;
  static constexpr std::int64_t kEndingBudgetNs = 1'000'000'000;

  // `ending` tells whether the program is on its way out; an empty one:
  // never. `endingBudgetNs` is what all waits together may last then.
  explicit OutputWaits(std::function<bool()> ending = {},
                       std::int64_t endingBudgetNs = kEndingBudgetNs)
      : ending_(std::move(ending)), budgetNs_(endingBudgetNs) {}

  bool Ending() const { return ending_ && ending_(); }
  // After a write() on a `blocking` descriptor that gave `result`. A blocking
  // write cut short while the program ends is not repeated blindly: it could
  // block again with nobody to interrupt it, so the descriptor is waited for
  // (within the budget) first.
  WriteStep Next(WriteResult result, bool blocking) const;
  // Whether a blocking descriptor is to be waited for before the first write.
  bool WaitFirst(bool blocking) const { return blocking && Ending(); }
  // How long the next wait may last, in ns: a slice while the program runs,
  // what is left of the budget (at most a slice) once it ends; 0: give up.
  std::int64_t WaitNs() const;
  // Counts `ns` spent waiting (against the budget once the program ends).
  void Waited(std::int64_t ns);
  // True once a wait ran out of budget: the reader is taken to be gone.
  bool Stalled() const { return endingWaitedNs_ >= budgetNs_; }

 private:
  std::function<bool()> ending_;
  std::int64_t budgetNs_;
  std::int64_t endingWaitedNs_ = 0;
};

}  // namespace kivro
