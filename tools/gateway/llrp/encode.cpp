/*
 * Turns plain values into finished LLRP messages, each a byte vector holding one message. Every
 * message is built on a WireWriter of its own, so nothing carries over from one call to the next.
 * A begin call returns a mark that goes back to its matching end call, innermost first, and the
 * put_ helpers append their parameters inside whatever is open at that moment. Answers to the GET
 * requests write a success LLRPStatus before their data, while reader events share one frame that
 * writes the timestamp ahead of the event. The order of the writer calls is the wire layout, so
 * reordering two of them changes what a client decodes.
 */
#include "tools/gateway/llrp/encode.h"

#include "tools/gateway/llrp/constants.h"
#include "tools/gateway/llrp/wire.h"

namespace quorlin::llrp {
namespace {

// ROSpec: the header, ROSpecID, Priority, then CurrentState.
constexpr std::size_t kRoSpecStateOffset = kTlvHeaderSize + 4 + 1;
// AccessSpec: the header, AccessSpecID, AntennaID, ProtocolID, then the
// byte whose top bit is CurrentState.
constexpr std::size_t kAccessSpecStateOffset = kTlvHeaderSize + 4 + 2 + 1;

// GET_READER_CAPABILITIES' RequestedData.
constexpr std::uint8_t kAllCapabilities = 0;
constexpr std::uint8_t kGeneralCapabilities = 1;
constexpr std::uint8_t kLlrpCapabilities = 2;
constexpr std::uint8_t kRegulatoryCapabilities = 3;
constexpr std::uint8_t kAirProtocolCapabilities = 4;

// GET_READER_CONFIG's RequestedData.
constexpr std::uint8_t kAllConfig = 0;
constexpr std::uint8_t kIdentification = 1;
constexpr std::uint8_t kAntennaProperties = 2;
constexpr std::uint8_t kAntennaConfiguration = 3;
constexpr std::uint8_t kRoReportSpec = 4;
constexpr std::uint8_t kReaderEventNotificationSpec = 5;
constexpr std::uint8_t kAccessReportSpec = 6;
constexpr std::uint8_t kConfigurationState = 7;
constexpr std::uint8_t kKeepaliveSpec = 8;
// The numbering skips 9 and 10: config_response has no block for them, so a request for either is
// answered with the success status alone.
constexpr std::uint8_t kEventsAndReports = 11;
// Identification's IDType of an EPC.
constexpr std::uint8_t kIdTypeEpc = 1;

// A bad field has two possible places. Without a parameter type it belongs to the message itself,
// so FieldError sits directly in LLRPStatus and repeats the status code. With a parameter type it
// nests inside ParameterError and carries parameter_code. A status with neither, such as success,
// is just its code and description.
void put_status(WireWriter& out, const Status& status) {
  const std::size_t mark = out.begin_parameter(param::kLlrpStatus);
  out.u16(status.code);
  out.counted_text(status.description);
  if (status.field && !status.parameter_type) {
    const std::size_t field = out.begin_parameter(param::kFieldError);
    out.u16(*status.field);
    out.u16(status.code);
    out.end_parameter(field);
  }
  if (status.parameter_type) {
    const std::size_t error = out.begin_parameter(param::kParameterError);
    out.u16(*status.parameter_type);
    out.u16(status.parameter_code);
    // The field is optional here too: a missing or cut-short parameter names only its type, and
    // ParameterError then has no child.
    if (status.field) {
      const std::size_t field = out.begin_parameter(param::kFieldError);
      out.u16(*status.field);
      out.u16(status.parameter_code);
      out.end_parameter(field);
    }
    out.end_parameter(error);
  }
  out.end_parameter(mark);
}

// Frame shared by the event messages. `body` runs while ReaderEventNotificationData is still open,
// so the event it writes lands beside the timestamp. It must close each parameter it opens, since
// the data parameter is closed right after it returns.
template <typename Body>
Message event_message(std::uint32_t id, std::uint64_t utc_us, Body body) {
  WireWriter out;
  const std::size_t message = out.begin_message(message::kReaderEventNotification, id);
  const std::size_t data = out.begin_parameter(param::kReaderEventNotificationData);
  const std::size_t stamp = out.begin_parameter(param::kUtcTimestamp);
  out.u64(utc_us);
  out.end_parameter(stamp);
  body(out);
  out.end_parameter(data);
  out.end_message(message);
  return out.take();
}

// The counterpart of decode_report_spec: the same nesting and the same bits, so a spec set by a
// client reads back unchanged.
void put_report_spec(WireWriter& out, const ReportSpec& spec) {
  const std::size_t mark = out.begin_parameter(param::kRoReportSpec);
  out.u8(spec.trigger);
  out.u16(spec.n);
  const std::size_t selector = out.begin_parameter(param::kTagReportContentSelector);
  out.u16(spec.content);
  const std::size_t memory = out.begin_parameter(param::kC1G2EpcMemorySelector);
  // CRC takes the top bit and PC the next one: PC alone gives 0x40, both give 0xC0. The memory
  // selector is written even when both are off.
  out.u8(static_cast<std::uint8_t>((spec.crc ? 0x80u : 0u) | (spec.pc ? 0x40u : 0u)));
  out.end_parameter(memory);
  out.end_parameter(selector);
  out.end_parameter(mark);
}

void put_general(WireWriter& out, const ReaderDescription& reader) {
  const std::size_t mark = out.begin_parameter(param::kGeneralDeviceCapabilities);
  out.u16(reader.antennas);
  out.u16(0);  // cannot set antenna properties, has no UTC clock
  out.u32(reader.manufacturer);
  out.u32(reader.model);
  out.counted_text(reader.firmware);
  // The sensitivity table has a single row, index 1 with value 0, so a client has one index to
  // choose from.
  const std::size_t sensitivity = out.begin_parameter(param::kReceiveSensitivityTableEntry);
  out.u16(1);
  out.u16(0);
  out.end_parameter(sensitivity);
  // Zero general purpose inputs and zero outputs.
  const std::size_t gpio = out.begin_parameter(param::kGpioCapabilities);
  out.u16(0);
  out.u16(0);
  out.end_parameter(gpio);
  for (std::uint16_t antenna = 1; antenna <= reader.antennas; ++antenna) {
    const std::size_t air = out.begin_parameter(param::kPerAntennaAirProtocol);
    out.u16(antenna);
    // Count of the protocol IDs that follow; it must change together with them.
    out.u16(1);
    out.u8(kProtocolC1G2);
    out.end_parameter(air);
  }
  out.end_parameter(mark);
}

// All figures are fixed here and none come from ReaderDescription, so a change in what the gateway
// can run needs an edit in this function as well.
void put_llrp_capabilities(WireWriter& out) {
  const std::size_t mark = out.begin_parameter(param::kLlrpCapabilities);
  out.u8(0);   // no RF survey, buffer warning, client ops, state-aware singulation, holding
  out.u8(1);   // one priority level
  out.u16(0);  // no client request op timeout
  out.u32(1);  // one ROSpec at a time
  out.u32(1);  // one AISpec in it
  out.u32(1);  // one InventoryParameterSpec in an AISpec
  out.u32(8);  // AccessSpecs
  out.u32(4);  // OpSpecs per AccessSpec
  out.end_parameter(mark);
}

// Power levels, the frequency table and the RF mode table all nest inside UhfBandCapabilities,
// which is why `band` is closed only near the end.
void put_regulatory(WireWriter& out, const ReaderDescription& reader) {
  const std::size_t mark = out.begin_parameter(param::kRegulatoryCapabilities);
  out.u16(reader.country_code);
  out.u16(reader.communications_standard);
  const std::size_t band = out.begin_parameter(param::kUhfBandCapabilities);
  for (std::size_t i = 0; i < reader.power_levels.size(); ++i) {
    const std::size_t entry = out.begin_parameter(param::kTransmitPowerLevelTableEntry);
    // Indexes are 1-based: power_levels[0] goes out as index 1. A transmit power index in an
    // AntennaConfiguration counts the same way.
    out.u16(static_cast<std::uint16_t>(i + 1));
    // The cast keeps the two's complement bits of a negative level: -100, which is -1 dBm, goes
    // out as 0xFF9C.
    out.u16(static_cast<std::uint16_t>(reader.power_levels[i]));
    out.end_parameter(entry);
  }
  const std::size_t frequency = out.begin_parameter(param::kFrequencyInformation);
  // This flag must agree with the table written below, as a decoder learns from it whether hop or
  // fixed frequencies follow.
  out.u8(reader.hopping ? 0x80 : 0);
  if (reader.hopping) {
    const std::size_t table = out.begin_parameter(param::kFrequencyHopTable);
    out.u8(1);  // hop table ID
    // Reserved byte between the table ID and the hop count.
    out.u8(0);
    out.u16(static_cast<std::uint16_t>(reader.frequencies_khz.size()));
    for (auto khz : reader.frequencies_khz) out.u32(khz);
    out.end_parameter(table);
  } else {
    const std::size_t table = out.begin_parameter(param::kFixedFrequencyTable);
    out.u16(static_cast<std::uint16_t>(reader.frequencies_khz.size()));
    for (auto khz : reader.frequencies_khz) out.u32(khz);
    out.end_parameter(table);
  }
  out.end_parameter(frequency);
  // One RF mode: the reader's own, whose link figures it does not tell.
  const std::size_t modes = out.begin_parameter(param::kUhfC1G2RfModeTable);
  const std::size_t mode = out.begin_parameter(param::kUhfC1G2RfModeTableEntry);
  out.u32(0);       // mode identifier
  out.u8(0x40);     // DR 8, EPC HAG T&C conformant
  out.u8(2);        // M = 4 (Miller)
  out.u8(2);        // PR-ASK
  out.u8(0);        // spectral mask unknown
  out.u32(250000);  // BLF in bps
  out.u32(2000);    // PIE × 1000
  out.u32(25000);   // Tari in ns
  // Maximum Tari equals the minimum above, so the step that follows is 0 and the mode offers
  // exactly one Tari.
  out.u32(25000);
  out.u32(0);
  out.end_parameter(mode);
  out.end_parameter(modes);
  out.end_parameter(band);
  out.end_parameter(mark);
}

void put_air_protocol(WireWriter& out, const ReaderDescription& reader) {
  const std::size_t mark = out.begin_parameter(param::kC1G2LlrpCapabilities);
  // decode_op refuses both block operations, so these bits have to stay clear as long as it does.
  out.u8(0);  // no block erase, no block write
  out.u16(reader.max_select_filters);
  out.end_parameter(mark);
}

// `power` is an index into the table that put_regulatory writes, not a level in dBm. Hop table 1
// is the ID which that function gives its hop table.
void put_antenna_configuration(WireWriter& out, std::uint16_t antenna, std::uint16_t power) {
  const std::size_t mark = out.begin_parameter(param::kAntennaConfiguration);
  out.u16(antenna);
  const std::size_t transmitter = out.begin_parameter(param::kRfTransmitter);
  out.u16(1);  // hop table
  out.u16(0);  // channel index
  out.u16(power);
  out.end_parameter(transmitter);
  out.end_parameter(mark);
}

// Replays a spec as the client sent it, with only the state byte replaced. The stored bytes still
// say disabled, because the decoders accept a new spec in no other state. The patch goes into a
// copy, so the stored encoding stays as received. `offset` counts from the start of the TLV
// header: with its 4 bytes, the state is at byte 9 of a ROSpec and byte 11 of an AccessSpec.
void put_specs(WireWriter& out, const std::vector<std::uint8_t>& encoded, std::size_t offset,
               std::uint8_t state) {
  std::vector<std::uint8_t> copy = encoded;
  // An encoding too short to hold the state byte goes out unpatched, and an empty one adds
  // nothing.
  if (copy.size() > offset) copy[offset] = state;
  out.bytes(copy);
}

void put_op_result(WireWriter& out, const OpResult& result) {
  // The starting value gives `type` a defined content even if `kind` held something outside the
  // four cases.
  std::uint16_t type = param::kC1G2ReadOpSpecResult;
  switch (result.kind) {
    case OpKind::kRead:
      type = param::kC1G2ReadOpSpecResult;
      break;
    case OpKind::kWrite:
      type = param::kC1G2WriteOpSpecResult;
      break;
    case OpKind::kKill:
      type = param::kC1G2KillOpSpecResult;
      break;
    case OpKind::kLock:
      type = param::kC1G2LockOpSpecResult;
      break;
  }
  const std::size_t mark = out.begin_parameter(type);
  out.u8(result.result);
  out.u16(result.op_id);
  // The tail depends on the kind, not on the result: a failed read still writes its word list, and
  // a failed write its word count. Kill and lock results end after the op ID.
  if (result.kind == OpKind::kRead) out.counted_words(result.read_data);
  if (result.kind == OpKind::kWrite) out.u16(result.words_written);
  out.end_parameter(mark);
}

// Writes one TagReportData: the EPC first, then the fields that the report spec asks for, then the
// results of access operations.
void put_tag(WireWriter& out, const TagReport& tag, const ReportSpec& spec) {
  const std::size_t mark = out.begin_parameter(param::kTagReportData);
  // An EPC of exactly 96 bits (12 bytes) uses the compact fixed-length parameter. Other lengths
  // need EpcData, which states its size in bits: a 16-byte EPC is written with a count of 128.
  if (tag.epc.size() == tv_value_length(param::kEpc96)) {
    out.tv(param::kEpc96);
    out.bytes(tag.epc);
  } else {
    const std::size_t epc = out.begin_parameter(param::kEpcData);
    out.bit_array(static_cast<std::uint16_t>(tag.epc.size() * 8), tag.epc);
    out.end_parameter(epc);
  }
  const std::uint16_t content = spec.content;
  // The optional fields use the TV form, whose header has a type but no length. A decoder works
  // out the size from the type, so the width of each value written below must match its parameter
  // exactly.
  if (content & content::kRoSpecId) {
    out.tv(param::kRoSpecId);
    out.u32(tag.rospec_id);
  }
  if (content & content::kSpecIndex) {
    out.tv(param::kSpecIndex);
    out.u16(tag.spec_index);
  }
  if (content & content::kInventoryParameterSpecId) {
    out.tv(param::kInventoryParameterSpecId);
    out.u16(tag.inventory_spec_id);
  }
  if (content & content::kAntennaId) {
    out.tv(param::kAntennaId);
    out.u16(tag.antenna);
  }
  if (content & content::kFirstSeen) {
    out.tv(param::kFirstSeenTimestampUtc);
    out.u64(tag.first_seen_us);
  }
  if (content & content::kLastSeen) {
    out.tv(param::kLastSeenTimestampUtc);
    out.u64(tag.last_seen_us);
  }
  if (content & content::kTagSeenCount) {
    out.tv(param::kTagSeenCount);
    out.u16(tag.count);
  }
  // Needs both the client's wish and a known PC; a tag reported without one simply lacks the
  // parameter.
  if (spec.pc && tag.pc) {
    out.tv(param::kC1G2Pc);
    out.u16(*tag.pc);
  }
  // 0 stands for no AccessSpec. decode_access_spec refuses that ID, so a real spec cannot be
  // hidden by this test.
  if ((content & content::kAccessSpecId) && tag.access_spec_id != 0) {
    out.tv(param::kAccessSpecId);
    out.u32(tag.access_spec_id);
  }
  // Operation results do not depend on the content mask; they follow in the order in which they
  // are stored.
  for (const auto& result : tag.results) put_op_result(out, result);
  out.end_parameter(mark);
}

}  // namespace

Message status_message(std::uint16_t type, std::uint32_t id, const Status& status) {
  WireWriter out;
  const std::size_t mark = out.begin_message(type, id);
  put_status(out, status);
  out.end_message(mark);
  return out.take();
}

Message connection_attempt_event(std::uint32_t id, std::uint64_t utc_us, std::uint16_t status) {
  // Capturing by reference works because event_message runs the lambda before it returns.
  return event_message(id, utc_us, [&](WireWriter& out) {
    const std::size_t mark = out.begin_parameter(param::kConnectionAttemptEvent);
    out.u16(status);
    out.end_parameter(mark);
  });
}

Message connection_close_event(std::uint32_t id, std::uint64_t utc_us) {
  return event_message(id, utc_us, [&](WireWriter& out) {
    // The inner call opens the parameter and the outer one closes it at once, which leaves an
    // event with a header and no fields. keepalive builds its empty message in the same way.
    out.end_parameter(out.begin_parameter(param::kConnectionCloseEvent));
  });
}

Message rospec_event_message(std::uint32_t id, std::uint64_t utc_us, std::uint8_t type,
                             std::uint32_t rospec_id) {
  // `type` takes one of the rospec_event values; start and end events have the same layout.
  return event_message(id, utc_us, [&](WireWriter& out) {
    const std::size_t mark = out.begin_parameter(param::kRoSpecEvent);
    out.u8(type);
    out.u32(rospec_id);
    out.u32(0);  // no preempting ROSpec
    out.end_parameter(mark);
  });
}

Message ai_spec_end_event(std::uint32_t id, std::uint64_t utc_us, std::uint32_t rospec_id,
                          std::uint16_t spec_index) {
  return event_message(id, utc_us, [&](WireWriter& out) {
    const std::size_t mark = out.begin_parameter(param::kAiSpecEvent);
    out.u8(0);  // end of AISpec
    out.u32(rospec_id);
    out.u16(spec_index);
    out.end_parameter(mark);
  });
}

Message keepalive(std::uint32_t id) {
  WireWriter out;
  out.end_message(out.begin_message(message::kKeepalive, id));
  return out.take();
}

Message capabilities_response(std::uint32_t id, std::uint8_t requested,
                              const ReaderDescription& reader) {
  WireWriter out;
  const std::size_t mark = out.begin_message(message::kGetReaderCapabilitiesResponse, id);
  put_status(out, success());
  // 0 selects every block, any other number just its own. Each block is tested separately, so a
  // new one needs only a constant and a line below.
  const auto wants = [&](std::uint8_t what) {
    return requested == kAllCapabilities || requested == what;
  };
  if (wants(kGeneralCapabilities)) put_general(out, reader);
  if (wants(kLlrpCapabilities)) put_llrp_capabilities(out);
  if (wants(kRegulatoryCapabilities)) put_regulatory(out, reader);
  if (wants(kAirProtocolCapabilities)) put_air_protocol(out, reader);
  out.end_message(mark);
  return out.take();
}

// Two filters apply: `wants` picks the blocks and `antenna_wanted` thins out the two blocks that
// are written per antenna. The other blocks ignore the antenna in the request.
Message config_response(std::uint32_t id, const ConfigRequest& request,
                        const ReaderConfig& config) {
  WireWriter out;
  const std::size_t mark = out.begin_message(message::kGetReaderConfigResponse, id);
  put_status(out, success());
  const auto wants = [&](std::uint8_t what) {
    return request.requested == kAllConfig || request.requested == what;
  };
  // Antenna 0 means all of them. With four antennas, a request for 0 yields four entries and a
  // request for 2 yields one.
  const auto antenna_wanted = [&](std::uint16_t antenna) {
    return request.antenna_id == 0 || request.antenna_id == antenna;
  };
  if (wants(kIdentification)) {
    const std::size_t identification = out.begin_parameter(param::kIdentification);
    out.u8(kIdTypeEpc);
    out.counted_bytes(config.reader_id);
    out.end_parameter(identification);
  }
  if (wants(kAntennaProperties)) {
    for (std::uint16_t antenna = 1; antenna <= config.antennas; ++antenna) {
      if (!antenna_wanted(antenna)) continue;
      const std::size_t properties = out.begin_parameter(param::kAntennaProperties);
      out.u8(0x80);  // connected, as far as the reader tells
      out.u16(antenna);
      out.u16(0);  // gain unknown
      out.end_parameter(properties);
    }
  }
  if (wants(kAntennaConfiguration)) {
    for (std::uint16_t antenna = 1; antenna <= config.antennas; ++antenna) {
      // One power index serves the whole reader, so each antenna reports the same value.
      if (antenna_wanted(antenna)) put_antenna_configuration(out, antenna, config.power_index);
    }
  }
  // Blocks go out in the parameter order of GET_READER_CONFIG_RESPONSE, not by request number, so
  // this one (5) stands before ROReportSpec (4).
  if (wants(kReaderEventNotificationSpec)) {
    const std::size_t spec = out.begin_parameter(param::kReaderEventNotificationSpec);
    for (const auto& event : config.events) {
      const std::size_t state = out.begin_parameter(param::kEventNotificationState);
      out.u16(event.event);
      out.u8(event.enabled ? 0x80 : 0);
      out.end_parameter(state);
    }
    out.end_parameter(spec);
  }
  if (wants(kRoReportSpec)) put_report_spec(out, config.report);
  if (wants(kAccessReportSpec)) {
    const std::size_t spec = out.begin_parameter(param::kAccessReportSpec);
    out.u8(config.access_report_trigger);
    out.end_parameter(spec);
  }
  if (wants(kConfigurationState)) {
    const std::size_t state = out.begin_parameter(param::kLlrpConfigurationStateValue);
    out.u32(config.configuration_state);
    out.end_parameter(state);
  }
  if (wants(kKeepaliveSpec)) {
    const std::size_t spec = out.begin_parameter(param::kKeepaliveSpec);
    // Type and period are both written even when keepalives are off, as the layout is fixed.
    out.u8(config.keepalive.type);
    out.u32(config.keepalive.period_ms);
    out.end_parameter(spec);
  }
  if (wants(kEventsAndReports)) {
    const std::size_t spec = out.begin_parameter(param::kEventsAndReports);
    out.u8(config.hold_events_upon_reconnect ? 0x80 : 0);
    out.end_parameter(spec);
  }
  out.end_message(mark);
  return out.take();
}

Message rospecs_response(std::uint32_t id, const std::vector<RoSpec>& specs) {
  WireWriter out;
  const std::size_t mark = out.begin_message(message::kGetRoSpecsResponse, id);
  put_status(out, success());
  // The stored encoding is replayed instead of being rebuilt from the decoded fields, so the
  // client also gets back what the decoder checked but did not keep. RoSpec::state is already the
  // wire value and goes in as it is.
  for (const auto& spec : specs) put_specs(out, spec.encoded, kRoSpecStateOffset, spec.state);
  out.end_message(mark);
  return out.take();
}

Message access_specs_response(std::uint32_t id, const std::vector<AccessSpec>& specs) {
  WireWriter out;
  const std::size_t mark = out.begin_message(message::kGetAccessSpecsResponse, id);
  put_status(out, success());
  for (const auto& spec : specs) {
    // CurrentState is a single bit here, so the flag becomes 0x80 or 0, and the seven reserved
    // bits are written as zero.
    put_specs(out, spec.encoded, kAccessSpecStateOffset, spec.enabled ? 0x80 : 0);
  }
  out.end_message(mark);
  return out.take();
}

// A report is not an answer to a request, so it carries no LLRPStatus. An empty `tags` gives a
// message that is just its header.
Message ro_access_report(std::uint32_t id, const std::vector<TagReport>& tags,
                         const ReportSpec& content) {
  WireWriter out;
  const std::size_t mark = out.begin_message(message::kRoAccessReport, id);
  for (const auto& tag : tags) put_tag(out, tag, content);
  out.end_message(mark);
  return out.take();
}

}  // namespace quorlin::llrp
