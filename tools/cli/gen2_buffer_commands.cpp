// quorlin buffer inventory|read|count|clear|drain|savelen: the reader's own
// inventory buffer.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "protocol/result_codes.h"
#include "tools/cli/commands.h"
#include "tools/cli/gen2_verbs.h"

namespace quorlin::cli {
namespace {

// A buffer read ends with a frame of Status 1.
constexpr int kBufferReadDone = 1;
constexpr std::size_t kRecordBufferSize = 6000;
constexpr std::uint8_t kMaskOn = 1;

int run_buffer_inventory(Connection& connection, const std::string& mask_text) {
  TagArguments mask;
  std::string error;
  if (!mask_text.empty() && !parse_mask_option(mask_text, &mask, &error)) {
    std::fprintf(stderr, "quorlin: buffer inventory: %s\n", error.c_str());
    return 2;
  }
  int first = 0;
  int second = 0;
  const int result =
      InventoryBuffer_G2(connection.address(), 0x04, 0x00, mask.mask_bank, mask.mask_address,
                         mask.mask_bits, mask.mask_data.data(), mask_text.empty() ? 0 : kMaskOn, 0,
                         0, 0, 0, 0, 0, 0, &first, &second, connection.port_index());
  if (result != ResultOk) return fail("buffer inventory", result);
  std::printf("counts %d %d\n", first, second);
  return 0;
}

// Reads and prints the buffered records; the exit code.
int read_and_print(Connection& connection) {
  std::vector<unsigned char> records(kRecordBufferSize);
  int record_bytes = 0;
  int record_count = 0;
  const int result = ReadBuffer_G2(connection.address(), &record_bytes, &record_count,
                                   records.data(), connection.port_index());
  if (result != kBufferReadDone) {
    if (result != ResultOk && result_name(result) != nullptr) return fail("buffer read", result);
    std::fprintf(stderr, "quorlin: buffer read: a frame with Status 0x%02X ended the records\n",
                 static_cast<unsigned>(result));
    return 1;
  }
  print_tags(split_records(records.data(), static_cast<std::size_t>(record_bytes)), stdout);
  return 0;
}

int run_buffer_read(Connection& connection, bool clear_after) {
  const int read = read_and_print(connection);
  if (read != 0 || !clear_after) return read;
  const int cleared = ClearBuffer_G2(connection.address(), connection.port_index());
  if (cleared != ResultOk) return fail("buffer clear", cleared);
  std::printf("cleared\n");
  return 0;
}

int run_buffer_count(Connection& connection) {
  int count = 0;
  const int result = GetBufferCnt_G2(connection.address(), &count, connection.port_index());
  if (result != ResultOk) return fail("buffer count", result);
  std::printf("%d records buffered\n", count);
  return 0;
}

int run_buffer_clear(Connection& connection) {
  const int result = ClearBuffer_G2(connection.address(), connection.port_index());
  if (result != ResultOk) return fail("buffer clear", result);
  std::printf("cleared\n");
  return 0;
}

int run_save_length(Connection& connection, int set_to) {
  if (set_to >= 0) {
    const int result = SetSaveLen(connection.address(), static_cast<std::uint8_t>(set_to),
                                  connection.port_index());
    if (result != ResultOk) return fail("buffer savelen", result);
  }
  unsigned char save_length = 0;
  const int result = GetSaveLen(connection.address(), &save_length, connection.port_index());
  if (result != ResultOk) return fail("buffer savelen", result);
  std::printf("save length %u\n", save_length);
  return 0;
}

using BufferRun = std::function<int(Connection& connection)>;

// Opens the link and runs one buffer verb on it.
int on_link(const ConnectionOptions& options, const BufferRun& run) {
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  return run(connection);
}

}  // namespace

void add_gen2_buffer_verbs(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  Action& action = verbs.action;
  auto* buffer = verbs.app.add_subcommand("buffer", "The reader's own inventory buffer");
  buffer->require_subcommand(1);
  const auto verb = [&](const char* name, const char* help, BufferRun run) {
    auto* command = buffer->add_subcommand(name, help);
    command->callback([&action, &connection, run] {
      action = [&connection, run] { return on_link(connection, run); };
    });
    return command;
  };
  auto mask = std::make_shared<std::string>();
  verb("inventory", "Inventory into the buffer; print the reader's two counts",
       [mask](Connection& c) { return run_buffer_inventory(c, *mask); })
      ->add_option("--mask", *mask, "Only tags matching BANK:ADDR:BITS:HEX");
  verb("read", "Print the buffered records",
       [](Connection& c) { return run_buffer_read(c, false); });
  verb("count", "Print how many records the buffer holds", run_buffer_count);
  verb("clear", "Empty the buffer", run_buffer_clear);
  verb("drain", "Print the buffered records, then empty the buffer if they were read",
       [](Connection& c) { return run_buffer_read(c, true); });
  auto save_length = std::make_shared<int>(-1);
  verb("savelen", "Print the reader's save-length byte, after setting it with --set",
       [save_length](Connection& c) { return run_save_length(c, *save_length); })
      ->add_option("--set", *save_length, "Set it first")
      ->check(CLI::Range(0, 255));
}

}  // namespace quorlin::cli
