// ChangeATMode and TransparentCMD. Both reach the reader's AT module over a
// serial link only: any other index is refused before anything is sent, so
// that the reader never acts on a request whose reply nobody reads.
#include "api/quorlin.h"
#include "link/module_state.h"
#include "link/port_table.h"
#include "passthrough/at_receive.h"
#include "passthrough/command_codes.h"
#include "protocol/exchange.h"

namespace quorlin::passthrough {
namespace {

using passthrough::kCmdChangeAtMode;
using passthrough::kCmdTransparent;

constexpr CommandRules kChangeAtMode{
    .code = kCmdChangeAtMode, .write_back = WriteBack::kOnSuccess, .receive = &kAtReceive};
// The reader's address is only read.
constexpr CommandRules kTransparent{.code = kCmdTransparent,
                                    .write_back = WriteBack::kNever,
                                    .wait_flag = WaitFlagRule::kZeroAfter,
                                    .receive = &kAtReceive};

bool serial_link(int port_index) {
  return transport_of(port_index) == Transport::kSerial;
}

}  // namespace
}  // namespace quorlin::passthrough

int ChangeATMode(unsigned char* ReaderAddress, unsigned char mode, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::passthrough;
  if (!serial_link(PortIndex)) return ResultPortInvalid;
  exchange_state().ATReceiveMode = passthrough::kStatusOnlyRule;
  return run_with_slots(kChangeAtMode, ReaderAddress, {mode}, PortIndex);
}

int TransparentCMD(unsigned char* ReaderAddress, unsigned char parameter, unsigned char count,
                   unsigned char* bytes, unsigned char* dataLength, unsigned char* data,
                   int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::passthrough;
  if (count > passthrough::kMaxPassedBytes) return ResultParameterError;
  if (!serial_link(PortIndex)) return ResultPortInvalid;
  exchange_state().ATReceiveMode = passthrough::kStatusZeroFrameRule;
  return run_with_fill(kTransparent, ReaderAddress, {parameter, Field{bytes, count}}, PortIndex,
                       nullptr, {byte_to(dataLength, 0), bytes_to(data, 0, frame::kMaxReplyData)},
                       [&](const frame::FrameView& reply) {
                         *dataLength = static_cast<std::uint8_t>(reply.data_length());
                         write_outputs(reply.data(), reply.data_length(),
                                       {bytes_to(data, 0, frame::kMaxReplyData)});
                       });
}
