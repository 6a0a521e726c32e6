// The threads that show the screen beside the player, on the real system:
// they run the presenter at the deadlines they are told and at those it
// returns, from threads of their own, and stop at once when they go.

#include "host/sound/presenter_wakers.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "host/sound/host_process.h"

namespace kivro {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kLagNs = 300'000;

// Records each call (its time and thread) and returns the next deadline it
// was given, once.
struct RecordingPresenter {
  std::mutex lock;
  std::vector<std::int64_t> calledNs;
  std::vector<std::thread::id> callers;
  std::vector<std::int64_t> nextDue;  // returned in turn, then kNever

  std::int64_t operator()(std::int64_t nowNs) {
    const std::lock_guard hold(lock);
    calledNs.push_back(nowNs);
    callers.push_back(std::this_thread::get_id());
    if (nextDue.empty()) return AudioTimeline::kNever;
    const std::int64_t next = nextDue.front();
    nextDue.erase(nextDue.begin());
    return next;
  }
  std::size_t Calls() {
    const std::lock_guard hold(lock);
    return calledNs.size();
  }
};

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 2000 && !done(); ++i) SleepUntilNs(MonotonicNs() + kMs);
  return done();
}

TEST(PresenterWakers, ShowWhatIsDueFromThreadsOfTheirOwn) {
  RecordingPresenter presenter;
  const std::int64_t due = MonotonicNs() + 20 * kMs;
  presenter.nextDue = {due + 30 * kMs};  // the first call returns the next deadline
  {
    PresenterWakers wakers([&](std::int64_t now) { return presenter(now); }, WakeUpWishes{0, 0},
                           {0, 0}, kLagNs);
    ASSERT_EQ(wakers.Threads(), 2U);
    EXPECT_EQ(presenter.Calls(), 0U) << "nothing is due before it is told";
    wakers.DueAt(due);
    // The first to wake shows what is due (the other finds the deadline
    // met), and then the deadline the presenter returned.
    ASSERT_TRUE(WaitFor([&] { return presenter.Calls() >= 2; }));
  }
  const std::lock_guard hold(presenter.lock);
  EXPECT_GE(presenter.calledNs[0], due + kLagNs) << "just after the deadline, not at it";
  EXPECT_GE(presenter.calledNs.back(), due + 30 * kMs + kLagNs) << "the deadline it returned was kept";
  for (const std::thread::id caller : presenter.callers)
    EXPECT_NE(caller, std::this_thread::get_id());
}

TEST(PresenterWakers, AnEarlierDeadlineWakesThemAndALaterOneDoesNotDelayIt) {
  RecordingPresenter presenter;
  PresenterWakers wakers([&](std::int64_t now) { return presenter(now); }, WakeUpWishes{0, 0},
                         {0, 0}, kLagNs);
  const std::int64_t early = MonotonicNs() + 30 * kMs;
  wakers.DueAt(MonotonicNs() + 10'000 * kMs);
  wakers.DueAt(early);
  wakers.DueAt(early + 5'000 * kMs);
  ASSERT_TRUE(WaitFor([&] { return presenter.Calls() >= 1; }));
  const std::lock_guard hold(presenter.lock);
  EXPECT_GE(presenter.calledNs[0], early);
  EXPECT_LT(presenter.calledNs[0], early + 1'000 * kMs);
}

TEST(PresenterWakers, KeepThePlayerOffTheirCpusWhileTheyRun) {
  cpu_set_t before;
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2 || !CPU_ISSET(0, &before)) GTEST_SKIP() << "needs CPU 0 and another";
  {
    PresenterWakers wakers([](std::int64_t) { return AudioTimeline::kNever; }, WakeUpWishes{0, 0},
                           {0}, kLagNs);
    cpu_set_t during;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof during, &during), 0);
    EXPECT_FALSE(CPU_ISSET(0, &during));
    EXPECT_EQ(CPU_COUNT(&during), CPU_COUNT(&before) - 1);
  }
  cpu_set_t after;
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof after, &after), 0);
  EXPECT_TRUE(CPU_EQUAL(&after, &before));
}

TEST(PresenterWakers, StopAtOnceWhileWaiting) {
  std::atomic<int> calls = 0;
  const std::int64_t start = MonotonicNs();
  {
    PresenterWakers wakers(
        [&](std::int64_t) {
          ++calls;
          return AudioTimeline::kNever;
        },
        WakeUpWishes{0, 0}, {0, 0}, kLagNs);
    wakers.DueAt(MonotonicNs() + 60'000 * kMs);
  }
  EXPECT_EQ(calls, 0);
  EXPECT_LT(MonotonicNs() - start, 5'000 * kMs);
}

}  // namespace
}  // namespace kivro
