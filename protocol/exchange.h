// The common exchange that every command runs: build, send, receive with the
// command's receive policy, check the CRC and the echoed command, then the
// Status, the write-back form and the outputs.
//
// A command is a declaration on it: its CommandRules (code, write-back form,
// when its outputs are filled, receive policy), its request fields and its
// output slots.
#ifndef QUORLIN_PROTOCOL_EXCHANGE_H_
#define QUORLIN_PROTOCOL_EXCHANGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "api/quorlin.h"
#include "frame/frame_view.h"
#include "frame/layout.h"
#include "link/gather.h"
#include "protocol/outputs.h"
#include "protocol/request_data.h"
#include "protocol/result_codes.h"

namespace quorlin {

// When the reply's address is written back to *ReaderAddress.
enum class WriteBack {
  kOnSuccess,  // form S: on a successful Status only
  kAlways,     // form A: on every reply that passed the checks
  kNever,      // form N
};

// When the outputs are filled from a reply that passed the checks.
enum class OutputsWhen {
  kOnSuccess,       // on a successful Status only
  kWhateverStatus,  // whatever the Status, before it is returned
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

// How the request goes on the link.
enum class RequestForm {
  kFrame,     // Len, Adr, Cmd, data, CRC
  kPrebuilt,  // the request data alone, as they stand: no Len, Adr, Cmd or CRC
};

// A caller's record buffer (the inventories, the buffer read, the tag
// buffer) holds as many bytes as one receive gathers into ResponseFrame.
inline constexpr std::size_t kRecordBufferSize = kResponseFrameSize;

struct CommandRules {
  std::uint8_t code;
  WriteBack write_back;
  OutputsWhen outputs = OutputsWhen::kOnSuccess;
  Clearing clearing = Clearing::kFirst5000;
  WaitFlagRule wait_flag = WaitFlagRule::kZeroBeforeAndAfter;
  const ReceivePolicy* receive = &kGenericReceive;
  bool check_command = true;
  // The Status of a successful reply.
  std::uint8_t success_status = ResultOk;
  RequestForm request_form = RequestForm::kFrame;
  // A second reCmd that the reply may echo instead of code.
  std::optional<std::uint8_t> also_echoed{};
};

// The rules of a command that differs from the generic one only in its
// write-back form, and one factory per form.
constexpr CommandRules rules_for(std::uint8_t code, WriteBack form) {
  return {.code = code, .write_back = form};
}
constexpr CommandRules form_s(std::uint8_t code) {
  return rules_for(code, WriteBack::kOnSuccess);
}
constexpr CommandRules form_a(std::uint8_t code) {
  return rules_for(code, WriteBack::kAlways);
}
constexpr CommandRules form_n(std::uint8_t code) {
  return rules_for(code, WriteBack::kNever);
}

// Builds Len, Adr, Cmd, data and CRC at out (RequestFrame); the frame's
// size, or 0 when the data do not fit a one-byte Len.
[[nodiscard]] std::size_t build_request(std::uint8_t address, std::uint8_t code,
                                        const RequestData& request, std::uint8_t* out);

// Steps up to the receive: builds and sends the request, receives with the
// command's policy, applies the clearing and flag rules, and hands over what
// was gathered, unchecked: one frame, or several laid end to end. The
// receive's result; ResultParameterError, with nothing sent and nothing
// written, for a null reader address, a request too long for its Len byte
// or with a null buffer for a field, or a null output among outputs (the
// outputs the caller will write from the reply).
[[nodiscard]] int send_and_gather(const CommandRules& rules, const std::uint8_t* reader_address,
                                  const RequestData& request, int port_index,
                                  frame::Bytes* gathered, Outputs outputs = {});

// send_and_gather and the checks of the reply (its CRC, the echoed command):
// ResultOk with *reply set to the checked frame, or the first failing
// check's result.
[[nodiscard]] int send_and_check(const CommandRules& rules, const std::uint8_t* reader_address,
                                 const RequestData& request, int port_index,
                                 std::optional<frame::FrameView>* reply, Outputs outputs = {});

// send_and_check and what the reply's Status decides: the write-back, the
// tag error and the outputs, which fill(reply) writes; outputs lists what
// fill writes, for the check before the send. On a successful Status
// *tag_error (when given) becomes -1; on Status 0xFC it takes the tag's
// error code, when the reply carries one. *reader_address is written as the
// form says, and fill(reply) runs when the rules say the outputs are
// filled. Returns 0 (or the successful Status), or the failing result or
// Status.
template <typename Fill>
int run_with_fill(const CommandRules& rules, std::uint8_t* reader_address,
                  const RequestData& request, int port_index, std::int32_t* tag_error,
                  Outputs outputs, Fill&& fill) {
  std::optional<frame::FrameView> checked;
  const int result = send_and_check(rules, reader_address, request, port_index, &checked, outputs);
  if (result != ResultOk) return result;
  const frame::FrameView& reply = *checked;
  if (rules.write_back == WriteBack::kAlways) *reader_address = reply.address();
  if (rules.outputs == OutputsWhen::kWhateverStatus) fill(reply);
  if (tag_error != nullptr && reply.status() == StatusTagError) {
    if (reply.data_length() > 0) *tag_error = reply.data()[0];
    return StatusTagError;
  }
  if (reply.status() != rules.success_status) return reply.status();
  if (rules.write_back == WriteBack::kOnSuccess) *reader_address = reply.address();
  if (tag_error != nullptr) *tag_error = -1;
  if (rules.outputs == OutputsWhen::kOnSuccess) fill(reply);
  return rules.success_status;
}

// run_with_fill with the outputs listed as slots.
int run_with_slots(const CommandRules& rules, std::uint8_t* reader_address,
                   const RequestData& request, int port_index, Outputs outputs = {},
                   std::int32_t* tag_error = nullptr);

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_EXCHANGE_H_
