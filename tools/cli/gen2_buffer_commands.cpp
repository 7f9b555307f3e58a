// quorlin buffer inventory|read|count|clear|drain|savelen: the reader's own
// inventory buffer.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/commands.h"
#include "tools/cli/frame_log.h"
#include "tools/cli/gen2_verbs.h"
#include "tools/cli/open_reader.h"
#include "tools/cli/progress.h"
#include "tools/common/inventory_request.h"

namespace quorlin::cli {
namespace {

// A buffer read ends with a frame of Status 1.
constexpr int kBufferReadDone = 1;
constexpr std::uint8_t kMaskOn = 1;
// The inventory's two parameter bytes, as `inventory` sends them.

int run_buffer_inventory(Connection& connection, const TagArguments& mask, bool masked,
                         const OutputOptions& output) {
  // A copy, since mask is const and a byte is added. mask_bits still gives the mask's true length,
  // so the added byte is not part of the mask.
  std::vector<std::uint8_t> mask_data = mask.mask_data;
  mask_data.push_back(0);  // never an empty buffer
  std::uint8_t mask_address[2] = {mask.mask_address[0], mask.mask_address[1]};
  int first = 0;
  int second = 0;
  // The mask is passed even when there is none; the flag after it, kMaskOn or 0, tells whether it
  // applies.
  const int result = InventoryBuffer_G2(connection.address(), tools::kInventoryParam0,
                                        tools::kInventoryParam1, mask.mask_bank, mask_address,
                                        mask.mask_bits, mask_data.data(), masked ? kMaskOn : 0, 0,
                                        0, 0, 0, 0, 0, 0, &first, &second, connection.port_index());
  if (result != ResultOk) return fail_result("buffer inventory", result);
  print(output, {{"first_count", first}, {"second_count", second}},
        [&](std::FILE* out) { std::fprintf(out, "counts %d %d\n", first, second); });
  return kExitOk;
}

// Reads the buffered records into *tags; the exit code.
int read_records(Connection& connection, std::vector<TagRecord>* tags) {
  std::vector<unsigned char> records(tools::kRecordBufferSize);
  int record_bytes = 0;
  int record_count = 0;
  const int result = ReadBuffer_G2(connection.address(), &record_bytes, &record_count,
                                   records.data(), connection.port_index());
  // ResultOk is a failure here too: without the closing frame of Status 1 the records are not
  // taken as complete, and *tags stays untouched.
  if (result != kBufferReadDone) {
    // Tested before the general branch below, which could report the same ResultCommError without
    // saying how to get the records after all.
    if (result == ResultCommError && last_receive_overflowed()) {
      // One command reads the whole buffer: a part of it is read by
      // filling it with a part of the field.
      return report("buffer read",
                    "the buffered records outgrew one reply of 6000 bytes; fill the buffer in "
                    "parts with buffer inventory --mask, reading and clearing it after each",
                    kExitFailed);
    }
    // Codes of the library get its own message. Another value is shown as the Status of a frame,
    // and so is ResultOk; a 2 prints as 0x02.
    if (result != ResultOk && is_library_result(result)) {
      return fail_result("buffer read", result);
    }
    char text[64];
    std::snprintf(text, sizeof text, "a frame with Status 0x%02X ended the records",
                  static_cast<unsigned>(result));
    return report("buffer read", text, kExitFailed);
  }
  *tags = split_records(records.data(), static_cast<std::size_t>(record_bytes));
  return kExitOk;
}

// Prints the buffered records; with clear_after, empties the buffer after a
// read that succeeded and says whether it did.
// The library gives a buffer read 5 s.
constexpr double kBufferReadSeconds = 5;

// Serves both read and drain. The order is read, clear, print: a failed clear does not keep the
// records from being printed, but the exit code reports it.
int run_buffer_read(Connection& connection, bool clear_after, const OutputOptions& output) {
  std::vector<TagRecord> tags;
  {
    // The block ends the progress display before the records are printed.
    const WaitProgress waiting(clear_after ? "buffer drain" : "buffer read", output.json,
                               kBufferReadSeconds, "reading the buffer");
    // A failed read returns before the clear, so drain does not empty a buffer whose records it
    // could not get.
    if (const int read = read_records(connection, &tags); read != kExitOk) return read;
  }
  nlohmann::json data = {{"tags", tags_json(tags)}, {"count", tags.size()}};
  // Without clear_after the result is a plain ResultOk, which lets the last line return kExitOk.
  const int cleared = clear_after ? ClearBuffer_G2(connection.address(), connection.port_index())
                                  : static_cast<int>(ResultOk);
  // Present only for drain, as true or false, so that a script sees a clear that failed.
  if (clear_after) data["cleared"] = cleared == ResultOk;
  print(output, data, [&](std::FILE* out) {
    print_tags(tags, out);
    if (clear_after && cleared == ResultOk) std::fprintf(out, "cleared\n");
  });
  return cleared == ResultOk ? kExitOk : fail_result("buffer clear", cleared);
}

int run_buffer_count(Connection& connection, const OutputOptions& output) {
  int count = 0;
  const int result = GetBufferCnt_G2(connection.address(), &count, connection.port_index());
  if (result != ResultOk) return fail_result("buffer count", result);
  print(output, {{"count", count}},
        [&](std::FILE* out) { std::fprintf(out, "%d records buffered\n", count); });
  return kExitOk;
}

int run_buffer_clear(Connection& connection, const OutputOptions& output) {
  const int result = ClearBuffer_G2(connection.address(), connection.port_index());
  if (result != ResultOk) return fail_result("buffer clear", result);
  print_ok(output, "cleared");
  return kExitOk;
}

// A negative set_to means print only. Otherwise the byte is set first, and a failure there ends
// the verb before the reading.
int run_save_length(Connection& connection, int set_to, const OutputOptions& output) {
  if (set_to >= 0) {
    const int result = SetSaveLen(connection.address(), static_cast<std::uint8_t>(set_to),
                                  connection.port_index());
    if (result != ResultOk) return fail_result("buffer savelen", result);
  }
  // Asked from the reader even after a set, so the output is what the reader reports and not an
  // echo of --set.
  unsigned char save_length = 0;
  const int result = GetSaveLen(connection.address(), &save_length, connection.port_index());
  if (result != ResultOk) return fail_result("buffer savelen", result);
  print(output, {{"save_length", save_length}},
        [&](std::FILE* out) { std::fprintf(out, "save length %u\n", save_length); });
  return kExitOk;
}

using BufferRun = std::function<int(Connection& connection, const OutputOptions& output)>;

// `buffer inventory --mask` is parsed before anything is opened.
int buffer_inventory(const ConnectionOptions& options, const std::string& mask_text,
                     const OutputOptions& output) {
  // Without --mask this keeps its defaults and masked is passed as false. A mask that cannot be
  // parsed ends as a usage error.
  TagArguments mask;
  std::string error;
  if (!mask_text.empty() && !parse_mask_option(mask_text, &mask, &error)) {
    return report("buffer inventory", error, kExitUsage);
  }
  return run_on_reader(options, [&](Connection& c) {
    return run_buffer_inventory(c, mask, !mask_text.empty(), output);
  });
}

}  // namespace

// verbs must outlive the parse: the actions keep references to its connection and output options
// and run after this returns.
void add_gen2_buffer_verbs(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  const OutputOptions& output = verbs.output;
  auto* buffer = verbs.app.add_subcommand("buffer", "The reader's own inventory buffer");
  buffer->require_subcommand(1);
  // Wraps a runner that needs an open reader. run is captured by copy because the parameter is
  // gone when the action runs, and the command is returned so that options can be added to it.
  const auto verb = [&](const char* name, const char* help, BufferRun run) {
    auto* command = add_verb(verbs, *buffer, name, help, [&connection, &output, run] {
      return run_on_reader(connection, [&](Connection& c) { return run(c, output); });
    });
    return command;
  };
  auto mask = std::make_shared<std::string>();
  // Not made with verb, which opens the reader before its runner starts; this one has to parse the
  // mask first.
  auto* inventory = add_verb(
      verbs, *buffer, "inventory", "Inventory into the buffer; print the reader's two counts",
      [&connection, &output, mask] { return buffer_inventory(connection, *mask, output); });
  inventory->add_option("--mask", *mask, "Only tags matching BANK:ADDR:BITS:HEX");
  verb("read", "Print the buffered records",
       [](Connection& c, const OutputOptions& o) { return run_buffer_read(c, false, o); });
  verb("count", "Print how many records the buffer holds", run_buffer_count);
  verb("clear", "Empty the buffer", run_buffer_clear);
  verb("drain", "Print the buffered records, then empty the buffer if they were read",
       [](Connection& c, const OutputOptions& o) { return run_buffer_read(c, true, o); });
  // -1 stands for no --set. The check on the option allows 0 to 255, so -1 cannot be typed, and
  // the value fits the byte it is cast to.
  auto save_length = std::make_shared<int>(-1);
  verb("savelen", "Print the reader's save-length byte, after setting it with --set",
       [save_length](Connection& c, const OutputOptions& o) {
         return run_save_length(c, *save_length, o);
       })
      ->add_option("--set", *save_length, "Set it first")
      ->check(CLI::Range(0, 255));
}

}  // namespace quorlin::cli
