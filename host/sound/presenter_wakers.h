#pragma once
// Threads that wake at the screen's deadlines beside the player thread, each
// on a CPU of its own, and show what is due. On a virtual machine whose host
// is overcommitted a CPU is held for milliseconds at a time, and a thread
// whose timer falls in such a gap wakes only when its CPU runs again,
// whatever its priority; the same moment seldom finds two CPUs held. So the
// player (kept off these threads' CPUs while they run) and these threads
// wake for each screen; they wake `lagNs` after its deadline, so that a
// player on time shows it alone and they find nothing due, without waiting
// for the display's lock.
//
// The presenter is called from these threads: it must lock what it draws.
// Each thread blocks every signal (they stay the player thread's) and asks
// for the player's wake-ups (a real-time priority where allowed). Made and
// ended on the player thread.

#include <sched.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "host/present/audio_timeline.h"
#include "host/sound/wake_up_plan.h"

namespace kivro {

class PresenterWakers {
 public:
  // One thread per CPU in `cpus`.
  PresenterWakers(AudioTimeline::Presenter present, const WakeUpWishes& wishes,
                  const std::vector<int>& cpus, std::int64_t lagNs);
  // Stops the threads and waits for them; the player's CPUs are put back.
  ~PresenterWakers();
  PresenterWakers(const PresenterWakers&) = delete;
  PresenterWakers& operator=(const PresenterWakers&) = delete;

  // The next screen is due at `dueNs` (AudioTimeline::kNever: none waits),
  // as the player learned it from the presenter.
  void DueAt(std::int64_t dueNs);
  std::size_t Threads() const { return threads_.size(); }

 private:
  void Run(int cpu);

  AudioTimeline::Presenter present_;
  WakeUpWishes wishes_;
  std::int64_t lagNs_;
  cpu_set_t playerCpus_{};  // the player thread's before
  bool playerMoved_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::int64_t due_ = AudioTimeline::kNever;  // guarded by mutex_
  bool stop_ = false;                         // guarded by mutex_
  std::vector<std::thread> threads_;
};

// The CPUs this process may run on, in order.
std::vector<int> AllowedCpus();

}  // namespace kivro
