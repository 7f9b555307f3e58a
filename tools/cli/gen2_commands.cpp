// quorlin inventory, read and write, and the other Gen2 verbs' shared runner.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/commands.h"
#include "tools/cli/field_inventory.h"
#include "tools/cli/gen2_verbs.h"
#include "tools/cli/inventory_watch.h"
#include "tools/cli/open_reader.h"
#include "tools/cli/verbs.h"
#include "tools/common/hex.h"
#include "tools/common/inventory_request.h"

namespace quorlin::cli {
namespace {

// In bytes, two to a word: room for 125 words.
constexpr std::size_t kReadBufferSize = 250;

bool inventory_done(int result) {
  return result == tools::kInventoryDone || result == tools::kInventoryDoneAtLimit;
}

struct InventoryOptions {
  WatchOptions watch;
  std::string mask;
};

}  // namespace

// Each record is a length byte and that many EPC bytes. 02 E2 00 01 AA gives the EPCs E200 and AA:
// the first takes 1 + 2 bytes, so the second starts at 3 and ends at 5, the size. A length of 0
// gives a tag with an empty EPC.
std::vector<TagRecord> split_records(const std::uint8_t* records, std::size_t size) {
  std::vector<TagRecord> tags;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t length = records[at];
    // A record that claims more than is left is kept in raw, length byte included, and ends the
    // walk. In 02 E2 00 05 AA the second would end at 3 + 1 + 5 = 9, past 5, so raw is 05 AA.
    if (at + 1 + length > size) {
      tags.push_back({{}, std::vector<std::uint8_t>(records + at, records + size)});
      break;
    }
    tags.push_back({std::vector<std::uint8_t>(records + at + 1, records + at + 1 + length), {}});
    at += 1 + length;
  }
  return tags;
}

// One inventory command, its result folded: both good endings come back as ResultOk, so callers
// test for a single value. *tags is replaced then and left as it was on failure.
int inventory_once(Connection& connection, std::vector<TagRecord>* tags,
                   const InventoryTarget& target) {
  std::vector<unsigned char> records(tools::kRecordBufferSize);
  std::vector<unsigned char> mask_data = target.mask_data;
  mask_data.push_back(0);  // never an empty buffer
  unsigned char mask_address[2] = {target.mask_address[0], target.mask_address[1]};
  unsigned char first_byte = 0;
  int record_bytes = 0;
  int tag_count = 0;
  const int result =
      Inventory_G2(connection.address(), tools::kInventoryParam0, tools::kInventoryParam1,
                   target.mask_bank, mask_address, target.mask_bits, mask_data.data(),
                   target.masked ? tools::kSwitchOn : 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                   &first_byte, &record_bytes, &tag_count, connection.port_index());
  if (!inventory_done(result)) return result;
  *tags = split_records(records.data(), static_cast<std::size_t>(record_bytes));
  return ResultOk;
}

nlohmann::json tags_json(const std::vector<TagRecord>& tags) {
  nlohmann::json list = nlohmann::json::array();
  for (const TagRecord& tag : tags) {
    // An empty raw marks a whole record, even one with an empty EPC. Cut-off bytes go under record
    // so that they are not taken for an EPC.
    if (tag.raw.empty()) {
      list.push_back({{"epc", json_hex(tag.epc.data(), tag.epc.size())}});
    } else {
      list.push_back({{"record", json_hex(tag.raw.data(), tag.raw.size())}});
    }
  }
  return list;
}

void print_tags(const std::vector<TagRecord>& tags, std::FILE* out) {
  for (const TagRecord& tag : tags) {
    if (tag.raw.empty()) {
      std::fprintf(out, "EPC %s\n", tools::to_hex(tag.epc, "").c_str());
    } else {
      std::fprintf(out, "record %s\n", tools::to_hex(tag.raw).c_str());
    }
  }
  // A cut-off record counts as one here, as it does in the JSON count.
  std::fprintf(out, "%zu tags\n", tags.size());
}

