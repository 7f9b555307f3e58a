// quorlin tag-buffer: the records of the reader's tag-record buffer.
#include <nlohmann/json.hpp>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/listen_command.h"
#include "tools/common/hex.h"
#include "tools/common/inventory_request.h"

namespace quorlin::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records: eleven leading bytes, a count c, then c bytes.
constexpr std::size_t kRecordHead = 11;

struct Record {
  Bytes head;  // the eleven leading bytes
  Bytes data;  // the c bytes behind the count
};

// Cuts the buffer into records by walking from one count byte to the next. Whatever is left at the
// end and does not make a full record is dropped.
std::vector<Record> split(const Bytes& bytes) {
  std::vector<Record> records;
  std::size_t at = 0;
  // The count byte itself must lie inside the buffer before it is read.
  while (at + kRecordHead < bytes.size()) {
    // With a count of 3, a record at 0 ends at 0 + 11 + 1 + 3 = 15, where the next one starts.
    const std::size_t end = at + kRecordHead + 1 + bytes[at + kRecordHead];
    if (end > bytes.size()) break;
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    records.push_back(
        {Bytes(first, first + kRecordHead),
         Bytes(first + kRecordHead + 1, bytes.begin() + static_cast<std::ptrdiff_t>(end))});
    at = end;
  }
  return records;
}

}  // namespace

int print_tag_buffer(Connection& connection, bool clear, const OutputOptions& output) {
  Bytes bytes(tools::kRecordBufferSize);
  int count = 0;
  const int read =
      GetTagBufferInfo(connection.address(), bytes.data(), &count, connection.port_index());
  // A failed read returns before the clear, so records that were never fetched are not erased.
  if (read != ResultOk) return read;
  bytes.resize(static_cast<std::size_t>(count));
  const std::vector<Record> records = split(bytes);
  // Cleared only once the records are held in memory here.
  const int cleared =
      clear ? ClearTagBuffer(connection.address(), connection.port_index()) : ResultOk;
  nlohmann::json all{{"bytes", count}, {"records", nlohmann::json::array()}};
  for (const Record& r : records) {
    all["records"].push_back({{"head", json_hex(r.head.data(), r.head.size())},
                              {"data", json_hex(r.data.data(), r.data.size())}});
  }
  if (clear) all["cleared"] = cleared == ResultOk;
  print(output, all, [&](std::FILE* out) {
    for (const Record& r : records) {
      std::fprintf(out, "record %s | %s\n", tools::to_hex(r.head).c_str(),
                   tools::to_hex(r.data, "").c_str());
    }
    std::fprintf(out, "%zu records, %d bytes\n", records.size(), count);
    if (clear && cleared == ResultOk) std::fprintf(out, "tag buffer cleared\n");
  });
  // The records are printed even when clearing failed; the caller learns of that from this result,
  // and JSON readers from "cleared".
  return cleared;
}

}  // namespace quorlin::cli
