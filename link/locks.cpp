#include "link/locks.h"

#include "link/module_state.h"

namespace quorlin {
namespace {

// The link whose lock this thread holds (0: none), and whether it holds the
// table lock.
thread_local int held_link = 0;
thread_local bool holds_table = false;

}  // namespace

LinkLock::LinkLock(int port_index) : previous_(held_link) {
  if (transport_of(port_index) == Transport::kNone || port_index == held_link) return;
  taken_ = &Module.link_lock[static_cast<std::size_t>(port_index)];
  taken_->lock();
  held_link = port_index;
}

LinkLock::~LinkLock() {
  if (taken_ == nullptr) return;
  taken_->unlock();
  held_link = previous_;
}

TableLock::TableLock() {
  if (holds_table) return;
  Module.table_lock.lock();
  holds_table = true;
  taken_ = true;
}

TableLock::~TableLock() {
  if (!taken_) return;
  holds_table = false;
  Module.table_lock.unlock();
}

}  // namespace quorlin
