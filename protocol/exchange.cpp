#include "protocol/exchange.h"

#include <cstring>

#include "link/module_state.h"

namespace quorlin {
namespace {

void clear_response(Clearing clearing) {
  if (clearing == Clearing::kFirst5000) std::memset(Module.ResponseFrame, 0, kResponseClearSize);
  if (clearing == Clearing::kAll) std::memset(Module.ResponseFrame, 0, kResponseFrameSize);
}

void set_wait_flag_before(WaitFlagRule rule) {
  if (rule == WaitFlagRule::kInventory) Module.InventoryWaitFlag = 1;
  if (rule == WaitFlagRule::kZeroBeforeAndAfter) Module.InventoryWaitFlag = 0;
}

// A prebuilt request: its data bytes go out as they stand.
std::size_t place_prebuilt(const RequestData& request) {
  if (request.size() > frame::kMaxRequestData) return 0;
  if (request.size() != 0) std::memcpy(Module.RequestFrame, request.data(), request.size());
  return request.size();
}

std::size_t place_request(const CommandRules& rules, std::uint8_t address,
                          const RequestData& request) {
  if (rules.request_form == RequestForm::kPrebuilt) return place_prebuilt(request);
  return build_request(address, rules.code, request);
}

bool echoes_command(const CommandRules& rules, std::uint8_t recmd) {
  return recmd == rules.code || (rules.also_echoed && recmd == *rules.also_echoed);
}

}  // namespace

std::size_t build_request(std::uint8_t address, std::uint8_t code, const RequestData& request) {
  if (request.size() > frame::kMaxRequestData) return 0;
  std::uint8_t* const out = Module.RequestFrame;
  const std::size_t len = frame::kRequestLenBase + request.size();
  out[frame::kLen] = static_cast<std::uint8_t>(len);
  out[frame::kAdr] = address;
  out[frame::kCmd] = code;
  if (request.size() != 0) std::memcpy(out + frame::kRequestData, request.data(), request.size());
  GetCRC(out, static_cast<int>(len - 1));
  return frame::frame_size(static_cast<std::uint8_t>(len));
}

int exchange(const CommandRules& rules, std::uint8_t address, const RequestData& request,
             int port_index, ReplyBytes* gathered) {
  const std::size_t size = place_request(rules, address, request);
  if (size == 0) return ResultParameterError;
  set_wait_flag_before(rules.wait_flag);
  clear_response(rules.clearing);
  // A failed send shows as the receive's failure.
  (void)SendDataToPort(Module.RequestFrame, static_cast<unsigned>(size), port_index);
  const int received =
      gather_reply(*rules.receive, Module.ResponseFrame, &Module.ResponseLength, port_index);
  if (rules.wait_flag != WaitFlagRule::kUntouched) Module.InventoryWaitFlag = 0;
  *gathered = {Module.ResponseFrame, static_cast<std::size_t>(Module.ResponseLength)};
  return received;
}

int transact(const CommandRules& rules, std::uint8_t address, const RequestData& request,
             int port_index, Reply* reply) {
  ReplyBytes gathered{};
  const int received = exchange(rules, address, request, port_index, &gathered);
  if (received != ResultOk) return received;
  if (CheckCRC(Module.ResponseFrame, Module.ResponseLength) != ResultOk) return ResultCrcError;
  if (rules.check_command && !echoes_command(rules, gathered.bytes[frame::kCmd])) {
    return ResultCommandMismatch;
  }
  *reply = Reply{gathered.bytes, gathered.count};
  return ResultOk;
}

int run_command(const CommandRules& rules, std::uint8_t* reader_address, const RequestData& request,
                int port_index, Outputs outputs, std::int32_t* tag_error) {
  return run_command_filling(
      rules, reader_address, request, port_index, tag_error,
      [outputs](const Reply& reply) { write_outputs(reply.data(), reply.data_length(), outputs); });
}

}  // namespace quorlin
