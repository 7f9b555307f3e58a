// The common exchange that every command runs: build, send, receive, check
// the CRC and the echoed command, then the Status and write-back form.
#ifndef QUORLIN_PROTOCOL_EXCHANGE_H_
#define QUORLIN_PROTOCOL_EXCHANGE_H_

#include <cstddef>
#include <cstdint>

#include "api/quorlin.h"
#include "protocol/frame_layout.h"
#include "protocol/request_data.h"
#include "protocol/result_codes.h"

namespace quorlin {

// When the reply's address is written back to *ReaderAddress.
enum class WriteBack {
  kOnSuccess,  // form S: on Status 0 only
  kAlways,     // form A: on every reply that passed the checks
  kNever,      // form N
};

// What is cleared of ResponseFrame before the send.
enum class Clearing { kNone, kFirst5000, kAll };

// What the command does with InventoryWaitFlag.
enum class WaitFlagRule {
  kUntouched,           // reader information and the probe
  kZeroAfter,           // cleared after the receive
  kZeroBeforeAndAfter,  // cleared before the exchange and after the receive
  kInventory,           // set before the exchange, cleared after the receive
};

using ReceiveRoutine = int (*)(unsigned char* buffer, int* length, int PortIndex);

struct CommandRules {
  std::uint8_t code;
  WriteBack write_back;
  Clearing clearing = Clearing::kFirst5000;
  WaitFlagRule wait_flag = WaitFlagRule::kZeroBeforeAndAfter;
  ReceiveRoutine receive = GetDataFromPort;
  bool check_command = true;
};

// A reply that passed the CRC and command checks, in ResponseFrame.
struct Reply {
  const std::uint8_t* frame;
  std::size_t length;

  std::uint8_t address() const { return frame[frame::kAdr]; }
  std::uint8_t status() const { return frame[frame::kStatus]; }
  const std::uint8_t* data() const { return frame + frame::kReplyData; }
  // Data bytes the reply carries: its length less header and CRC, never < 0.
  std::size_t data_length() const {
    return length > frame::kReplyOverhead ? length - frame::kReplyOverhead : 0;
  }
};

// Builds Len, Adr, Cmd, data and CRC in RequestFrame; the frame's size, or 0
// when the data do not fit a one-byte Len.
[[nodiscard]] std::size_t build_request(std::uint8_t address, std::uint8_t code,
                                        const std::uint8_t* data, std::size_t data_length);

// Steps up to the receive: builds and sends the request, receives the reply
// into ResponseFrame, applies the clearing and flag rules. The receive's
// result; ResultParameterError, with nothing sent, for a request too long
// for its Len byte.
[[nodiscard]] int send_and_receive(const CommandRules& rules, std::uint8_t address,
                                   const std::uint8_t* data, std::size_t data_length,
                                   int port_index);

// Runs the exchange up to the Status: ResultOk with *reply set, or the
// first failing check's result.
[[nodiscard]] int transact(const CommandRules& rules, std::uint8_t address,
                           const std::uint8_t* data, std::size_t data_length, int port_index,
                           Reply* reply);

// The whole exchange. On Status 0, fill(reply) runs and *tag_error (when
// given) becomes -1. On Status 0xFC with a tag error output, that output
// takes the tag's error code. *reader_address is written as the form says.
// Returns 0 or the failing result or Status.
template <typename Fill>
int run_command(const CommandRules& rules, std::uint8_t* reader_address, const std::uint8_t* data,
                std::size_t data_length, int port_index, std::int32_t* tag_error, Fill&& fill) {
  Reply reply{};
  const int result = transact(rules, *reader_address, data, data_length, port_index, &reply);
  if (result != ResultOk) return result;
  if (rules.write_back == WriteBack::kAlways) *reader_address = reply.address();
  if (tag_error != nullptr && reply.status() == StatusTagError) {
    // A reply too short to carry the code leaves the output as it was.
    if (reply.data_length() > 0) *tag_error = reply.data()[0];
    return StatusTagError;
  }
  if (reply.status() != ResultOk) return reply.status();
  if (rules.write_back == WriteBack::kOnSuccess) *reader_address = reply.address();
  if (tag_error != nullptr) *tag_error = -1;
  fill(reply);
  return ResultOk;
}

template <typename Fill>
int run_command(const CommandRules& rules, std::uint8_t* reader_address, const std::uint8_t* data,
                std::size_t data_length, int port_index, Fill&& fill) {
  return run_command(rules, reader_address, data, data_length, port_index, nullptr, fill);
}

// A command without outputs.
inline int run_command(const CommandRules& rules, std::uint8_t* reader_address,
                       const std::uint8_t* data, std::size_t data_length, int port_index) {
  return run_command(rules, reader_address, data, data_length, port_index, [](const Reply&) {});
}

// The same with the data gathered in a RequestData.
template <typename Fill>
int run_command(const CommandRules& rules, std::uint8_t* reader_address, const RequestData& data,
                int port_index, std::int32_t* tag_error, Fill&& fill) {
  return run_command(rules, reader_address, data.data(), data.size(), port_index, tag_error, fill);
}

// Copies the reply's data bytes from offset `from` on to out; none when the
// reply carries fewer. The count copied.
std::size_t copy_reply_data(const Reply& reply, std::size_t from, std::uint8_t* out);

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_EXCHANGE_H_
