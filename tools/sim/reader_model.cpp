/*
 * Turns received bytes into requests and requests into timed reply chunks. RequestParser cuts the
 * stream into frames; ReaderModel::answer checks each one, dispatch runs the handler registered
 * for its command, and shape builds the reply frames and applies the command's fault. A pending
 * reset runs first, and a recorded reply bypasses the rest of the path. The constructor fills the
 * handler table, where a later registration for a code replaces the earlier one.
 */
#include "tools/sim/reader_model.h"

#include <algorithm>
#include <cstdio>

#include "frame/crc16.h"
#include "frame/frame_view.h"
#include "frame/layout.h"
#include "frame/reader_information.h"
#include "tools/common/hex.h"
#include "tools/sim/calibration_commands.h"
#include "tools/sim/config_commands.h"
#include "tools/sim/gen2_commands.h"
#include "tools/sim/iso6b_commands.h"
#include "tools/sim/passthrough_commands.h"
#include "tools/sim/replay.h"

namespace quorlin::sim {
namespace {

using frame::kCmdReaderInformation;

// A CRC computed over a frame together with its own stored CRC comes to zero, so nothing has to be
// extracted and compared.
bool crc_ok(const Bytes& frame) {
  return frame.size() >= 2 && crc16(frame.data(), frame.size()) == 0;
}

// Cuts into equal pieces, rounded up: 10 bytes in 4 pieces give 3, 3, 3 and 1. Rounding can also
// give fewer than asked: 5 bytes in 4 pieces give 2, 2 and 1.
std::vector<Chunk> split(Bytes bytes, const Fault& fault, std::uint32_t first_delay) {
  std::vector<Chunk> chunks;
  const std::size_t pieces =
      std::clamp<std::size_t>(fault.pieces, 1, std::max<std::size_t>(bytes.size(), 1));
  const std::size_t size = (bytes.size() + pieces - 1) / pieces;
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    const auto end = std::min(bytes.size(), at + size);
    chunks.push_back({chunks.empty() ? first_delay : fault.gap_ms,
                      Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(end))});
  }
  return chunks;
}

// The last frame's first bytes up to its Status, then the rest cut_ms later.
void cut_after_status(std::vector<Chunk>* chunks, std::uint32_t cut_ms) {
  // This reference is finished with before the push_back, which may move the chunks.
  Bytes& last = chunks->back().bytes;
  const auto at = static_cast<std::ptrdiff_t>(std::min(last.size(), frame::kStatus + 1));
  Bytes rest(last.begin() + at, last.end());
  last.erase(last.begin() + at, last.end());
  chunks->push_back({cut_ms, std::move(rest)});
}

}  // namespace

// Len is a single byte, so the data must be short enough for the sum not to wrap. The CRC covers
// everything before it, Len included.
Bytes reply_frame(std::uint8_t address, std::uint8_t command, std::uint8_t status,
                  const Bytes& data) {
  Bytes frame{static_cast<std::uint8_t>(frame::kReplyLenBase + data.size()), address, command,
              status};
  frame.insert(frame.end(), data.begin(), data.end());
  frame.resize(frame.size() + frame::kCrcSize);
  store_crc(frame.data() + frame.size() - frame::kCrcSize,
            crc16(frame.data(), frame.size() - frame::kCrcSize));
  return frame;
}

ReaderModel::ReaderModel(ReaderConfig config, TagField field)
    : config_(config), field_(std::move(field)) {
  // Handlers hold references into this model, one reason it cannot be copied.
  install_gen2(*this, field_);
  install_iso6b(*this, field_);
  install_calibration(*this);
  install_passthrough(*this);
  set_handler(kCmdReaderInformation, [this](const Request&) {
    return std::vector<Answer>{{0, Bytes(config_.information.begin(), config_.information.end())}};
  });
  // Last: the configuration shares codes 0x60 and 0x61 with the
  // calibration, and takes over a code only for the requests that are its own.
  install_config(*this);
}

int ReaderModel::requests(std::uint8_t command) const {
  auto it = counts_.find(command);
  return it == counts_.end() ? 0 : it->second;
}

void ReaderModel::reset() {
  lone_request_.reset();
  for (const auto& hook : reset_hooks_) hook();
}

ReaderModel::Handler ReaderModel::handler(std::uint8_t command) const {
  auto it = handlers_.find(command);
  return it == handlers_.end() ? Handler{} : it->second;
}

