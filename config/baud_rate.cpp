// SetBaudRate: the reader changes its rate, then the host's serial port
// follows it.
#include "api/quorlin.h"
#include "config/settings_table.h"
#include "link/locks.h"
#include "link/serial_settings.h"
#include "link/transport.h"

namespace quorlin::config {
namespace {

// The reply at the old rate may echo another command: only its CRC is
// checked, and *ReaderAddress is never written.
constexpr CommandRules kSetBaudRate{
    .code = kCmdSetBaudRate,
    .write_back = WriteBack::kNever,
    .check_command = false,
};

// Applies the rate of the code, 8N1, the time-outs, the queues and a clear
// of both buffers to the host port of com. The reader's Status, or
// ResultParameterError for a code that sets no host rate, or ResultCommError
// (the port closed) when the port refuses its settings.
int follow_reader(int com, std::uint8_t code, std::uint8_t status) {
  const std::uint32_t rate = baud_change_rate(code);
  if (rate == kNoHostRate) return ResultParameterError;
  if (!serial_follow_rate(com, rate)) {
    (void)CloseSpecComPort(com);
    return ResultCommError;
  }
  return status;
}

}  // namespace
}  // namespace quorlin::config

int SetBaudRate(unsigned char* ReaderAddress, unsigned char baudCode, int PortIndex) {
  using namespace quorlin;
  // The exchange and the host port's new settings are one step on the link,
  // and a refusal closes the port: the table lock first, then the link's.
  const TableLock table;
  const LinkLock link(PortIndex);
  std::optional<frame::FrameView> reply;
  const int result =
      send_and_check(config::kSetBaudRate, ReaderAddress, {baudCode}, PortIndex, &reply);
  if (result != ResultOk) return result;
  // Whatever the Status: the reader may have switched already.
  if (transport_of(PortIndex) != Transport::kSerial) return reply->status();
  return config::follow_reader(PortIndex, baudCode, reply->status());
}
