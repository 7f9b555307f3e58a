// The locks that let calls run from any thread: one per link, so that two
// calls on one link wait for each other and calls on different links run
// side by side, and the table lock, which opens, closes and settings take.
// A thread that already holds a lock takes it no second time, so an export
// may call another. A link lock is handed over in arrival order.
#ifndef QUORLIN_LINK_LOCKS_H_
#define QUORLIN_LINK_LOCKS_H_

#include "link/ticket_lock.h"

namespace quorlin {

struct ExchangeState;

// Holds the lock of the link that port_index names, if it names one.
class LinkLock {
 public:
  explicit LinkLock(int port_index);
  // The same for the calling thread, whose exchange state is at hand.
  LinkLock(ExchangeState& state, int port_index);
  ~LinkLock();
  LinkLock(const LinkLock&) = delete;
  LinkLock& operator=(const LinkLock&) = delete;

 private:
  TicketLock* taken_ = nullptr;
  ExchangeState* state_ = nullptr;
  int previous_ = 0;
};

// Holds the table lock. Take it before any link lock, never after.
class TableLock {
 public:
  TableLock();
  ~TableLock();
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

 private:
  bool taken_ = false;
};

}  // namespace quorlin

#endif  // QUORLIN_LINK_LOCKS_H_
