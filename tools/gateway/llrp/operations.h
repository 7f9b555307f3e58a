// What a client asks of the reader, decoded from its messages into plain
// values: ROSpecs, AccessSpecs and the reader configuration. The state
// machine and the server work on these and never on bytes.
#ifndef QUORLIN_TOOLS_GATEWAY_LLRP_OPERATIONS_H_
#define QUORLIN_TOOLS_GATEWAY_LLRP_OPERATIONS_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/gateway/llrp/view.h"

namespace quorlin::llrp {

struct BitField {
  std::uint16_t bit_count = 0;
  std::vector<std::uint8_t> bits;
};

// C1G2TagInventoryMask, and a C1G2TargetTag's mask and data.
struct TagMask {
  std::uint8_t bank = 0;  // 0 reserved, 1 EPC, 2 TID, 3 user
  std::uint16_t pointer = 0;
  BitField mask;
};

struct InventoryCommand {
  bool state_aware = false;
  std::vector<TagMask> filters;
  std::optional<std::uint8_t> session;
  std::optional<std::uint16_t> tag_population;
};

struct AntennaConfiguration {
  std::uint16_t antenna_id = 0;  // 0: every antenna
  std::optional<std::uint16_t> transmit_power_index;
  std::optional<std::uint16_t> receiver_sensitivity_index;
  std::optional<InventoryCommand> inventory;
};

struct InventoryParameterSpec {
  std::uint16_t id = 0;
  std::uint8_t protocol = 0;
  std::vector<AntennaConfiguration> antennas;
};

namespace trigger {
inline constexpr std::uint8_t kNull = 0;
inline constexpr std::uint8_t kImmediate = 1;       // ROSpec start
inline constexpr std::uint8_t kPeriodic = 2;        // ROSpec start
inline constexpr std::uint8_t kDuration = 1;        // ROSpec and AISpec stop
inline constexpr std::uint8_t kTagObservation = 3;  // AISpec stop
// TagObservationTrigger types.
inline constexpr std::uint8_t kUponNTags = 0;
inline constexpr std::uint8_t kUponNoNewTags = 1;
}  // namespace trigger

struct TagObservation {
  std::uint8_t type = 0;
  std::uint16_t tags = 0;
  std::uint16_t attempts = 0;
  std::uint16_t idle_ms = 0;
  std::uint32_t timeout_ms = 0;
};

struct AiSpec {
  std::vector<std::uint16_t> antennas;  // {0}: every antenna
  std::uint8_t stop_type = trigger::kNull;
  std::uint32_t duration_ms = 0;
  std::optional<TagObservation> observation;
  std::vector<InventoryParameterSpec> inventories;
};

// TagReportContentSelector's flags, in the order of its 16-bit field.
namespace content {
inline constexpr std::uint16_t kRoSpecId = 0x8000;
inline constexpr std::uint16_t kSpecIndex = 0x4000;
inline constexpr std::uint16_t kInventoryParameterSpecId = 0x2000;
inline constexpr std::uint16_t kAntennaId = 0x1000;
inline constexpr std::uint16_t kChannelIndex = 0x0800;
inline constexpr std::uint16_t kPeakRssi = 0x0400;
inline constexpr std::uint16_t kFirstSeen = 0x0200;
inline constexpr std::uint16_t kLastSeen = 0x0100;
inline constexpr std::uint16_t kTagSeenCount = 0x0080;
inline constexpr std::uint16_t kAccessSpecId = 0x0040;
}  // namespace content

namespace report_trigger {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kEndOfAiSpec = 1;  // or every N tags
inline constexpr std::uint8_t kEndOfRoSpec = 2;  // or every N tags
}  // namespace report_trigger

struct ReportSpec {
  std::uint8_t trigger = report_trigger::kEndOfRoSpec;
  std::uint16_t n = 0;
  std::uint16_t content = 0;
  bool crc = false;
  bool pc = false;
};

namespace rospec_state {
inline constexpr std::uint8_t kDisabled = 0;
inline constexpr std::uint8_t kInactive = 1;
inline constexpr std::uint8_t kActive = 2;
}  // namespace rospec_state

struct RoSpec {
  std::uint32_t id = 0;
  std::uint8_t priority = 0;
  std::uint8_t state = rospec_state::kDisabled;
  std::uint8_t start_type = trigger::kNull;
  std::uint32_t period_offset_ms = 0;
  std::uint32_t period_ms = 0;
  std::uint8_t stop_type = trigger::kNull;
  std::uint32_t duration_ms = 0;
  std::vector<AiSpec> ai_specs;
  std::optional<ReportSpec> report;
  // The parameter as the client sent it, given back by GET_ROSPECS with
  // the current state written in.
  std::vector<std::uint8_t> encoded;
};

struct TargetTag {
  std::uint8_t bank = 0;
  bool match = true;
  std::uint16_t pointer = 0;
  BitField mask;
  BitField data;
};

enum class OpKind { kRead, kWrite, kKill, kLock };

struct LockPayload {
  std::uint8_t privilege = 0;   // 0 read/write, 1 permalock, 2 permaunlock, 3 unlock
  std::uint8_t data_field = 0;  // 0 kill password, 1 access password, 2 EPC, 3 TID, 4 user
};

struct OpSpec {
  OpKind kind = OpKind::kRead;
  std::uint16_t id = 0;
  std::uint32_t password = 0;
  std::uint8_t bank = 0;
  std::uint16_t word_pointer = 0;
  std::uint16_t word_count = 0;
  std::vector<std::uint16_t> data;
  std::vector<LockPayload> locks;
};

struct AccessSpec {
  std::uint32_t id = 0;
  std::uint16_t antenna_id = 0;
  std::uint8_t protocol = 0;
  bool enabled = false;
  std::uint32_t rospec_id = 0;        // 0: any
  std::uint16_t operation_count = 0;  // 0: no stop trigger
  std::vector<TargetTag> targets;
  std::vector<OpSpec> ops;
  std::vector<std::uint8_t> encoded;
};

struct KeepaliveSpec {
  std::uint8_t type = 0;  // 0 none, 1 periodic
  std::uint32_t period_ms = 0;
};

struct EventNotification {
  std::uint16_t event = 0;
  bool enabled = false;
};

struct ReaderConfigChange {
  bool reset_to_factory_default = false;
  std::vector<EventNotification> events;
  std::vector<AntennaConfiguration> antennas;
  std::optional<ReportSpec> report;
  std::optional<std::uint8_t> access_report_trigger;
  std::optional<KeepaliveSpec> keepalive;
  std::optional<bool> hold_events_upon_reconnect;
};

struct ConfigRequest {
  std::uint16_t antenna_id = 0;
  std::uint8_t requested = 0;  // 0 all; see the encoder for the others
};

// Each decoder checks every length and field it reads; a vendor Custom
// parameter is skipped wherever it may stand.
Status decode_rospec(const Parameter& parameter, RoSpec& spec);
Status decode_access_spec(const Parameter& parameter, AccessSpec& spec);
Status decode_report_spec(const Parameter& parameter, ReportSpec& spec);
Status decode_antenna_configuration(const Parameter& parameter, AntennaConfiguration& config);
// Message bodies.
Status decode_add_rospec(Bytes body, RoSpec& spec);
Status decode_add_access_spec(Bytes body, AccessSpec& spec);
Status decode_spec_id(Bytes body, std::uint32_t& id);
Status decode_capabilities_request(Bytes body, std::uint8_t& requested);
Status decode_config_request(Bytes body, ConfigRequest& request);
Status decode_set_reader_config(Bytes body, ReaderConfigChange& change);
// Bodies that must hold nothing but vendor parameters.
Status decode_empty(Bytes body);

}  // namespace quorlin::llrp

#endif  // QUORLIN_TOOLS_GATEWAY_LLRP_OPERATIONS_H_
