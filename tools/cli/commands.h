// The quorlin tool's subcommands.
#ifndef QUORLIN_TOOLS_CLI_COMMANDS_H_
#define QUORLIN_TOOLS_CLI_COMMANDS_H_

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "tools/cli/connection.h"
#include "tools/cli/output.h"
#include "tools/cli/tag_options.h"

namespace quorlin::cli {

// The twelve reader-information bytes of an open link; a result code.
int read_information(Connection& connection, std::uint8_t (&info)[12]);
void print_information(std::uint8_t address, const std::uint8_t (&info)[12], std::FILE* out);
// The information's fields decoded: firmware, protocols, band with its
// channels and frequencies, power, antenna.
nlohmann::json information_json(const std::uint8_t (&info)[12]);
// Reads and prints the reader information of an open link; a result code.
int print_information(Connection& connection, std::FILE* out);

int run_info(const ConnectionOptions& options, const OutputOptions& output);
int run_demo();

// One tag record of an inventory: its EPC, or the raw bytes where the
// record does not parse as an EPC-length byte and an EPC.
struct TagRecord {
  std::vector<std::uint8_t> epc;
  std::vector<std::uint8_t> raw;
};
std::vector<TagRecord> split_records(const std::uint8_t* records, std::size_t size);

// What an inventory sends beside its two parameter bytes: an optional mask.
struct InventoryTarget {
  bool masked = false;
  std::uint8_t mask_bank = 0;
  std::uint8_t mask_address[2] = {0, 0};
  std::uint8_t mask_bits = 0;
  std::vector<std::uint8_t> mask_data;
};

// One inventory on an open link: ResultOk with the tags, or the result.
int inventory_once(Connection& connection, std::vector<TagRecord>* tags,
                   const InventoryTarget& target = {});
void print_tags(const std::vector<TagRecord>& tags, std::FILE* out);
// The tags as JSON: [{"epc": HEX}, ...], {"record": HEX} where a record
// does not parse.
nlohmann::json tags_json(const std::vector<TagRecord>& tags);
// Reads options.words words of a tag's memory into *data.
int read_tag(Connection& connection, const TagArguments& arguments, const TagOptions& options,
             std::vector<std::uint8_t>* data, int* tag_error);

// ISO 18000-6B
// A single inventory on an open link: its result, with the tag's UID.
int inventory_6b_single(Connection& connection, std::vector<std::uint8_t>* uid);
// Reads count bytes from start of the tag with that 8-byte UID into *data.
int read_6b(Connection& connection, const std::uint8_t* uid, std::uint8_t start, std::uint8_t count,
            std::vector<std::uint8_t>* data, int* tag_error);
// The demo's 6B steps: one tag and its first 8 bytes; 0 or an exit code.
int demo_iso6b(Connection& connection);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_COMMANDS_H_
