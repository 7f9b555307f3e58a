// A lock that hands itself over in arrival order. A plain mutex lets the
// thread that releases it take it again before a waiter has woken, so one
// thread on a busy link can starve the others; here each taker draws a
// ticket and the link serves tickets in turn.
//
// Zero is its idle state, so a table of them costs no memory until used.
#ifndef QUORLIN_LINK_TICKET_LOCK_H_
#define QUORLIN_LINK_TICKET_LOCK_H_

#include <atomic>
#include <cstdint>

namespace quorlin {

class TicketLock {
 public:
  void lock() {
    const std::uint32_t ticket = next_.fetch_add(1, std::memory_order_relaxed);
    for (std::uint32_t now = serving_.load(std::memory_order_acquire); now != ticket;
         now = serving_.load(std::memory_order_acquire)) {
      serving_.wait(now, std::memory_order_acquire);
    }
  }
  void unlock() {
    serving_.fetch_add(1, std::memory_order_release);
    // Every waiter checks its own ticket; only the next one goes on.
    serving_.notify_all();
  }
  // The holder and the waiters, for tests.
  std::uint32_t queued() const {
    return next_.load(std::memory_order_acquire) - serving_.load(std::memory_order_acquire);
  }

 private:
  std::atomic<std::uint32_t> next_{0};
  std::atomic<std::uint32_t> serving_{0};
};

}  // namespace quorlin

#endif  // QUORLIN_LINK_TICKET_LOCK_H_
