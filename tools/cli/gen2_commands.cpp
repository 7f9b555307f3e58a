// quorlin inventory, read and write, and the other Gen2 verbs' shared runner.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/commands.h"
#include "tools/cli/gen2_verbs.h"
#include "tools/cli/verbs.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

// The reader answers a whole inventory with 1 (or 2) on its last frame.
constexpr int kInventoryDone = 1;
constexpr int kInventoryDoneFull = 2;
constexpr int kStatusTagError = 0xFC;
constexpr std::size_t kRecordBufferSize = 6000;

volatile sig_atomic_t interrupted = 0;
void on_interrupt(int) {
  interrupted = 1;
}

bool inventory_done(int result) {
  return result == kInventoryDone || result == kInventoryDoneFull;
}

}  // namespace

std::vector<TagRecord> split_records(const std::uint8_t* records, std::size_t size) {
  std::vector<TagRecord> tags;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t length = records[at];
    if (at + 1 + length > size) {
      tags.push_back({{}, std::vector<std::uint8_t>(records + at, records + size)});
      break;
    }
    tags.push_back({std::vector<std::uint8_t>(records + at + 1, records + at + 1 + length), {}});
    at += 1 + length;
  }
  return tags;
}

int inventory_once(Connection& connection, std::vector<TagRecord>* tags) {
  std::vector<unsigned char> records(kRecordBufferSize);
  unsigned char first_byte = 0;
  int record_bytes = 0;
  int tag_count = 0;
  unsigned char no_mask[2] = {0, 0};
  const int result =
      Inventory_G2(connection.address(), 0x04, 0x00, 0, no_mask, 0, no_mask, 0, 0, 0, 0, 0, 0, 0, 0,
                   records.data(), &first_byte, &record_bytes, &tag_count, connection.port_index());
  if (!inventory_done(result)) return result;
  *tags = split_records(records.data(), static_cast<std::size_t>(record_bytes));
  return ResultOk;
}

void print_tags(const std::vector<TagRecord>& tags, std::FILE* out) {
  for (const TagRecord& tag : tags) {
    if (tag.raw.empty()) {
      std::fprintf(out, "EPC %s\n", tools::to_hex(tag.epc, "").c_str());
    } else {
      std::fprintf(out, "record %s\n", tools::to_hex(tag.raw).c_str());
    }
  }
  std::fprintf(out, "%zu tags\n", tags.size());
}

int run_inventory(const ConnectionOptions& options, bool watch) {
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  if (!watch) {
    std::vector<TagRecord> tags;
    const int result = inventory_once(connection, &tags);
    if (result != ResultOk) return fail("inventory", result);
    print_tags(tags, stdout);
    return 0;
  }
  signal(SIGINT, on_interrupt);
  std::set<std::vector<std::uint8_t>> seen;
  const auto start = std::chrono::steady_clock::now();
  long rounds = 0;
  while (interrupted == 0) {
    std::vector<TagRecord> tags;
    const int result = inventory_once(connection, &tags);
    if (result != ResultOk) return fail("inventory", result);
    for (const TagRecord& tag : tags) seen.insert(tag.raw.empty() ? tag.epc : tag.raw);
    ++rounds;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\r%zu unique tags, %ld rounds, %.1f rounds/s   ", seen.size(), rounds,
                seconds > 0 ? static_cast<double>(rounds) / seconds : 0.0);
    std::fflush(stdout);
  }
  std::printf("\n");
  return 0;
}

int read_tag(Connection& connection, const TagArguments& a, const TagOptions& options,
             std::vector<std::uint8_t>* data, int* tag_error) {
  data->assign(250, 0);
  std::vector<std::uint8_t> epc = a.epc;
  std::vector<std::uint8_t> mask = a.mask_data;
  std::uint8_t mask_address[2] = {a.mask_address[0], a.mask_address[1]};
  std::uint8_t password[4] = {a.password[0], a.password[1], a.password[2], a.password[3]};
  const int result = ReadData_G2(
      connection.address(), epc.data(), a.epc_words, static_cast<std::uint8_t>(options.bank),
      static_cast<std::uint8_t>(options.address), static_cast<std::uint8_t>(options.words),
      password, a.mask_bank, mask_address, a.mask_bits, mask.data(), data->data(), tag_error,
      connection.port_index());
  data->resize(result == ResultOk ? static_cast<std::size_t>(options.words) * 2 : 0);
  return result;
}

