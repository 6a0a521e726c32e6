// The queue between the player thread and the audio callback.

#include <gtest/gtest.h>

#include <thread>

#include "host/sound/spsc_queue.h"

namespace kivro {
namespace {

TEST(SpscQueue, HoldsItsCapacityInOrderAndRefusesMore) {
  SpscQueue<int, 4> queue;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(queue.Push(i));
  // All four slots are usable, and the refused 99 must overwrite nothing: the loop below still
  // reads 0 to 3.
  EXPECT_FALSE(queue.Push(99));
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(queue.Peek(), i);
    queue.Pop();
  }
  EXPECT_EQ(queue.Peek(), std::nullopt);
  queue.Pop();  // empty: nothing happens
  EXPECT_TRUE(queue.Push(5));
  EXPECT_EQ(queue.Peek(), 5);
}

TEST(SpscQueue, ItemsCrossThreadsInOrder) {
  SpscQueue<long, 64> queue;
  constexpr long kItems = 200000;
  std::thread producer([&] {
    for (long i = 0; i < kItems;) {
      // The number advances only once it is accepted, so a full queue means trying the same item
      // again, with none skipped.
      if (queue.Push(i)) ++i;
    }
  });
  long expected = 0;
  while (expected < kItems) {
    if (const auto item = queue.Peek()) {
      ASSERT_EQ(*item, expected);
      queue.Pop();
      ++expected;
    }
  }
  // The producer uses the queue by reference, so it must end before the queue does.
  producer.join();
}

}  // namespace
}  // namespace kivro
