#include "tools/gateway/reader_worker.h"

#include <chrono>
#include <random>
#include <set>

#include "api/quorlin.h"
#include "tools/common/frame_stream.h"
#include "tools/common/hex.h"
#include "tools/common/inventory_request.h"
#include "tools/gateway/backoff.h"
#include "tools/gateway/log.h"
#include "tools/gateway/overflow_watch.h"
#include "tools/gateway/tag_reads.h"

namespace quorlin::gateway {
namespace {

// The most one ReadActiveModeData hands over (TCP; serial takes 1000).
constexpr std::size_t kActiveBufferSize = 8000;
// The reader's Status when no tag answered an inventory.
constexpr int kStatusNoTag = 0xFB;
// Link results in a row that count as a lost link.
constexpr int kLostAfter = 3;
// On a serial link with nothing waiting, the next look comes this much later:
// long enough that an idle reader costs next to nothing.
constexpr Milliseconds kSerialIdle{20};
// After an overflowed reply on a serial link, the rest of it has gone by
// once the line has been quiet this long; a reader that never stops is let
// be after kSettleAtMost.
constexpr Milliseconds kQuietLine{60};
constexpr Milliseconds kSettleAtMost{10000};
// TCP gives ResultNoData when the peer has closed; so many in a row end it.
constexpr int kClosedAfterNoData = 3;
constexpr unsigned char kTidBank = 2;
// How often a resting poll looks whether its rest is over.
constexpr Milliseconds kRestLook{50};
// Bounds the TID cache: a field larger than this forgets and asks again.
constexpr std::size_t kMaxCachedTids = 100000;

// The offline reason of a reader the gateway stopped itself.
constexpr const char* kStoppedReason = "stopped";

bool is_link_result(int result) {
  return result == ResultCommError || result == ResultPortInvalid;
}

}  // namespace

ReaderWorker::ReaderWorker(ReaderConfig config, ReconnectConfig reconnect, int com_number,
                           ReaderSink& sink)
    : config_(std::move(config)),
      reconnect_(reconnect),
      com_(com_number),
      sink_(sink),
      link_(config_, com_number) {}

ReaderWorker::~ReaderWorker() {
  request_stop();
  join();
}

void ReaderWorker::start() {
  install_overflow_watch();
  thread_ = std::thread([this] { run(); });
}

void ReaderWorker::request_stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
}

void ReaderWorker::join() {
  if (thread_.joinable()) thread_.join();
}

bool ReaderWorker::join_by(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!wake_.wait_until(lock, deadline, [this] { return finished_; })) {
    lock.unlock();
    thread_.detach();
    return false;
  }
  lock.unlock();
  join();
  return true;
}

bool ReaderWorker::pause(Milliseconds d) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, d, [this] { return stop_.load(); });
  return !stop_;
}

void ReaderWorker::publish(ReaderState state, const std::string& reason,
                           std::map<std::string, std::string> information) {
  ReaderStatus status;
  status.reader = config_.name;
  status.state = state;
  status.reason = reason;
  status.information = std::move(information);
  status.timestamp = Clock::now();
  sink_.status(status);
  const char* names[] = {"connecting", "online", "offline"};
  log(state == ReaderState::kOffline && reason != kStoppedReason ? LogLevel::kWarning
                                                                 : LogLevel::kInfo,
      "reader " + config_.name + ": " + names[static_cast<int>(state)] +
          (reason.empty() ? "" : " (" + reason + ")"));
}

void ReaderWorker::run() {
  Backoff backoff(reconnect_);
  std::mt19937_64 random(std::random_device{}());
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  bool first = true;
  while (!stopping()) {
    if (!first) ++counts_.reconnects;
    first = false;
    publish(ReaderState::kConnecting, "");
    std::string reason;
    int opened = ResultOk;
    {
      const std::lock_guard<std::mutex> lock(link_mutex_);
      opened = link_.open(&reason);
      lent_address_ = *link_.address();
    }
    if (opened != ResultOk) {
      publish(ReaderState::kOffline, reason);
      if (!pause(backoff.next(unit(random)))) break;
      continue;
    }
    backoff.reset();
    failures_in_row_ = 0;
    publish(ReaderState::kOnline, "", link_.information());
    switch (config_.mode) {
      case Mode::kPoll:
        reason = poll_loop();
        break;
      case Mode::kActive:
        reason = active_loop();
        break;
      case Mode::kBuffer:
        reason = buffer_loop();
        break;
    }
    close_link();
    if (stopping()) break;
    publish(ReaderState::kOffline, reason);
    if (!pause(backoff.next(unit(random)))) break;
  }
  close_link();
  publish(ReaderState::kOffline, kStoppedReason);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  wake_.notify_all();
}

