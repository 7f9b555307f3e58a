// The fake platform's clock and links.
#include "platform/fake/fake_world.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace quorlin::fake {

// Holds the single world that the fake platform shares, along with its clock and byte links. Time
// is a counter that waits and pauses push forward. A link keeps arrivals sorted by absolute due
// time, and they become visible once the clock reaches them; each write is recorded and then shown
// to the peer, which may schedule replies.
World& world() {
  static World instance;
  return instance;
}

void advance_to(std::uint64_t at) {
  world().elapsed = std::max(world().elapsed, at);
}

// Destroys every endpoint and reader, so references obtained earlier must not be used afterwards.
void reset(std::uint32_t start_tick) {
  World& w = world();
  w = World{};
  w.start_tick = start_tick;
}

std::uint32_t now() {
  // Wraps at 32 bits: a start tick of 0xFFFFFFF0 plus 0x20 elapsed gives 0x10.
  return static_cast<std::uint32_t>(world().start_tick + world().elapsed);
}
std::uint64_t elapsed_ms() {
  return world().elapsed;
}
void advance(std::uint32_t ms) {
  world().elapsed += ms;
}

void Link::deliver(Bytes bytes, std::uint32_t delay_ms) {
  // After every arrival due no later, so that arrivals due together keep
  // the order they were scheduled in.
  const std::uint64_t at = world().elapsed + delay_ms;
  const auto later = std::upper_bound(incoming_.begin(), incoming_.end(), at,
                                      [](std::uint64_t t, const Arrival& a) { return t < a.at; });
  incoming_.insert(later, {at, std::move(bytes)});
}

void Link::deliver(const std::vector<Chunk>& chunks) {
  std::uint32_t at = 0;
  for (const Chunk& chunk : chunks) {
    // Delays add up: chunks with delays 5, 10 and 0 arrive after 5, 15 and 15 ms.
    at += chunk.delay_ms;
    deliver(chunk.bytes, at);
  }
}

void Link::hang_up(std::uint32_t delay_ms) {
  hang_up_at_ = world().elapsed + delay_ms;
}

void Link::record_write(const std::uint8_t* data, std::size_t length) {
  Bytes bytes(data, data + length);
  written_.insert(written_.end(), bytes.begin(), bytes.end());
  writes_.push_back(bytes);
  if (peer_ != nullptr) peer_->on_write(*this, bytes);
}

std::size_t Link::take(std::uint8_t* out, std::size_t max) {
  std::size_t got = 0;
  while (got < max && !incoming_.empty() && incoming_.front().at <= world().elapsed) {
    Bytes& front = incoming_.front().bytes;
    const std::size_t n = std::min(max - got, front.size());
    std::copy_n(front.begin(), n, out + got);
    front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(n));
    got += n;
    // With arrivals of 3 and 4 bytes due and room for 5, the first is removed and 2 bytes of the
    // second remain.
    if (front.empty()) incoming_.pop_front();
  }
  return got;
}

std::size_t Link::available() const {
  std::size_t n = 0;
  for (const Arrival& a : incoming_) {
    if (a.at > world().elapsed) break;
    n += a.bytes.size();
  }
  return n;
}

std::optional<std::uint64_t> Link::next_arrival() const {
  if (incoming_.empty()) return std::nullopt;
  return incoming_.front().at;
}

bool Link::closed() const {
  return hang_up_at_ && *hang_up_at_ <= world().elapsed;
}

void Link::discard_arrived() {
  while (!incoming_.empty() && incoming_.front().at <= world().elapsed) incoming_.pop_front();
}

// The written bytes and the peer are kept.
void Link::reset() {
  incoming_.clear();
  hang_up_at_.reset();
}

void ScriptedPeer::on_write(Link& link, const Bytes&) {
  // Each write uses up one answer whatever it contains; once they run out, the peer stays silent.
  if (answers_.empty()) return;
  link.deliver(answers_.front());
  answers_.pop_front();
}

}  // namespace quorlin::fake

namespace quorlin::platform {

std::uint32_t tick_ms() {
  return fake::now();
}
void pause_ms(std::uint32_t ms) {
  fake::advance(ms);
}

int last_open_error() {
  return fake::world().open_error;
}

void system_error_text(int number, char* out, std::size_t size) {
  const std::string text = std::strerror(number);
  // Leaves room for the NUL; a size of 0 would wrap here.
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace quorlin::platform
