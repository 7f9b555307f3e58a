#include "protocol/exchange.h"

#include <cstring>

#include "link/frame_buffers.h"

namespace quorlin {
namespace {

void clear_response(Clearing clearing) {
  if (clearing == Clearing::kFirst5000) std::memset(ResponseFrame, 0, kResponseClearSize);
  if (clearing == Clearing::kAll) std::memset(ResponseFrame, 0, sizeof ResponseFrame);
}

void set_wait_flag_before(WaitFlagRule rule) {
  if (rule == WaitFlagRule::kInventory) InventoryWaitFlag = 1;
  if (rule == WaitFlagRule::kZeroBeforeAndAfter) InventoryWaitFlag = 0;
}

}  // namespace

std::size_t build_request(std::uint8_t address, std::uint8_t code, const std::uint8_t* data,
                          std::size_t data_length) {
  if (data_length > frame::kMaxRequestData) return 0;
  const std::size_t len = frame::kRequestOverhead + data_length;
  RequestFrame[frame::kLen] = static_cast<std::uint8_t>(len);
  RequestFrame[frame::kAdr] = address;
  RequestFrame[frame::kCmd] = code;
  if (data_length != 0) std::memcpy(RequestFrame + frame::kRequestData, data, data_length);
  GetCRC(RequestFrame, static_cast<int>(len - 1));
  return len + 1;
}

int send_and_receive(const CommandRules& rules, std::uint8_t address, const std::uint8_t* data,
                     std::size_t data_length, int port_index) {
  const std::size_t size = build_request(address, rules.code, data, data_length);
  if (size == 0) return ResultParameterError;
  set_wait_flag_before(rules.wait_flag);
  clear_response(rules.clearing);
  (void)SendDataToPort(RequestFrame, static_cast<unsigned>(size), port_index);
  const int received = rules.receive(ResponseFrame, &ResponseLength, port_index);
  if (rules.wait_flag != WaitFlagRule::kUntouched) InventoryWaitFlag = 0;
  return received;
}

int transact(const CommandRules& rules, std::uint8_t address, const std::uint8_t* data,
             std::size_t data_length, int port_index, Reply* reply) {
  const int received = send_and_receive(rules, address, data, data_length, port_index);
  if (received != ResultOk) return received;
  if (CheckCRC(ResponseFrame, ResponseLength) != ResultOk) return ResultCrcError;
  if (rules.check_command && ResponseFrame[frame::kCmd] != rules.code) return ResultCommandMismatch;
  *reply = Reply{ResponseFrame, static_cast<std::size_t>(ResponseLength)};
  return ResultOk;
}

std::size_t copy_reply_data(const Reply& reply, std::size_t from, std::uint8_t* out) {
  if (reply.data_length() <= from) return 0;
  const std::size_t count = reply.data_length() - from;
  std::memcpy(out, reply.data() + from, count);
  return count;
}

}  // namespace quorlin
