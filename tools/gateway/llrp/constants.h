// The numbers of LLRP 1.0.1's binary encoding that this face speaks: the
// header's version, message types, parameter types, the lengths of the TV
// parameters, and the LLRPStatus codes. Each stands here once.
#ifndef QUORLIN_TOOLS_GATEWAY_LLRP_CONSTANTS_H_
#define QUORLIN_TOOLS_GATEWAY_LLRP_CONSTANTS_H_

#include <cstddef>
#include <cstdint>

namespace quorlin::llrp {

// A message starts with 3 reserved bits, the 3-bit version and the 10-bit
// message type, then a 32-bit length that counts the whole message, then a
// 32-bit message ID: 10 bytes.
inline constexpr std::uint8_t kVersion = 1;
// Also the smallest valid length field, that of a message without a body. Version 1 and type 1
// make the first two bytes 0x04 0x01: the version is shifted left by 10 bits, above the type.
inline constexpr std::size_t kMessageHeaderSize = 10;
// A TLV parameter: 6 reserved bits, a 10-bit type and a 16-bit length that
// counts the header. A TV parameter: its first bit set, a 7-bit type, then a
// value whose length the type fixes.
inline constexpr std::size_t kTlvHeaderSize = 4;
// Tells the two forms apart by the first byte. kAntennaId as a TV starts with 0x81, while kRoSpec
// (177) as a TLV starts with 0x00 0xB1; a TLV's top six bits are zero, so its first byte is at
// most 0x03.
inline constexpr std::uint8_t kTvFlag = 0x80;
// The TCP port that LLRP readers listen on.
inline constexpr std::uint16_t kDefaultPort = 5084;
// The protocol ID of EPCglobal Class-1 Generation-2.
inline constexpr std::uint8_t kProtocolC1G2 = 1;
// Vendor extensions, as message and as parameter.
inline constexpr std::uint16_t kCustom = 1023;

namespace message {
// In the groups of requests that start at 1, 20 and 40, a response's number is its request's plus
// 10: 1 is answered by 11, 20 by 30, 40 by 50.
inline constexpr std::uint16_t kGetReaderCapabilities = 1;
inline constexpr std::uint16_t kGetReaderConfig = 2;
inline constexpr std::uint16_t kSetReaderConfig = 3;
// The pair that runs the other way: the response is 4 and the request 14, so adding 10 to a
// request's number does not hold for closing a connection.
inline constexpr std::uint16_t kCloseConnectionResponse = 4;
inline constexpr std::uint16_t kGetReaderCapabilitiesResponse = 11;
inline constexpr std::uint16_t kGetReaderConfigResponse = 12;
inline constexpr std::uint16_t kSetReaderConfigResponse = 13;
inline constexpr std::uint16_t kCloseConnection = 14;
inline constexpr std::uint16_t kAddRoSpec = 20;
inline constexpr std::uint16_t kDeleteRoSpec = 21;
inline constexpr std::uint16_t kStartRoSpec = 22;
inline constexpr std::uint16_t kStopRoSpec = 23;
inline constexpr std::uint16_t kEnableRoSpec = 24;
inline constexpr std::uint16_t kDisableRoSpec = 25;
inline constexpr std::uint16_t kGetRoSpecs = 26;
inline constexpr std::uint16_t kAddRoSpecResponse = 30;
inline constexpr std::uint16_t kDeleteRoSpecResponse = 31;
inline constexpr std::uint16_t kStartRoSpecResponse = 32;
inline constexpr std::uint16_t kStopRoSpecResponse = 33;
inline constexpr std::uint16_t kEnableRoSpecResponse = 34;
inline constexpr std::uint16_t kDisableRoSpecResponse = 35;
inline constexpr std::uint16_t kGetRoSpecsResponse = 36;
inline constexpr std::uint16_t kAddAccessSpec = 40;
inline constexpr std::uint16_t kDeleteAccessSpec = 41;
inline constexpr std::uint16_t kEnableAccessSpec = 42;
inline constexpr std::uint16_t kDisableAccessSpec = 43;
inline constexpr std::uint16_t kGetAccessSpecs = 44;
// Goes from the reader to the client, and the client sends the response, the reverse of the
// requests above.
inline constexpr std::uint16_t kClientRequestOp = 45;
inline constexpr std::uint16_t kAddAccessSpecResponse = 50;
inline constexpr std::uint16_t kDeleteAccessSpecResponse = 51;
inline constexpr std::uint16_t kEnableAccessSpecResponse = 52;
inline constexpr std::uint16_t kDisableAccessSpecResponse = 53;
inline constexpr std::uint16_t kGetAccessSpecsResponse = 54;
inline constexpr std::uint16_t kClientRequestOpResponse = 55;
// Answered by kRoAccessReport (61), the same message that carries reports the reader sends
// unasked.
inline constexpr std::uint16_t kGetReport = 60;
inline constexpr std::uint16_t kRoAccessReport = 61;
// Sent by the reader; the client answers with kKeepaliveAck, 62 + 10 = 72.
inline constexpr std::uint16_t kKeepalive = 62;
// Sent by the reader without being asked, and not answered by the client.
inline constexpr std::uint16_t kReaderEventNotification = 63;
inline constexpr std::uint16_t kEnableEventsAndReports = 64;
inline constexpr std::uint16_t kKeepaliveAck = 72;
// The answer to a message that cannot be given its own response type, such as one of an unknown
// type. It carries an LLRPStatus.
inline constexpr std::uint16_t kErrorMessage = 100;
}  // namespace message

namespace param {
// TV parameters.
inline constexpr std::uint16_t kAntennaId = 1;
// The timestamps come in pairs: microseconds of UTC, or microseconds since the reader started for
// one without a UTC clock.
inline constexpr std::uint16_t kFirstSeenTimestampUtc = 2;
inline constexpr std::uint16_t kFirstSeenTimestampUptime = 3;
inline constexpr std::uint16_t kLastSeenTimestampUtc = 4;
inline constexpr std::uint16_t kLastSeenTimestampUptime = 5;
// A signed byte, in dBm.
inline constexpr std::uint16_t kPeakRssi = 6;
inline constexpr std::uint16_t kChannelIndex = 7;
inline constexpr std::uint16_t kTagSeenCount = 8;
inline constexpr std::uint16_t kRoSpecId = 9;
inline constexpr std::uint16_t kInventoryParameterSpecId = 10;
inline constexpr std::uint16_t kC1G2Crc = 11;
inline constexpr std::uint16_t kC1G2Pc = 12;
// The short form for an EPC of exactly 96 bits: one type byte and 12 bytes of value, 13 in all.
// The same EPC as kEpcData takes 18: a 4-byte header, a 2-byte bit count and the 12 bytes. EPCs of
// other lengths need kEpcData.
inline constexpr std::uint16_t kEpc96 = 13;
inline constexpr std::uint16_t kSpecIndex = 14;
inline constexpr std::uint16_t kClientRequestOpSpecResult = 15;
inline constexpr std::uint16_t kAccessSpecId = 16;
inline constexpr std::uint16_t kOpSpecId = 17;
inline constexpr std::uint16_t kC1G2SingulationDetails = 18;
// TLV parameters.
inline constexpr std::uint16_t kUtcTimestamp = 128;
// Stands in the place of kUtcTimestamp when the reader has no UTC clock.
inline constexpr std::uint16_t kUptime = 129;
inline constexpr std::uint16_t kGeneralDeviceCapabilities = 137;
inline constexpr std::uint16_t kReceiveSensitivityTableEntry = 139;
inline constexpr std::uint16_t kPerAntennaAirProtocol = 140;
inline constexpr std::uint16_t kGpioCapabilities = 141;
inline constexpr std::uint16_t kLlrpCapabilities = 142;
inline constexpr std::uint16_t kRegulatoryCapabilities = 143;
inline constexpr std::uint16_t kUhfBandCapabilities = 144;
inline constexpr std::uint16_t kTransmitPowerLevelTableEntry = 145;
inline constexpr std::uint16_t kFrequencyInformation = 146;
inline constexpr std::uint16_t kFrequencyHopTable = 147;
inline constexpr std::uint16_t kFixedFrequencyTable = 148;
// The outer parameter of a nest: an ROSpec holds a kRoBoundarySpec, which holds the start and stop
// triggers, and then its kAiSpec parameters.
inline constexpr std::uint16_t kRoSpec = 177;
inline constexpr std::uint16_t kRoBoundarySpec = 178;
inline constexpr std::uint16_t kRoSpecStartTrigger = 179;
// This and kGpiTriggerValue are present only when the trigger's type calls for them.
inline constexpr std::uint16_t kPeriodicTriggerValue = 180;
inline constexpr std::uint16_t kGpiTriggerValue = 181;
inline constexpr std::uint16_t kRoSpecStopTrigger = 182;
inline constexpr std::uint16_t kAiSpec = 183;
inline constexpr std::uint16_t kAiSpecStopTrigger = 184;
inline constexpr std::uint16_t kTagObservationTrigger = 185;
inline constexpr std::uint16_t kInventoryParameterSpec = 186;
inline constexpr std::uint16_t kRfSurveySpec = 187;
inline constexpr std::uint16_t kAccessSpec = 207;
// Carries the operation count after which an AccessSpec is dropped. Session::run_access() counts
// down to 0 and erases the spec, while a count that is 0 from the start sets no limit.
inline constexpr std::uint16_t kAccessSpecStopTrigger = 208;
inline constexpr std::uint16_t kAccessCommand = 209;
inline constexpr std::uint16_t kLlrpConfigurationStateValue = 217;
inline constexpr std::uint16_t kIdentification = 218;
inline constexpr std::uint16_t kKeepaliveSpec = 220;
inline constexpr std::uint16_t kAntennaProperties = 221;
inline constexpr std::uint16_t kAntennaConfiguration = 222;
inline constexpr std::uint16_t kRfReceiver = 223;
inline constexpr std::uint16_t kRfTransmitter = 224;
inline constexpr std::uint16_t kEventsAndReports = 226;
inline constexpr std::uint16_t kRoReportSpec = 237;
inline constexpr std::uint16_t kTagReportContentSelector = 238;
inline constexpr std::uint16_t kAccessReportSpec = 239;
// One tag's entry in a report: its EPC as kEpcData or kEpc96, then TV parameters and the results
// of access operations.
inline constexpr std::uint16_t kTagReportData = 240;
inline constexpr std::uint16_t kEpcData = 241;
inline constexpr std::uint16_t kReaderEventNotificationSpec = 244;
inline constexpr std::uint16_t kEventNotificationState = 245;
inline constexpr std::uint16_t kReaderEventNotificationData = 246;
inline constexpr std::uint16_t kRoSpecEvent = 249;
inline constexpr std::uint16_t kAiSpecEvent = 254;
inline constexpr std::uint16_t kConnectionAttemptEvent = 256;
inline constexpr std::uint16_t kConnectionCloseEvent = 257;
inline constexpr std::uint16_t kLlrpStatus = 287;
// A parameter type, not to be confused with status::kFieldError (101), which is a code.
// kParameterError likewise is 289 here and 100 there, so both need their namespace when used.
inline constexpr std::uint16_t kFieldError = 288;
inline constexpr std::uint16_t kParameterError = 289;
inline constexpr std::uint16_t kC1G2LlrpCapabilities = 327;
inline constexpr std::uint16_t kUhfC1G2RfModeTable = 328;
inline constexpr std::uint16_t kUhfC1G2RfModeTableEntry = 329;
inline constexpr std::uint16_t kC1G2InventoryCommand = 330;
inline constexpr std::uint16_t kC1G2Filter = 331;
inline constexpr std::uint16_t kC1G2TagInventoryMask = 332;
inline constexpr std::uint16_t kC1G2TagInventoryStateAwareFilterAction = 333;
inline constexpr std::uint16_t kC1G2TagInventoryStateUnawareFilterAction = 334;
inline constexpr std::uint16_t kC1G2RfControl = 335;
inline constexpr std::uint16_t kC1G2SingulationControl = 336;
inline constexpr std::uint16_t kC1G2TagSpec = 338;
// One pattern within a kC1G2TagSpec. run_access() demands that every target of an AccessSpec match
// before it runs the operations.
inline constexpr std::uint16_t kC1G2TargetTag = 339;
inline constexpr std::uint16_t kC1G2Read = 341;
inline constexpr std::uint16_t kC1G2Write = 342;
inline constexpr std::uint16_t kC1G2Kill = 343;
inline constexpr std::uint16_t kC1G2Lock = 344;
// A lock operation may carry several of these; run_access() sends them one by one and stops at the
// first that fails.
inline constexpr std::uint16_t kC1G2LockPayload = 345;
inline constexpr std::uint16_t kC1G2BlockErase = 346;
inline constexpr std::uint16_t kC1G2BlockWrite = 347;
inline constexpr std::uint16_t kC1G2EpcMemorySelector = 348;
// The four results follow their operations at a distance of 8: read 341 and 349, write 342 and
// 350, kill 343 and 351, lock 344 and 352. The result code inside depends on this type: a tag
// error is 1 for a read but 4 for a write (see result_code() in access_run.cpp).
inline constexpr std::uint16_t kC1G2ReadOpSpecResult = 349;
inline constexpr std::uint16_t kC1G2WriteOpSpecResult = 350;
inline constexpr std::uint16_t kC1G2KillOpSpecResult = 351;
inline constexpr std::uint16_t kC1G2LockOpSpecResult = 352;
}  // namespace param

// LLRPStatus codes.
namespace status {
inline constexpr std::uint16_t kSuccess = 0;
inline constexpr std::uint16_t kParameterError = 100;
inline constexpr std::uint16_t kFieldError = 101;
inline constexpr std::uint16_t kUnexpectedParameter = 102;
inline constexpr std::uint16_t kMissingParameter = 103;
inline constexpr std::uint16_t kDuplicateParameter = 104;
inline constexpr std::uint16_t kOverflowParameter = 105;
inline constexpr std::uint16_t kOverflowField = 106;
inline constexpr std::uint16_t kUnknownParameter = 107;
inline constexpr std::uint16_t kUnknownField = 108;
inline constexpr std::uint16_t kUnsupportedMessage = 109;
inline constexpr std::uint16_t kUnsupportedVersion = 110;
inline constexpr std::uint16_t kUnsupportedParameter = 111;
// The same kinds, said of a parameter inside the message (ParameterError).
inline constexpr std::uint16_t kParameterParameterError = 200;
inline constexpr std::uint16_t kParameterFieldError = 201;
inline constexpr std::uint16_t kParameterUnexpectedParameter = 202;
inline constexpr std::uint16_t kParameterMissingParameter = 203;
inline constexpr std::uint16_t kParameterUnknownParameter = 207;
// Breaks the pattern of the codes above, which are the message's code plus 100: the message's
// kUnsupportedParameter is 111, but this one is 209, not 211.
inline constexpr std::uint16_t kParameterUnsupportedParameter = 209;
// This and kOutOfRange speak of a field's value, not of the message's structure.
inline constexpr std::uint16_t kInvalid = 300;
inline constexpr std::uint16_t kOutOfRange = 301;
// A fault of the reader itself, not of the request.
inline constexpr std::uint16_t kDeviceError = 401;
}  // namespace status

// The value length of a TV parameter, or 0 for a type that is not one.
constexpr std::size_t tv_value_length(std::uint16_t type) {
  // A TV carries no length of its own, so a reader of the stream finds the next parameter only
  // through this table. The lengths leave out the type byte: kAntennaId gives 2 and takes 3 bytes
  // in all. A TV type added above needs its case here too.
  switch (type) {
    case param::kAntennaId:
    case param::kChannelIndex:
    case param::kTagSeenCount:
    case param::kInventoryParameterSpecId:
    case param::kC1G2Crc:
    case param::kC1G2Pc:
    case param::kSpecIndex:
    case param::kClientRequestOpSpecResult:
    case param::kOpSpecId:
      return 2;
    case param::kFirstSeenTimestampUtc:
    case param::kFirstSeenTimestampUptime:
    case param::kLastSeenTimestampUtc:
    case param::kLastSeenTimestampUptime:
      return 8;
    case param::kPeakRssi:
      return 1;
    case param::kRoSpecId:
    case param::kAccessSpecId:
    // Two 16-bit counts, of collided and of empty slots, unlike the single 32-bit IDs beside it.
    case param::kC1G2SingulationDetails:
      return 4;
    // 96 bits / 8.
    case param::kEpc96:
      return 12;
    // TLV types such as kRoSpec end here as well as unknown ones. For an unknown TV type the 0
    // means that its end cannot be found, so it must not be taken for an empty value and skipped.
    default:
      return 0;
  }
}

}  // namespace quorlin::llrp

#endif  // QUORLIN_TOOLS_GATEWAY_LLRP_CONSTANTS_H_