// Copies what it pads, since a is const. On return *data holds two bytes for each word asked for,
// or nothing if the read failed.
int read_tag(Connection& connection, const TagArguments& a, const TagOptions& options,
             std::vector<std::uint8_t>* data, int* tag_error) {
  data->assign(kReadBufferSize, 0);
  std::vector<std::uint8_t> epc = a.epc;
  std::vector<std::uint8_t> mask = a.mask_data;
  epc.push_back(0);  // never an empty buffer
  mask.push_back(0);
  std::uint8_t mask_address[2] = {a.mask_address[0], a.mask_address[1]};
  std::uint8_t password[4] = {a.password[0], a.password[1], a.password[2], a.password[3]};
  const int result = ReadData_G2(
      connection.address(), epc.data(), a.epc_words, static_cast<std::uint8_t>(options.bank),
      static_cast<std::uint8_t>(options.address), static_cast<std::uint8_t>(options.words),
      password, a.mask_bank, mask_address, a.mask_bits, mask.data(), data->data(), tag_error,
      connection.port_index());
  // 6 words leave 12 bytes. The shrink to 0 keeps the zeros or part of a reply from passing for
  // tag data.
  data->resize(result == ResultOk ? static_cast<std::size_t>(options.words) * 2 : 0);
  return result;
}

// The shared course of a tag verb: options are checked before the reader is opened, so a mistyped
// one costs no connection. call sends the command, and done runs only after it succeeded.
int run_tag_verb(const char* what, const ConnectionOptions& connection, const TagOptions& options,
                 bool target_optional, const TagCall& call, const std::function<void()>& done) {
  TagArguments arguments;
  std::string error;
  // A verb that allows it may go without a target. parse_target is then skipped and the target
  // fields keep their defaults, while the password is still resolved.
  const bool untargeted = target_optional && options.epc.empty() && options.mask.empty();
  if (!resolve_password(options.password, arguments.password, &error) ||
      (!untargeted && !parse_target(options, &arguments, &error))) {
    return report(what, error, kExitUsage);
  }
  Connection link;
  if (const int opened = open_reader(connection, &link); opened != kExitOk) return opened;
  int tag_error = 0;
  const int result = call(link, arguments, &tag_error);
  if (result != ResultOk) return fail_tag(what, result, tag_error);
  // Calling an empty std::function would throw, so a verb may pass none.
  if (done) done();
  return kExitOk;
}

namespace {

int run_inventory(const ConnectionOptions& options, const InventoryOptions& inventory,
                  const OutputOptions& output) {
  InventoryTarget target;
  if (!inventory.mask.empty()) {
    MaskArguments mask;
    std::string error;
    if (!parse_mask(inventory.mask, &mask, &error)) return report("inventory", error, kExitUsage);
    // The leading true is masked, which inventory_once turns into kSwitchOn; without --mask the
    // target keeps its defaults.
    target = {true, mask.bank, {mask.address[0], mask.address[1]}, mask.bits, mask.data};
  }
  Connection connection;
  if (const int opened = open_reader(options, &connection); opened != kExitOk) return opened;
  if (inventory.watch.watch) return run_watch(connection, target, inventory.watch, output);
  std::vector<TagRecord> tags;
  tools::SplitSummary split;
  int result = ResultOk;
  {
    // Scoped so that the progress display is over before the failure or the tags are printed.
    Progress progress("inventory", output.json);
    result = inventory_field(connection, target, &tags, &split, &progress);
  }
  if (result != ResultOk) return report("inventory", inventory_failure(result, split), kExitFailed);
  nlohmann::json data{{"tags", tags_json(tags)}, {"count", tags.size()}};
  // Added only when the field was taken in parts. The JSON carries the numbers itself, so the note
  // on stderr is for text output.
  if (split.splits > 0) {
    data["split"] = split_json(split);
    // Said on stderr, so that stdout stays the tags alone.
    if (!output.json) {
      std::fprintf(stderr,
                   "quorlin: inventory: the field outgrew one reply; took it in %d parts by "
                   "EPC mask (up to %d bits)\n",
                   split.parts, split.deepest_bits);
    }
  }
  print(output, data, [&](std::FILE* out) { print_tags(tags, out); });
  return kExitOk;
}

int run_read(const ConnectionOptions& options, const TagOptions& tag, const OutputOptions& output) {
  TagArguments arguments;
  std::string error;
  if (!parse_tag_options(tag, &arguments, &error)) return report("read", error, kExitUsage);
  Connection connection;
  if (const int opened = open_reader(options, &connection); opened != kExitOk) return opened;
  std::vector<std::uint8_t> data;
  int tag_error = 0;
  const int result = read_tag(connection, arguments, tag, &data, &tag_error);
  if (result != ResultOk) return fail_tag("read", result, tag_error);
  // read_tag has already sized the bytes, so the word count is taken from them: 12 bytes are
  // reported as 6 words.
  print(output, {{"data", json_hex(data.data(), data.size())}, {"words", data.size() / 2}},
        [&](std::FILE* out) { std::fprintf(out, "%s\n", tools::to_hex(data).c_str()); });
  return kExitOk;
}

int run_write(const ConnectionOptions& options, const TagOptions& tag,
              const OutputOptions& output) {
  TagArguments a;
  std::string error;
  if (!parse_tag_options(tag, &a, &error)) return report("write", error, kExitUsage);
  Connection connection;
  if (const int opened = open_reader(options, &connection); opened != kExitOk) return opened;
  // Padded in place, unlike in read_tag, because a is this function's own and not const. a.data is
  // not padded, so its size still gives the words.
  a.epc.push_back(0);  // never an empty buffer
  a.mask_data.push_back(0);
  int tag_error = 0;
  // 8 bytes are 4 words. The count is passed as one byte below.
  const std::size_t words = a.data.size() / 2;
  const int result = WriteData_G2(
      connection.address(), a.epc.data(), static_cast<std::uint8_t>(words), a.epc_words,
      static_cast<std::uint8_t>(tag.bank), static_cast<std::uint8_t>(tag.address), a.data.data(),
      a.password, a.mask_bank, a.mask_address, a.mask_bits, a.mask_data.data(), &tag_error,
      connection.port_index());
  if (result != ResultOk) return fail_tag("write", result, tag_error);
  print(output, {{"words_written", words}},
        [&](std::FILE* out) { std::fprintf(out, "wrote %zu words\n", words); });
  return kExitOk;
}

}  // namespace

