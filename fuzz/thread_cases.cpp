// Two threads on one link under any reply: a second call waits its turn
// behind one that is in its exchange, then runs with an exchange state of
// its own.
#include <atomic>
#include <thread>
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"
#include "link/module_state.h"

namespace {

void read_information(int port) {
  unsigned char address = 0;
  std::vector<unsigned char> info(12);
  (void)GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                             &info[7], &info[8], &info[9], &info[10], &info[11], port);
}

struct SecondCall {
  int port = 0;
  std::thread thread;
  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
};

// At the first frame sent, with the link held: starts the second call and
// returns once it waits for the link, or has ended without taking it.
void start_second_call(void* context, int, int, const unsigned char*, int) {
  auto* second = static_cast<SecondCall*>(context);
  if (second->started.exchange(true)) return;
  second->thread = std::thread([second] {
    read_information(second->port);
    second->done = true;
  });
  const quorlin::TicketLock& link =
      quorlin::Module.link_lock[static_cast<std::size_t>(second->port)];
  while (link.queued() < 2 && !second->done) std::this_thread::yield();
}

}  // namespace

QUORLIN_FUZZ_CASE(0x08, second_thread_on_the_link, GetReaderInformation, SetFrameTrace) {
  // Not on every index in turn: each costs a thread.
  if (quorlin::transport_of(port) == quorlin::Transport::kNone ||
      quorlin::fuzz::running_each_case()) {
    return;
  }
  SecondCall second;
  second.port = port;
  (void)SetFrameTrace(start_second_call, &second);
  read_information(port);
  if (second.thread.joinable()) second.thread.join();
  (void)SetFrameTrace(nullptr, nullptr);
}