void ReaderWorker::close_link() {
  const std::lock_guard<std::mutex> lock(link_mutex_);
  link_.close();
}

int ReaderWorker::on_link(const std::function<int(int port, unsigned char* address)>& call) {
  const std::lock_guard<std::mutex> lock(link_mutex_);
  if (!link_.is_open()) return ResultPortInvalid;
  unsigned char address = lent_address_;
  const int result = call(link_.port(), &address);
  if (address != lent_address_) {
    // The call gave the reader a new address (or learnt it): later calls,
    // and the worker's own from its next round, use it.
    lent_address_ = address;
    adopted_address_ = address;
  }
  return result;
}

void ReaderWorker::adopt_address() {
  const int address = adopted_address_.exchange(-1);
  if (address >= 0) *link_.address() = static_cast<unsigned char>(address);
}

void ReaderWorker::time_exchange(std::chrono::steady_clock::time_point began) {
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - began);
  std::size_t bucket = 0;
  while (bucket < std::size(kLatencyBoundsMs) && took.count() > kLatencyBoundsMs[bucket] * 1000LL)
    ++bucket;
  ++counts_.latency[bucket];
  counts_.latency_sum_us += static_cast<std::uint64_t>(took.count());
}

void ReaderWorker::rest_until(std::chrono::steady_clock::time_point until) {
  rest_until_ = until.time_since_epoch().count();
}

bool ReaderWorker::lost(int result, std::string* reason) {
  if (!is_link_result(result)) {
    // The link is up. "No tag answered" is an answer; anything else (a reply
    // that did not check out, a Status these commands never give) is garbage.
    if (result != kStatusNoTag) ++counts_.garbage;
    failures_in_row_ = 0;
    return false;
  }
  if (++failures_in_row_ < kLostAfter) return false;
  *reason = result_text(result);
  return true;
}

int ReaderWorker::inventory(std::vector<TagRead>* reads) {
  const PollConfig& poll = config_.poll;
  tools::InventoryMask start = tools::whole_field();
  if (poll.mask) {
    start = {static_cast<std::uint8_t>(poll.mask->bank),
             static_cast<std::uint16_t>(poll.mask->bit_address), poll.mask->bit_length,
             poll.mask->data};
  }
  // A tag answers in one part only, but a read is kept once whatever the
  // reader sends.
  std::set<std::string> seen;
  const auto part = [&](const tools::InventoryMask& mask) {
    // A stop ends the round; its parts so far are not the field.
    if (stopping()) return tools::PartResult{tools::PartEnd::Failed, ResultCommError};
    std::vector<TagRead> found;
    // The whole field goes out unmasked, as it always did.
    const int result = inventory_part(mask, poll.mask.has_value() || mask.bit_count > 0, &found);
    if (result == ResultCommError && last_receive_overflowed()) {
      const int settled = settle_after_overflow();
      if (settled != ResultOk) return tools::PartResult{tools::PartEnd::Failed, settled};
      return tools::PartResult{tools::PartEnd::Overflowed, result};
    }
    if (result != ResultOk) return tools::PartResult{tools::PartEnd::Failed, result};
    const std::size_t count = found.size();
    for (TagRead& read : found) {
      if (seen.insert(read.epc).second) reads->push_back(std::move(read));
    }
    return tools::PartResult{tools::PartEnd::Fitted, ResultOk, count};
  };
  const tools::SplitSummary split = tools::split_inventory(start, part);
  if (split.result != ResultOk) return split.result;
  tell_split(split, reads->size());
  // Tags alike past every bit a mask can hold: what the parts gave is still
  // what the reader saw.
  return ResultOk;
}

