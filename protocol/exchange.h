// The common exchange that every command runs: build, send, receive, check
// the CRC and the echoed command, then the Status and write-back form.
#ifndef QUORLIN_PROTOCOL_EXCHANGE_H_
#define QUORLIN_PROTOCOL_EXCHANGE_H_

#include <cstddef>
#include <cstdint>

#include "api/quorlin.h"
#include "protocol/frame_layout.h"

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

struct CommandSpec {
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

// Runs the exchange up to the Status: ResultOk with *reply set, or the
// first failing check's result. A request too long for its Len byte gives
// ResultParameterError and sends nothing.
[[nodiscard]] int transact(const CommandSpec& spec, std::uint8_t address, const std::uint8_t* data,
                           std::size_t data_length, int port_index, Reply* reply);

// The whole exchange: fill(reply) runs on Status 0; *reader_address is
// written as the spec's form says. Returns 0 or the failing result/Status.
template <typename Fill>
int run_command(const CommandSpec& spec, std::uint8_t* reader_address, const std::uint8_t* data,
                std::size_t data_length, int port_index, Fill&& fill) {
  Reply reply{};
  const int result = transact(spec, *reader_address, data, data_length, port_index, &reply);
  if (result != ResultOk) return result;
  if (spec.write_back == WriteBack::kAlways) *reader_address = reply.address();
  if (reply.status() != ResultOk) return reply.status();
  if (spec.write_back == WriteBack::kOnSuccess) *reader_address = reply.address();
  fill(reply);
  return ResultOk;
}

// A command without outputs.
inline int run_command(const CommandSpec& spec, std::uint8_t* reader_address,
                       const std::uint8_t* data, std::size_t data_length, int port_index) {
  return run_command(spec, reader_address, data, data_length, port_index, [](const Reply&) {});
}

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_EXCHANGE_H_