int report_tag_result(const char* what, int result, int tag_error) {
  if (result == kStatusTagError) {
    std::fprintf(stderr, "quorlin: %s: tag error %s\n", what,
                 describe_tag_error(tag_error).c_str());
    return 1;
  }
  return fail(what, result);
}

int run_tag_verb(const char* what, const ConnectionOptions& connection, const TagOptions& options,
                 bool target_optional, const TagCall& call, const std::function<void()>& done) {
  TagArguments arguments;
  std::string error;
  const bool untargeted = target_optional && options.epc.empty() && options.mask.empty();
  if (!resolve_password(options.password, arguments.password, &error) ||
      (!untargeted && !parse_target(options, &arguments, &error))) {
    std::fprintf(stderr, "quorlin: %s: %s\n", what, error.c_str());
    return 2;
  }
  Connection link;
  const int opened = link.open(connection);
  if (opened != ResultOk) return fail("open", opened);
  int tag_error = 0;
  const int result = call(link, arguments, &tag_error);
  if (result != ResultOk) return report_tag_result(what, result, tag_error);
  if (done) done();
  return 0;
}

int run_read(const ConnectionOptions& options, const TagOptions& tag) {
  TagArguments arguments;
  std::string error;
  if (!parse_tag_options(tag, &arguments, &error)) {
    std::fprintf(stderr, "quorlin: read: %s\n", error.c_str());
    return 2;
  }
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  std::vector<std::uint8_t> data;
  int tag_error = 0;
  const int result = read_tag(connection, arguments, tag, &data, &tag_error);
  if (result != ResultOk) return report_tag_result("read", result, tag_error);
  std::printf("%s\n", tools::to_hex(data).c_str());
  return 0;
}

int run_write(const ConnectionOptions& options, const TagOptions& tag) {
  TagArguments a;
  std::string error;
  if (!parse_tag_options(tag, &a, &error)) {
    std::fprintf(stderr, "quorlin: write: %s\n", error.c_str());
    return 2;
  }
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  int tag_error = 0;
  const int result = WriteData_G2(
      connection.address(), a.epc.data(), static_cast<std::uint8_t>(a.data.size() / 2), a.epc_words,
      static_cast<std::uint8_t>(tag.bank), static_cast<std::uint8_t>(tag.address), a.data.data(),
      a.password, a.mask_bank, a.mask_address, a.mask_bits, a.mask_data.data(), &tag_error,
      connection.port_index());
  if (result != ResultOk) return report_tag_result("write", result, tag_error);
  std::printf("wrote %zu words\n", a.data.size() / 2);
  return 0;
}

void add_gen2_verbs(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  Action& action = verbs.action;
  auto* inventory = verbs.app.add_subcommand("inventory", "Inventory the Gen2 tags in the field");
  auto watch = std::make_shared<bool>(false);
  inventory->add_flag("--watch", *watch, "Repeat until Ctrl-C, counting unique tags");
  inventory->callback([&action, &connection, watch] {
    action = [&connection, watch] { return run_inventory(connection, *watch); };
  });
  auto read_options = std::make_shared<TagOptions>();
  auto* read = verbs.app.add_subcommand("read", "Read a Gen2 tag's memory");
  add_tag_options(*read, *read_options, false);
  read->callback([&action, &connection, read_options] {
    action = [&connection, read_options] { return run_read(connection, *read_options); };
  });
  auto write_options = std::make_shared<TagOptions>();
  auto* write = verbs.app.add_subcommand("write", "Write a Gen2 tag's memory");
  add_tag_options(*write, *write_options, true);
  write->callback([&action, &connection, write_options] {
    action = [&connection, write_options] { return run_write(connection, *write_options); };
  });
  add_gen2_tag_state_verbs(verbs);
  add_gen2_buffer_verbs(verbs);
}

}  // namespace quorlin::cli
