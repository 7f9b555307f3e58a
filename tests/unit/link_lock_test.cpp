// The link lock hands the link over in arrival order: a thread that gives
// it up and asks again at once goes behind those already waiting.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "link/ticket_lock.h"

namespace {

using quorlin::TicketLock;

// Spins until the lock reports exactly `count` takers, the holder included: with the main thread
// holding it and one waiter started, that is 2. Each waiter thus has its place before the next
// thread starts, which fixes the order as B, C, D.
void wait_until_queued(const TicketLock& lock, std::uint32_t count) {
  while (lock.queued() != count) std::this_thread::yield();
}

TEST(LinkLock, ServesWaitersInArrivalOrderBeforeAReturningHolder) {
  for (int round = 0; round < 50; ++round) {
    TicketLock lock;
    std::mutex order_lock;
    std::vector<char> order;
    const auto note = [&](char who) {
      const std::lock_guard<std::mutex> guard(order_lock);
      order.push_back(who);
    };
    lock.lock();
    std::vector<std::thread> waiters;
    for (const char who : {'B', 'C', 'D'}) {
      waiters.emplace_back([&, who] {
        lock.lock();
        note(who);
        lock.unlock();
      });
      wait_until_queued(lock, static_cast<std::uint32_t>(waiters.size() + 1));
    }
    lock.unlock();
    // Three threads already wait, so this second lock() must be served fourth. A lock that let the
    // releasing thread straight back in would put A first in `order`.
    lock.lock();
    note('A');
    lock.unlock();
    for (std::thread& waiter : waiters) waiter.join();
    ASSERT_EQ(order, (std::vector<char>{'B', 'C', 'D', 'A'})) << "round " << round;
    EXPECT_EQ(lock.queued(), 0u);
  }
}

TEST(LinkLock, KeepsOutEveryOtherTakerWhileHeld) {
  TicketLock lock;
  int inside = 0;
  int most_inside = 0;
  long total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        lock.lock();
        // These counters are plain integers guarded by the lock alone. A second thread inside
        // would push `inside` to 2, and lost updates would leave `total` short of 4 * 2000.
        most_inside = std::max(most_inside, ++inside);
        ++total;
        --inside;
        lock.unlock();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(most_inside, 1);
  EXPECT_EQ(total, 8000);
}

}  // namespace