int ReaderWorker::inventory_part(const tools::InventoryMask& mask, bool masked,
                                 std::vector<TagRead>* reads) {
  const PollConfig& poll = config_.poll;
  std::vector<unsigned char> records(tools::kRecordBufferSize);
  std::vector<unsigned char> mask_data = mask.bits;
  mask_data.push_back(0);  // never an empty buffer
  unsigned char mask_address[2] = {static_cast<unsigned char>(mask.bit_address >> 8),
                                   static_cast<unsigned char>(mask.bit_address)};
  unsigned char antenna = 0;
  int record_bytes = 0;
  int tag_count = 0;
  const auto began = std::chrono::steady_clock::now();
  const int result = Inventory_G2(
      link_.address(), static_cast<unsigned char>(poll.q), static_cast<unsigned char>(poll.session),
      mask.bank, mask_address, static_cast<unsigned char>(mask.bit_count), mask_data.data(),
      masked ? tools::kSwitchOn : 0, 0, static_cast<unsigned char>(poll.antenna_mask),
      poll.antenna_mask != 0 ? tools::kSwitchOn : 0, 0, 0, 0, 0, records.data(), &antenna,
      &record_bytes, &tag_count, link_.port());
  time_exchange(began);
  if (result != tools::kInventoryDone && result != tools::kInventoryDoneAtLimit) return result;
  const std::size_t size =
      std::min(static_cast<std::size_t>(std::max(record_bytes, 0)), records.size());
  const Records split = split_records(records.data(), size, antenna);
  counts_.garbage += split.malformed;
  const TimePoint now = Clock::now();
  for (const SeenTag& tag : split.tags)
    reads->push_back({config_.name, tag.epc, "", tag.antenna, now});
  return ResultOk;
}

int ReaderWorker::settle_after_overflow() {
  if (config_.link.kind == LinkKind::kTcp) {
    const std::lock_guard<std::mutex> lock(link_mutex_);
    const int result = link_.open(&settle_failure_);
    lent_address_ = *link_.address();
    return result;
  }
  if (config_.link.kind != LinkKind::kSerial) return ResultOk;
  // Serial reads give what is waiting at once; the line is quiet once
  // nothing came for a while. Bounded, for a reader that never stops.
  std::vector<unsigned char> data(kActiveBufferSize);
  const auto begin = std::chrono::steady_clock::now();
  auto last_byte = begin;
  while (!stopping() && std::chrono::steady_clock::now() - last_byte < kQuietLine &&
         std::chrono::steady_clock::now() - begin < kSettleAtMost) {
    int count = 0;
    if (ReadActiveModeData(data.data(), &count, link_.port()) == ResultOk && count > 0) {
      last_byte = std::chrono::steady_clock::now();
    } else if (!pause(kSerialIdle)) {
      break;
    }
  }
  return ResultOk;
}

void ReaderWorker::tell_split(const tools::SplitSummary& split, std::size_t tags) {
  const bool splitting = split.splits > 0;
  const std::string what = "reader " + config_.name + ": the field outgrew one reply; took " +
                           std::to_string(tags) + " tags in " + std::to_string(split.parts) +
                           " parts, masks up to " + std::to_string(split.deepest_bits) + " bits";
  if (split.overflowed) {
    // Said once until it changes: each round would say it again.
    log(overflow_told_ ? LogLevel::kDebug : LogLevel::kWarning,
        what + ", but a part no mask bit separates still outgrew it; its tags are missing");
    overflow_told_ = true;
    split_told_ = true;
    return;
  }
  overflow_told_ = false;
  if (splitting) {
    log(split_told_ ? LogLevel::kDebug : LogLevel::kInfo, what);
  } else if (split_told_) {
    log(LogLevel::kInfo, "reader " + config_.name + ": the field fits one reply again");
  }
  split_told_ = splitting;
}

std::string ReaderWorker::read_tid(const std::string& epc_hex) {
  if (const auto found = tids_.find(epc_hex); found != tids_.end()) return found->second;
  std::vector<std::uint8_t> epc;
  if (!tools::parse_hex(epc_hex, &epc) || epc.size() % 2 != 0) return {};
  if (tids_.size() >= kMaxCachedTids) tids_.clear();
  std::vector<unsigned char> data(256);
  unsigned char password[4] = {};
  unsigned char mask_address[2] = {};
  unsigned char mask = 0;
  int tag_error = 0;
  const int result =
      ReadData_G2(link_.address(), epc.data(), static_cast<unsigned char>(epc.size() / 2), kTidBank,
                  0, static_cast<unsigned char>(config_.poll.tid_words), password, 0, mask_address,
                  0, &mask, data.data(), &tag_error, link_.port());
  std::string tid;
  if (result == ResultOk) {
    tid = tools::to_hex(data.data(), static_cast<std::size_t>(config_.poll.tid_words) * 2, "");
  }
  // Tried once: a tag whose TID cannot be read is reported without one.
  tids_[epc_hex] = tid;
  return tid;
}