// The option objects are held by shared pointers because CLI11 fills them and the actions use them
// after this function has returned.
void add_gen2_verbs(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  const OutputOptions& output = verbs.output;
  auto inventory_options = std::make_shared<InventoryOptions>();
  auto* inventory = add_verb(verbs, verbs.app, "inventory", "Inventory the Gen2 tags in the field",
                             [&connection, &output, inventory_options] {
                               // --count or --duration alone mean --watch.
                               WatchOptions& w = inventory_options->watch;
                               // Done when the action runs, since the options have no values
                               // before the parse. Zero means not given: both checks demand a
                               // positive number.
                               w.watch = w.watch || w.count > 0 || w.duration > 0;
                               return run_inventory(connection, *inventory_options, output);
                             });
  // Refers into the object inventory_options owns, so the bindings below hold as long as the
  // action keeps its copy of the pointer.
  WatchOptions& watch = inventory_options->watch;
  inventory->add_flag("--watch", watch.watch,
                      "Repeat until Ctrl-C, --count or --duration, printing each tag once");
  inventory->add_option("--count", watch.count, "With --watch: stop after N rounds")
      ->check(CLI::PositiveNumber);
  inventory->add_option("--duration", watch.duration, "With --watch: stop after S seconds")
      ->check(CLI::PositiveNumber);
  inventory->add_option("--mask", inventory_options->mask,
                        "Only the tags that BANK:ADDR:BITS:HEX selects (ADDR in bits)");
  auto read_options = std::make_shared<TagOptions>();
  auto* read = add_verb(
      verbs, verbs.app, "read", "Read a Gen2 tag's memory",
      [&connection, &output, read_options] { return run_read(connection, *read_options, output); });
  add_tag_options(*read, *read_options, false);
  auto write_options = std::make_shared<TagOptions>();
  auto* write = add_verb(verbs, verbs.app, "write", "Write a Gen2 tag's memory",
                         [&connection, &output, write_options] {
                           return run_write(connection, *write_options, output);
                         });
  add_tag_options(*write, *write_options, true);
  // More Gen2 verbs are added from here, so they come with the one call to this function.
  add_gen2_tag_state_verbs(verbs);
  add_gen2_buffer_verbs(verbs);
}

}  // namespace quorlin::cli
