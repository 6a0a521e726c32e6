#include "host/sound/presenter_wakers.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>

#include "host/sound/host_process.h"

namespace kivro {

PresenterWakers::PresenterWakers(AudioTimeline::Presenter present, const WakeUpWishes& wishes,
                                 const std::vector<int>& cpus, std::int64_t lagNs)
    : present_(std::move(present)), wishes_(wishes), lagNs_(lagNs) {
  // The player runs anywhere but on these threads' CPUs, so that one
  // held CPU never holds both.
  if (pthread_getaffinity_np(pthread_self(), sizeof playerCpus_, &playerCpus_) == 0) {
    cpu_set_t elsewhere = playerCpus_;
    for (const int cpu : cpus) CPU_CLR(cpu, &elsewhere);
    playerMoved_ = CPU_COUNT(&elsewhere) > 0 &&
                   pthread_setaffinity_np(pthread_self(), sizeof elsewhere, &elsewhere) == 0;
  }
  // Started with every signal blocked, so that none is ever theirs.
  SignalsBlocked blocked;
  for (const int cpu : cpus) threads_.emplace_back([this, cpu] { Run(cpu); });
}

PresenterWakers::~PresenterWakers() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  if (playerMoved_) pthread_setaffinity_np(pthread_self(), sizeof playerCpus_, &playerCpus_);
}

void PresenterWakers::DueAt(std::int64_t dueNs) {
  {
    std::lock_guard lock(mutex_);
    if (dueNs >= due_) return;  // they wake in time for it already
    due_ = dueNs;
  }
  wake_.notify_all();
}

void PresenterWakers::Run(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
  const PromptWakeUps wakeUps(wishes_);
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const std::int64_t now = MonotonicNs();
    if (due_ != AudioTimeline::kNever && due_ + lagNs_ <= now) {
      const std::int64_t before = due_;
      lock.unlock();
      const std::int64_t next = present_(now);
      lock.lock();
      // A deadline learned meanwhile stands unless it is the one just met.
      due_ = due_ == before ? next : std::min(due_, next);
      continue;
    }
    if (due_ == AudioTimeline::kNever) {
      wake_.wait(lock);
    } else {
      // libstdc++'s steady clock is CLOCK_MONOTONIC.
      wake_.wait_until(lock, std::chrono::steady_clock::time_point(
                                 std::chrono::nanoseconds(due_ + lagNs_)));
    }
  }
}

std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

}  // namespace kivro