std::string ReaderWorker::poll_loop() {
  std::string reason;
  while (!stopping()) {
    adopt_address();
    const auto rest = std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(rest_until_.load()));
    if (std::chrono::steady_clock::now() < rest) {
      if (!pause(kRestLook)) break;
      continue;
    }
    std::vector<TagRead> reads;
    const int result = inventory(&reads);
    if (stopping()) break;
    if (result == ResultOk) {
      failures_in_row_ = 0;
      if (config_.poll.read_tid) {
        for (TagRead& read : reads) {
          if (!sink_.present(config_.name, read.epc)) read.tid = read_tid(read.epc);
        }
      }
      counts_.reads += reads.size();
      if (!reads.empty()) sink_.reads(reads);
    } else {
      log(LogLevel::kDebug, "reader " + config_.name + ": inventory: " + result_text(result));
      // Connecting again after an overflowed reply failed: the link is gone.
      if (!link_.is_open()) return settle_failure_;
      if (lost(result, &reason)) return reason;
    }
    if (config_.poll.interval.count() > 0 && !pause(config_.poll.interval)) break;
  }
  return reason;
}

std::string ReaderWorker::active_loop() {
  tools::FrameStream framer;
  std::vector<unsigned char> buffer(kActiveBufferSize);
  int no_data_in_row = 0;
  std::size_t skipped = 0;
  while (!stopping()) {
    int count = 0;
    const int result = ReadActiveModeData(buffer.data(), &count, link_.port());
    if (result == ResultNoData) {
      if (config_.link.kind == LinkKind::kTcp) {
        if (++no_data_in_row >= kClosedAfterNoData) return "the reader closed the connection";
      } else if (!pause(kSerialIdle)) {
        break;
      }
      continue;
    }
    // TCP: a second without a byte is an idle reader, not a lost one.
    if (result == ResultCommError && config_.link.kind == LinkKind::kTcp) continue;
    if (result != ResultOk) return result_text(result);
    no_data_in_row = 0;
    const std::size_t length =
        std::min(static_cast<std::size_t>(std::max(count, 0)), buffer.size());
    std::vector<TagRead> reads;
    const TimePoint now = Clock::now();
    for (const auto& frame : framer.feed(buffer.data(), length)) {
      if (const auto tag = active_frame_tag(frame)) {
        reads.push_back({config_.name, tag->epc, "", tag->antenna, now});
      } else {
        ++counts_.garbage;
      }
    }
    // Bytes dropped while getting in step again come from a damaged frame.
    if (framer.skipped() != skipped) {
      ++counts_.garbage;
      skipped = framer.skipped();
    }
    counts_.reads += reads.size();
    if (!reads.empty()) sink_.reads(reads);
  }
  return {};
}

std::string ReaderWorker::buffer_loop() {
  const PollConfig& poll = config_.poll;
  std::string reason;
  while (!stopping()) {
    adopt_address();
    std::vector<unsigned char> mask_data =
        poll.mask ? poll.mask->data : std::vector<unsigned char>{};
    mask_data.push_back(0);
    unsigned char mask_address[2] = {};
    if (poll.mask) {
      mask_address[0] = static_cast<unsigned char>(poll.mask->bit_address >> 8);
      mask_address[1] = static_cast<unsigned char>(poll.mask->bit_address);
    }
    int first = 0;
    int second = 0;
    int result = InventoryBuffer_G2(
        link_.address(), static_cast<unsigned char>(poll.q),
        static_cast<unsigned char>(poll.session),
        static_cast<unsigned char>(poll.mask ? poll.mask->bank : 0), mask_address,
        static_cast<unsigned char>(poll.mask ? poll.mask->bit_length : 0), mask_data.data(),
        poll.mask ? tools::kSwitchOn : 0, 0, static_cast<unsigned char>(poll.antenna_mask),
        poll.antenna_mask != 0 ? tools::kSwitchOn : 0, 0, 0, 0, 0, &first, &second, link_.port());
    if (result == ResultOk) {
      std::vector<unsigned char> records(tools::kRecordBufferSize);
      int record_bytes = 0;
      int record_count = 0;
      result = ReadBuffer_G2(link_.address(), &record_bytes, &record_count, records.data(),
                             link_.port());
      if (result == tools::kInventoryDone) {
        const std::size_t size =
            std::min(static_cast<std::size_t>(std::max(record_bytes, 0)), records.size());
        const Records split = split_records(records.data(), size, 0);
        counts_.garbage += split.malformed;
        std::vector<TagRead> reads;
        const TimePoint now = Clock::now();
        for (const SeenTag& tag : split.tags) reads.push_back({config_.name, tag.epc, "", 0, now});
        counts_.reads += reads.size();
        if (!reads.empty()) sink_.reads(reads);
        result = ClearBuffer_G2(link_.address(), link_.port());
      }
    }
    if (result == ResultOk) {
      failures_in_row_ = 0;
    } else if (lost(result, &reason)) {
      return reason;
    }
    if (!pause(config_.buffer.interval)) break;
  }
  return reason;
}

}  // namespace quorlin::gateway
