#include "tools/sim/replay.h"

#include <fstream>
#include <iterator>

#include "frame/layout.h"
#include "frame/pcapng.h"

namespace quorlin::sim {
namespace {

constexpr char kMaskedComment[] = "secrets masked";
constexpr std::uint64_t kUsPerMs = 1000;

}  // namespace

bool Replay::load(const std::vector<std::uint8_t>& file, bool fast, std::string* error) {
  const pcapng::Capture capture = pcapng::read_capture(file);
  if (!capture.error.empty() && capture.packets.empty()) {
    *error = capture.error;
    return false;
  }
  exchanges_.clear();
  next_ = 0;
  // Each request and the reply behind it on the same link; a request with
  // none behind it was not answered.
  for (std::size_t i = 0; i < capture.packets.size(); ++i) {
    const pcapng::Packet& p = capture.packets[i];
    if (!p.outbound) continue;
    Exchange exchange{Bytes(p.frame.begin(), p.frame.end()),
                      p.comment.find(kMaskedComment) != std::string::npos,
                      {}};
    // Its reply, and what the reader sent by itself until the next request
    // (a reader in active mode), each after the time recorded since the one
    // before.
    std::uint64_t since = p.time_us;
    for (std::size_t j = i + 1; j < capture.packets.size(); ++j) {
      const pcapng::Packet& r = capture.packets[j];
      if (r.interface != p.interface) continue;
      if (r.outbound) break;
      const std::uint64_t delay_us = r.time_us > since ? r.time_us - since : 0;
      if (!r.frame.empty()) {
        exchange.reply.push_back({fast ? 0u : static_cast<std::uint32_t>(delay_us / kUsPerMs),
                                  Bytes(r.frame.begin(), r.frame.end())});
        since = r.time_us;
      }
    }
    exchanges_.push_back(std::move(exchange));
  }
  return true;
}

bool Replay::load_file(const std::string& path, bool fast, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  if (!load(file, fast, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool Replay::matches(const Exchange& recorded, const Bytes& request) {
  if (recorded.request.size() != request.size()) return false;
  const std::size_t checked = recorded.masked && request.size() >= frame::kCrcSize
                                  ? request.size() - frame::kCrcSize
                                  : request.size();
  for (std::size_t i = 0; i < checked; ++i) {
    if (recorded.request[i] == request[i]) continue;
    if (!recorded.masked || recorded.request[i] != 0x00) return false;
  }
  return true;
}

std::optional<std::vector<Chunk>> Replay::answer(const Bytes& request) {
  // From where the last match was on, then from the start.
  for (std::size_t pass = 0; pass < 2; ++pass) {
    const std::size_t from = pass == 0 ? next_ : 0;
    const std::size_t to = pass == 0 ? exchanges_.size() : next_;
    for (std::size_t i = from; i < to; ++i) {
      Exchange& e = exchanges_[i];
      if (e.used || !matches(e, request)) continue;
      e.used = true;
      next_ = i + 1;
      return e.reply;
    }
  }
  return std::nullopt;
}

}  // namespace quorlin::sim
