/*
 * Scoped locks that one thread may nest: each object records whether it took the lock itself, and
 * its destructor releases only then.
 */
#include "link/locks.h"

#include "link/module_state.h"

namespace quorlin {
namespace {

// Whether this thread holds the table lock.
thread_local bool holds_table = false;

}  // namespace

LinkLock::LinkLock(int port_index) : LinkLock(exchange_state(), port_index) {}

LinkLock::LinkLock(ExchangeState& state, int port_index) {
  if (transport_of(port_index) == Transport::kNone) return;
  state_ = &state;
  previous_ = state_->held_link;
  // With held_link already 3, a nested lock on 3 leaves taken_ null, so its destructor changes
  // nothing.
  if (port_index == previous_) return;
  taken_ = &Module.link_lock[static_cast<std::size_t>(port_index)];
  taken_->lock();
  state_->held_link = port_index;
}

LinkLock::~LinkLock() {
  if (taken_ == nullptr) return;
  taken_->unlock();
  state_->held_link = previous_;
}

TableLock::TableLock() {
  if (holds_table) return;
  Module.table_lock.lock();
  holds_table = true;
  taken_ = true;
}

TableLock::~TableLock() {
  // A nested TableLock leaves both the flag and the lock to the outer one.
  if (!taken_) return;
  holds_table = false;
  Module.table_lock.unlock();
}

}  // namespace quorlin
