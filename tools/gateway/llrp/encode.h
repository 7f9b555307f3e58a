// The messages this face sends, built from plain values.
#ifndef QUORLIN_TOOLS_GATEWAY_LLRP_ENCODE_H_
#define QUORLIN_TOOLS_GATEWAY_LLRP_ENCODE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/gateway/llrp/operations.h"
#include "tools/gateway/llrp/view.h"

namespace quorlin::llrp {

using Message = std::vector<std::uint8_t>;

// A response that carries only its LLRPStatus, or ERROR_MESSAGE.
Message status_message(std::uint16_t type, std::uint32_t id, const Status& status);

// ConnectionAttemptEvent's Status values.
namespace connection {
inline constexpr std::uint16_t kSuccess = 0;
inline constexpr std::uint16_t kClientConnectionExists = 2;
}  // namespace connection

// ROSpecEvent's EventType values.
namespace rospec_event {
inline constexpr std::uint8_t kStart = 0;
inline constexpr std::uint8_t kEnd = 1;
}  // namespace rospec_event

// ReaderEventNotificationSpec's EventType values that this face reports.
namespace event_type {
inline constexpr std::uint16_t kRoSpecEvent = 2;
inline constexpr std::uint16_t kAiSpecEvent = 6;
}  // namespace event_type

Message connection_attempt_event(std::uint32_t id, std::uint64_t utc_us, std::uint16_t status);
Message connection_close_event(std::uint32_t id, std::uint64_t utc_us);
Message rospec_event_message(std::uint32_t id, std::uint64_t utc_us, std::uint8_t type,
                             std::uint32_t rospec_id);
Message ai_spec_end_event(std::uint32_t id, std::uint64_t utc_us, std::uint32_t rospec_id,
                          std::uint16_t spec_index);
Message keepalive(std::uint32_t id);

// What GET_READER_CAPABILITIES tells of the reader.
struct ReaderDescription {
  // Identification's reader ID; never empty, as decoders require one.
  std::vector<std::uint8_t> reader_id{'q', 'u', 'o', 'r', 'l', 'i', 'n'};
  std::uint16_t antennas = 1;
  std::uint32_t manufacturer = 0;  // IANA private enterprise number; 0 when none
  std::uint32_t model = 0;
  std::string firmware;
  // Index 1 upwards: dBm × 100 of each transmit power level.
  std::vector<std::int16_t> power_levels;
  // The channel frequencies of the reader's region and band, in kHz.
  std::vector<std::uint32_t> frequencies_khz;
  bool hopping = true;
  std::uint16_t country_code = 0;  // ISO 3166 numeric; 0 unspecified
  std::uint16_t communications_standard = 0;
  std::uint16_t max_select_filters = 1;
};

Message capabilities_response(std::uint32_t id, std::uint8_t requested,
                              const ReaderDescription& reader);

// What GET_READER_CONFIG reports.
struct ReaderConfig {
  std::vector<std::uint8_t> reader_id;  // Identification, as an EPC
  std::uint16_t antennas = 1;
  std::uint16_t power_index = 1;
  std::vector<EventNotification> events;
  ReportSpec report;
  std::uint8_t access_report_trigger = 0;
  KeepaliveSpec keepalive;
  bool hold_events_upon_reconnect = false;
  std::uint32_t configuration_state = 0;
};

Message config_response(std::uint32_t id, const ConfigRequest& request, const ReaderConfig& config);
Message rospecs_response(std::uint32_t id, const std::vector<RoSpec>& specs);
Message access_specs_response(std::uint32_t id, const std::vector<AccessSpec>& specs);

struct OpResult {
  OpKind kind = OpKind::kRead;
  std::uint8_t result = 0;  // 0 success; the C1G2 result codes otherwise
  std::uint16_t op_id = 0;
  std::vector<std::uint16_t> read_data;
  std::uint16_t words_written = 0;
};

struct TagReport {
  std::vector<std::uint8_t> epc;
  std::uint32_t rospec_id = 0;
  std::uint16_t spec_index = 1;
  std::uint16_t inventory_spec_id = 0;
  std::uint16_t antenna = 1;
  std::uint64_t first_seen_us = 0;
  std::uint64_t last_seen_us = 0;
  std::uint16_t count = 1;
  std::optional<std::uint16_t> pc;
  std::uint32_t access_spec_id = 0;
  std::vector<OpResult> results;
};

// RO_ACCESS_REPORT with the fields that `content` selects.
Message ro_access_report(std::uint32_t id, const std::vector<TagReport>& tags,
                         const ReportSpec& content);

}  // namespace quorlin::llrp

#endif  // QUORLIN_TOOLS_GATEWAY_LLRP_ENCODE_H_