std::vector<Chunk> ReaderModel::answer(const Bytes& frame) {
  // The exchange clears the flag as it reads it, so several resets asked for between two requests
  // run as one.
  if (reset_requested_.exchange(false)) reset();
  if (replay_ != nullptr) {
    // A recorded reply goes out as captured: no address check, no count and no fault applies to
    // it.
    if (auto recorded = replay_->answer(frame)) return *recorded;
    std::fprintf(stderr,
                 "quorlin-sim: replay: the capture holds no reply to %s; answered as usual\n",
                 tools::to_hex(frame.data(), frame.size()).c_str());
  }
  // Comes before the length test, which would drop a single byte.
  if (frame.size() == 1 && takes_lone_byte(frame[0])) {
    const Request lone{config_.address, frame[0], {}};
    ++counts_[lone.command];
    return shape(lone, dispatch(lone));
  }
  if (frame.size() < frame::kRequestLenBase + 1 || !crc_ok(frame)) return {};
  Request request{frame[frame::kAdr], frame[frame::kCmd],
                  Bytes(frame.begin() + frame::kRequestData, frame.end() - frame::kCrcSize)};
  if (request.address != config_.address && request.address != kBroadcastAddress) return {};
  // Counted before the fault is applied, so a request that a fault leaves unanswered is included.
  ++counts_[request.command];
  return shape(request, dispatch(request));
}

std::vector<Answer> ReaderModel::dispatch(const Request& request) {
  auto it = handlers_.find(request.command);
  if (it == handlers_.end()) return {{kStatusUnknownCommand, {}}};
  return it->second(request);
}

const Fault* ReaderModel::fault_for(std::uint8_t command) {
  auto it = faults_.find(command);
  if (it == faults_.end()) return nullptr;
  ActiveFault& active = it->second;
  // With skip 1 and times 2, the first request passes, the second and third get the fault, and
  // later ones pass again. times 0 sets no end. Each call counts as one request, so shape calls
  // this once.
  const std::uint32_t n = active.seen++;
  if (n < active.fault.skip) return nullptr;
  if (active.fault.times != 0 && n >= active.fault.skip + active.fault.times) return nullptr;
  return &active.fault;
}

std::vector<Chunk> ReaderModel::shape(const Request& request, const std::vector<Answer>& answers) {
  static const Fault kNoFault{};
  const Fault* found = fault_for(request.command);
  const Fault& fault = found != nullptr ? *found : kNoFault;
  if (fault.silent || answers.empty()) return {};
  std::vector<Chunk> chunks;
  for (const Answer& a : answers) {
    Bytes frame =
        reply_frame(fault.address.value_or(config_.address), fault.recmd.value_or(request.command),
                    fault.status.value_or(a.status), a.data);
    // Done after the CRC is stored, so the frame differs from a good one in that byte alone.
    if (fault.bad_crc) frame.back() ^= 0xFF;
    chunks.push_back({(chunks.empty() ? 0 : config_.frame_gap_ms) + a.delay_ms, std::move(frame)});
  }
  // Added outside the finished frames, so neither Len nor CRC accounts for the prefix or the extra
  // bytes.
  chunks.front().bytes.insert(chunks.front().bytes.begin(), fault.prefix.begin(),
                              fault.prefix.end());
  chunks.back().bytes.insert(chunks.back().bytes.end(), fault.extra.begin(), fault.extra.end());
  // Follows the extra bytes, which therefore leave with the late part.
  if (fault.cut_ms) cut_after_status(&chunks, *fault.cut_ms);
  const std::uint32_t first_delay =
      config_.reply_delay_ms + fault.delay_ms + answers.front().delay_ms;
  if (fault.pieces <= 1) {
    chunks.front().delay_ms = first_delay;
    return chunks;
  }
  // Splitting works on the joined bytes of all frames, so the gaps and delays between them, the
  // cut's included, give way to the fault's gap_ms.
  Bytes all;
  for (const Chunk& chunk : chunks) all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
  return split(std::move(all), fault, first_delay);
}

std::vector<Bytes> RequestParser::feed(const std::uint8_t* data, std::size_t length,
                                       std::uint64_t now_ms, const ReaderModel* model) {
  // Exactly 200 ms still counts as the same frame. The subtraction is unsigned, so now_ms must not
  // run backwards.
  if (!pending_.empty() && now_ms - last_ms_ > kStaleMs) pending_.clear();
  last_ms_ = now_ms;
  std::vector<Bytes> frames;
  // With bytes pending, the same byte is taken as part of the unfinished frame instead.
  if (pending_.empty() && length == 1 && model != nullptr && model->takes_lone_byte(data[0])) {
    frames.push_back({data[0]});
    return frames;
  }
  pending_.insert(pending_.end(), data, data + length);
  frame::FrameSplitter split(pending_);
  while (const auto request = split.next()) {
    frames.emplace_back(request->span().begin(), request->span().end());
  }
  // Keeps only the unfinished tail for the next call; the whole frames were copied out above.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(split.rest()));
  return frames;
}

}  // namespace quorlin::sim
