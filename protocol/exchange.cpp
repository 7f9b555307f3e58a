/*
 * Carries a command from its rules and request data to a checked reply. run_with_slots goes
 * through run_with_fill to send_and_check, which calls send_and_gather to build the request, send
 * it and collect the answer. The frames, the response length and the inventory wait flag live in
 * the ExchangeState, and the reply handed back is a view into its ResponseFrame, not a copy. It
 * must therefore be used before the next exchange on that state. The link lock covers the send and
 * the receive; the checks and output writes come after its release.
 */
#include "protocol/exchange.h"

#include <cstring>

#include "link/frame_trace.h"
#include "link/locks.h"
#include "link/module_state.h"
#include "link/send.h"

namespace quorlin {
namespace {

// Clearing::kNone matches neither test and leaves the old frame in place.
void clear_response(ExchangeState& state, Clearing clearing) {
  if (clearing == Clearing::kFirst5000) clear_response_frame(state, kResponseClearSize);
  if (clearing == Clearing::kAll) clear_response_frame(state, kResponseFrameSize);
}

// Only two rules act before the send. kZeroAfter and kUntouched leave the flag as the previous
// exchange left it.
void set_wait_flag_before(ExchangeState& state, WaitFlagRule rule) {
  if (rule == WaitFlagRule::kInventory) state.InventoryWaitFlag = 1;
  if (rule == WaitFlagRule::kZeroBeforeAndAfter) state.InventoryWaitFlag = 0;
}

// A prebuilt request: its data bytes go out as they stand.
std::size_t place_prebuilt(const RequestData& request, std::uint8_t* out) {
  // An empty prebuilt request also ends up as size 0, which send_and_gather turns into
  // ResultParameterError just like one that is too long.
  if (request.too_long()) return 0;
  if (request.size() != 0) std::memcpy(out, request.data(), request.size());
  return request.size();
}

std::size_t place_request(ExchangeState& state, const CommandRules& rules, std::uint8_t address,
                          const RequestData& request) {
  if (rules.request_form == RequestForm::kPrebuilt) {
    return place_prebuilt(request, state.RequestFrame);
  }
  return build_request(address, rules.code, request, state.RequestFrame);
}

// The second code counts only when the rules set one; an empty also_echoed leaves rules.code as
// the sole match.
bool echoes_command(const CommandRules& rules, std::uint8_t recmd) {
  return recmd == rules.code || (rules.also_echoed && recmd == *rules.also_echoed);
}

}  // namespace

std::size_t build_request(std::uint8_t address, std::uint8_t code, const RequestData& request,
                          std::uint8_t* out) {
  // Checked before the cast to one byte below, which would otherwise wrap a large length into a
  // small, wrong Len.
  if (request.too_long()) return 0;
  const std::size_t len = frame::kRequestLenBase + request.size();
  out[frame::kLen] = static_cast<std::uint8_t>(len);
  out[frame::kAdr] = address;
  out[frame::kCmd] = code;
  if (request.size() != 0) std::memcpy(out + frame::kRequestData, request.data(), request.size());
  // Len does not count itself, so the frame is len + 1 bytes and the CRC covers all but its own
  // last two. With Len 6, that is 5 bytes: Len, Adr, Cmd and two data bytes.
  GetCRC(out, static_cast<int>(len - 1));
  return frame::frame_size(static_cast<std::uint8_t>(len));
}

int send_and_gather(const CommandRules& rules, const std::uint8_t* reader_address,
                    const RequestData& request, int port_index, frame::Bytes* gathered,
                    Outputs outputs) {
  // Every argument the exchange and its caller will use is there, or
  // nothing happens at all.
  if (reader_address == nullptr || request.missing() || !outputs_given(outputs)) {
    return ResultParameterError;
  }
  ExchangeState& state = exchange_state();
  const std::size_t size = place_request(state, rules, *reader_address, request);
  if (size == 0) return ResultParameterError;
  // The trace and a capture mask what the command marked secret.
  const TraceSecrets secrets{
      .spans = request.secrets(),
      .count = request.secret_count(),
      .data_start = rules.request_form == RequestForm::kFrame ? frame::kRequestData : 0,
      .all_request_data = request.all_secret(),
      .reply_data = request.reply_secret()};
  // The scope needs a name to last until the function returns, covering both the send and the
  // receive; an unnamed temporary would end on this line. secrets is declared first and so
  // outlives it.
  const TraceSecretsScope secret_scope(secrets);
  // The request and its reply are one exchange on the link.
  const LinkLock lock(state, port_index);
  set_wait_flag_before(state, rules.wait_flag);
  // A send that forgets the previous reply has cleared it already.
  if (!send_forgets_reply(port_index)) clear_response(state, rules.clearing);
  // A failed send shows as the receive's failure.
  (void)send_frame(state, state.RequestFrame, static_cast<std::uint32_t>(size), port_index);
  const int received =
      gather_reply(state, *rules.receive, state.ResponseFrame, &state.ResponseLength, port_index);
  // This runs whatever the receive returned, so a failed inventory does not leave the flag at 1.
  if (rules.wait_flag != WaitFlagRule::kUntouched) state.InventoryWaitFlag = 0;
  *gathered = {state.ResponseFrame, static_cast<std::size_t>(state.ResponseLength)};
  return received;
}

// The checks run from the outside in: receive result, CRC, whole frame, echoed command. The
// command byte is thus compared only in a frame whose CRC matched. *reply may already be set when
// ResultCommandMismatch is returned, so callers must go by the result.
int send_and_check(const CommandRules& rules, const std::uint8_t* reader_address,
                   const RequestData& request, int port_index,
                   std::optional<frame::FrameView>* reply, Outputs outputs) {
  frame::Bytes gathered{};
  const int received =
      send_and_gather(rules, reader_address, request, port_index, &gathered, outputs);
  if (received != ResultOk) return received;
  ExchangeState& state = exchange_state();
  // The check writes two bytes behind the frame.
  mark_response_frame(state, state.ResponseFrame,
                      static_cast<std::size_t>(state.ResponseLength) + frame::kCrcSize);
  if (CheckCRC(state.ResponseFrame, state.ResponseLength) != ResultOk) return ResultCrcError;
  // Every command's receive ends on one whole frame.
  *reply = frame::FrameView::at_start(gathered);
  if (!*reply) return ResultCommError;
  // Rules with check_command off accept any echoed command, and also_echoed then has no effect.
  if (rules.check_command && !echoes_command(rules, (*reply)->command())) {
    return ResultCommandMismatch;
  }
  return ResultOk;
}

// The same outputs list serves twice: send_and_gather checks it for null pointers before anything
// is sent, and the lambda writes through it once the reply has passed.
int run_with_slots(const CommandRules& rules, std::uint8_t* reader_address,
                   const RequestData& request, int port_index, Outputs outputs,
                   std::int32_t* tag_error) {
  return run_with_fill(rules, reader_address, request, port_index, tag_error, outputs,
                       [outputs](const frame::FrameView& reply) {
                         // Whether this runs depends on rules.outputs: only on a successful Status
                         // by default, or on any checked reply with kWhateverStatus.
                         write_outputs(reply.data(), reply.data_length(), outputs);
                       });
}

}  // namespace quorlin
