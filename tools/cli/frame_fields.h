// The data fields of one captured frame, as JSON: the layouts that the
// Wireshark dissector (tools/wireshark/quorlin.lua) decodes, under its
// field names without the "quorlin." prefix, each field only as far as the
// data go.
#ifndef QUORLIN_TOOLS_CLI_FRAME_FIELDS_H_
#define QUORLIN_TOOLS_CLI_FRAME_FIELDS_H_

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>

namespace quorlin::cli {

// The fields of a request's data (after Cmd, before the CRC).
void request_fields(std::uint8_t command, std::span<const std::uint8_t> data, nlohmann::json& out);
// The fields of a reply's data (after Status, before the CRC).
void reply_fields(std::uint8_t command, std::uint8_t status, std::span<const std::uint8_t> data,
                  nlohmann::json& out);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_FRAME_FIELDS_H_
