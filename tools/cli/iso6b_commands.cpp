// quorlin 6b inventory, read, write, lock and locks.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "iso6b/command_codes.h"
#include "tools/cli/commands.h"
#include "tools/cli/open_reader.h"
#include "tools/cli/verbs.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

using iso6b::kCompareDataSize;
using iso6b::kMaxMultipleTagData;
using iso6b::kMaxWriteBytes;
using iso6b::kSingleTagDataSize;
using iso6b::kUidSize;

// How many whole UIDs fit in the buffer that run_multiple hands to the library; it bounds the
// count that comes back.
constexpr int kMaxUids = static_cast<int>(kMaxMultipleTagData / kUidSize);
// Addresses per line of the lock map.
constexpr int kMapLine = 16;

// The group select conditions by name, as the simulator reads them.
const std::map<std::string, int> kConditions = {{"eq", 0}, {"ne", 1}, {"gt", 2}, {"lt", 3}};

// One struct serves all five verbs. Each verb registers options only for the members it uses, so
// the values here are the command line's defaults, such as 8 bytes from address 0 for a read.
struct Options {
  std::string uid;
  int address = 0;
  int count = 8;
  std::string data;
  bool yes = false;
  int from = 0;
  int to = 0;
  bool multiple = false;
  int condition = 0;
  int start = 0;
  std::string byte_mask = "00";
};

// The joined string is a temporary that lives until report returns, so its c_str() holds for the
// whole call.
int usage(const char* verb, const std::string& message) {
  return report(("6b " + std::string(verb)).c_str(), message, kExitUsage);
}

// The exact size matters because the UID travels on as a bare pointer without a length: read_6b,
// for one, copies kUidSize bytes from it.
bool parse_uid(const std::string& text, std::vector<std::uint8_t>* uid) {
  return tools::parse_hex(text, uid) && uid->size() == kUidSize;
}

// The UIDs lie end to end, so with 8-byte UIDs the third starts at byte 16. The caller has to make
// sure that uids really holds count of them.
void print_uids(const OutputOptions& output, const std::uint8_t* uids, int count) {
  // Built once and used for both forms: the text output prints the same strings that the JSON
  // holds.
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    list.push_back(json_hex(uids + static_cast<std::size_t>(i) * kUidSize, kUidSize));
  }
  print(output, {{"uids", list}, {"count", count}}, [&](std::FILE* out) {
    for (const auto& uid : list) std::fprintf(out, "UID %s\n", uid.get<std::string>().c_str());
    std::fprintf(out, "%d tag%s\n", count, count == 1 ? "" : "s");
  });
}

// The group select's 8 comparison bytes: up to 8 of hex, zeros after.
bool parse_compare(const std::string& text, std::vector<std::uint8_t>* data) {
  if (!tools::parse_hex(text, data) || data->size() > kCompareDataSize) return false;
  // The library gets a pointer and no length, so the buffer has to be full size however little was
  // typed: E004 becomes E0 04 and six zero bytes.
  data->resize(kCompareDataSize, 0);
  return true;
}

// Checks the mask and the comparison bytes before run_on_reader, so bad input ends as a usage
// error without opening the link.
int run_multiple(const ConnectionOptions& options, const Options& o, const OutputOptions& output) {
  std::vector<std::uint8_t> mask;
  std::vector<std::uint8_t> compare;
  // Exactly one byte is needed because mask[0] is read below.
  if (!tools::parse_hex(o.byte_mask, &mask) || mask.size() != 1) {
    return usage("inventory", "--byte-mask wants one byte of hex");
  }
  if (!parse_compare(o.data, &compare)) {
    return usage("inventory", "--data wants at most 8 bytes of hex");
  }
  return run_on_reader(options, [&](Connection& connection) {
    unsigned char first = 0;
    // Sized for the largest reply, as the call is not told how much room there is.
    std::vector<std::uint8_t> uids(kMaxMultipleTagData);
    int count = 0;
    const int result =
        InventoryMultiple_6B(connection.address(), static_cast<unsigned char>(o.condition),
                             static_cast<unsigned char>(o.start), mask[0], compare.data(), &first,
                             uids.data(), &count, connection.port_index());
    if (result != ResultOk) return fail_result("6b inventory", result);
    // The count is set by the library call, so it is limited to what uids can hold before
    // print_uids walks the buffer; a negative one becomes 0.
    print_uids(output, uids.data(), std::clamp(count, 0, kMaxUids));
    return static_cast<int>(kExitOk);
  });
}

// The group select options are read only with --multiple; a plain inventory does not look at them.
int run_inventory(const ConnectionOptions& options, const Options& o, const OutputOptions& output) {
  if (o.multiple) return run_multiple(options, o, output);
  return run_on_reader(options, [&](Connection& connection) {
    std::vector<std::uint8_t> uid;
    const int result = inventory_6b_single(connection, &uid);
    if (result != ResultOk) return fail_result("6b inventory", result);
    // The count of 1 is right because inventory_6b_single leaves exactly one UID's bytes in the
    // vector.
    print_uids(output, uid.data(), 1);
    return static_cast<int>(kExitOk);
  });
}

int run_read(const ConnectionOptions& options, const Options& o, const OutputOptions& output) {
  std::vector<std::uint8_t> uid;
  if (!parse_uid(o.uid, &uid)) return usage("read", "--uid wants 8 bytes of hex");
  return run_on_reader(options, [&](Connection& connection) {
    std::vector<std::uint8_t> data;
    int tag_error = 0;
    const int result = read_6b(connection, uid.data(), static_cast<std::uint8_t>(o.address),
                               static_cast<std::uint8_t>(o.count), &data, &tag_error);
    // Takes tag_error along with the result, since this call can bring back an error for the tag
    // as well.
    if (result != ResultOk) return fail_tag("6b read", result, tag_error);
    print(output, {{"data", json_hex(data.data(), data.size())}, {"bytes", data.size()}},
          [&](std::FILE* out) { std::fprintf(out, "%s\n", tools::to_hex(data).c_str()); });
    return static_cast<int>(kExitOk);
  });
}

int run_write(const ConnectionOptions& options, const Options& o, const OutputOptions& output) {
  std::vector<std::uint8_t> uid;
  std::vector<std::uint8_t> data;
  if (!parse_uid(o.uid, &uid)) return usage("write", "--uid wants 8 bytes of hex");
  if (!tools::parse_hex(o.data, &data)) return usage("write", "--data wants hex");
  // Has to be tested before the call, where the size is narrowed to one byte: 300 bytes would
  // otherwise be announced as 44.
  if (data.size() > kMaxWriteBytes) {
    return usage("write", std::to_string(data.size()) + " bytes do not fit one request; at most " +
                              std::to_string(kMaxWriteBytes) + " can be written at a time");
  }
  return run_on_reader(options, [&](Connection& connection) {
    unsigned char written = 0;
    int tag_error = 0;
    const int result = WriteData_6B(
        connection.address(), uid.data(), static_cast<unsigned char>(o.address), data.data(),
        static_cast<unsigned char>(data.size()), &written, &tag_error, connection.port_index());
    if (result != ResultOk) return fail_tag("6b write", result, tag_error);
    // Reports the number the library gave back, not the size of the data that was asked for.
    print(output, {{"bytes_written", written}},
          [&](std::FILE* out) { std::fprintf(out, "wrote %d bytes\n", written); });
    return static_cast<int>(kExitOk);
  });
}

int run_lock(const ConnectionOptions& options, const Options& o, const OutputOptions& output) {
  std::vector<std::uint8_t> uid;
  if (!parse_uid(o.uid, &uid)) return usage("lock", "--uid wants 8 bytes of hex");
  // Comes after the UID check but before the link is opened, so without --yes nothing reaches the
  // tag. The message names the byte, which shows a mistyped --addr in time.
  if (!o.yes) {
    return usage("lock", "a lock cannot be undone; give --yes to lock byte " +
                             std::to_string(o.address) + " for good");
  }
  return run_on_reader(options, [&](Connection& connection) {
    int tag_error = 0;
    const int result =
        Lock_6B(connection.address(), uid.data(), static_cast<unsigned char>(o.address), &tag_error,
                connection.port_index());
    if (result != ResultOk) return fail_tag("6b lock", result, tag_error);
    print_ok(output, "locked byte " + std::to_string(o.address));
    return static_cast<int>(kExitOk);
  });
}

// The lock map: one line per kMapLine addresses, L locked, . not.
void print_lock_map(std::FILE* out, const std::vector<std::uint8_t>& uid, const Options& o,
                    const std::vector<bool>& states) {
  std::fprintf(out, "locks of %s, bytes %d to %d (L locked, . not)\n",
               tools::to_hex(uid, "").c_str(), o.from, o.to);
  // states[i] belongs to address from + i. After a failure states is shorter than the range asked
  // for, so the loop goes by its size and not by --to.
  for (std::size_t i = 0; i < states.size(); ++i) {
    const int at = o.from + static_cast<int>(i);
    // Rows start at --from and not at a multiple of 16: with --from 10 they are labelled 10, 26,
    // 42. The line break comes before each row but the first, and the one after the loop ends the
    // last.
    if (i % kMapLine == 0) std::fprintf(out, "%s%3d  ", i == 0 ? "" : "\n", at);
    std::fputc(states[i] ? 'L' : '.', out);
  }
  std::fprintf(out, "\n");
}

// Asks for each byte from --from to --to: the map as text, the locked
// addresses as JSON. A failure shows the text map as far as it got.
int run_locks(const ConnectionOptions& options, const Options& o, const OutputOptions& output) {
  std::vector<std::uint8_t> uid;
  if (!parse_uid(o.uid, &uid)) return usage("locks", "--uid wants 8 bytes of hex");
  // Equal ends are allowed and ask for a single byte.
  if (o.from > o.to) return usage("locks", "--from is past --to");
  return run_on_reader(options, [&](Connection& connection) {
    std::vector<bool> states;
    nlohmann::json locked = nlohmann::json::array();
    // The counter has to be wider than a byte: with --to 255 an unsigned char would wrap to 0 and
    // the loop would not end.
    for (int at = o.from; at <= o.to; ++at) {
      unsigned char state = 0;
      int tag_error = 0;
      const int result =
          CheckLock_6B(connection.address(), uid.data(), static_cast<unsigned char>(at), &state,
                       &tag_error, connection.port_index());
      if (result != ResultOk) {
        // With --json the partial result is left out, so a script does not take half a map for a
        // whole one.
        if (!output.json) print_lock_map(stdout, uid, o, states);
        // Pushes the partial map out before the failure is reported, so the two keep their order
        // even when stdout is buffered.
        std::fflush(stdout);
        return fail_tag(("6b locks: byte " + std::to_string(at)).c_str(), result, tag_error);
      }
      // Any nonzero state counts as locked. states gets an entry for each address and locked only
      // the addresses that are locked, so both have to be updated here.
      states.push_back(state != 0);
      if (state != 0) locked.push_back(at);
    }
    const nlohmann::json data = {{"uid", json_hex(uid.data(), uid.size())},
                                 {"from", o.from},
                                 {"to", o.to},
                                 {"locked", locked}};
    print(output, data, [&](std::FILE* out) {
      print_lock_map(out, uid, o, states);
      std::fprintf(out, "%zu of %zu bytes locked\n", locked.size(), states.size());
    });
    return static_cast<int>(kExitOk);
  });
}

using Runner = int (*)(const ConnectionOptions&, const Options&, const OutputOptions&);

// The work of a 6b verb: run with the verb's options.
Action runs(const Verbs& verbs, Runner run, std::shared_ptr<Options> options) {
  // The copied shared pointer keeps the options alive until the action runs; CLI11 fills that same
  // struct in between. The connection and output are held by reference and have to outlive the
  // action.
  return [&connection = verbs.connection, &output = verbs.output, run, options] {
    return run(connection, *options, output);
  };
}

void add_uid(CLI::App& command, Options& o) {
  command.add_option("--uid", o.uid, "The tag's UID, 8 bytes of hex")->required();
}

// The run functions narrow addresses, the read count and the start to a byte without a test of
// their own, so the options for them need this check.
CLI::Validator byte_range() {
  return CLI::Range(0, 255);
}

}  // namespace

// The UID is assigned whether or not the call worked, so callers have to look at the result before
// using it. tag_data has to be at least kUidSize long for the copy.
int inventory_6b_single(Connection& connection, std::vector<std::uint8_t>* uid) {
  unsigned char first = 0;
  std::vector<std::uint8_t> tag_data(kSingleTagDataSize);
  const int result =
      InventorySingle_6B(connection.address(), &first, tag_data.data(), connection.port_index());
  // The simulated reader gives the tag's first ten bytes; the UID leads.
  uid->assign(tag_data.begin(), tag_data.begin() + kUidSize);
  return result;
}

// uid has to point to kUidSize bytes. data is sized to count before the call, which writes through
// a bare pointer, so after a failure it still has that size and its contents mean nothing.
int read_6b(Connection& connection, const std::uint8_t* uid, std::uint8_t start, std::uint8_t count,
            std::vector<std::uint8_t>* data, int* tag_error) {
  data->assign(count, 0);
  std::vector<std::uint8_t> tag(uid, uid + kUidSize);
  return ReadData_6B(connection.address(), tag.data(), start, count, data->data(), tag_error,
                     connection.port_index());
}

// Reads from the very tag the inventory has just found, and returns at the first failure with that
// failure's exit code.
int demo_iso6b(Connection& connection) {
  std::vector<std::uint8_t> uid;
  const int found = inventory_6b_single(connection, &uid);
  if (found != ResultOk) return fail_result("6B inventory", found);
  std::printf("6B tag     UID %s\n", tools::to_hex(uid, "").c_str());
  std::vector<std::uint8_t> data;
  int tag_error = 0;
  // kUidSize serves as the byte count here, which gives the 8 bytes named in the output.
  const int read = read_6b(connection, uid.data(), 0, kUidSize, &data, &tag_error);
  if (read != ResultOk) return fail_tag("6B read", read, tag_error);
  std::printf("its first 8 bytes: %s\n", tools::to_hex(data).c_str());
  return 0;
}

// Each verb gets its own Options, so a value given to one cannot show up in another.
void add_iso6b_verbs(Verbs& verbs) {
  CLI::App* group = verbs.app.add_subcommand("6b", "ISO 18000-6B tags");
  group->require_subcommand(1);

  auto inventory = std::make_shared<Options>();
  CLI::App* inv = add_verb(verbs, *group, "inventory", "Inventory one tag, or by group select",
                           runs(verbs, run_inventory, inventory));
  inv->add_flag("--multiple", inventory->multiple, "Every tag the group select picks");
  // The transformer swaps the name for its number before it is stored in the int, so gt or GT is
  // stored as 2. A name outside the map is refused during the parse.
  inv->add_option("--condition", inventory->condition, "eq, ne, gt or lt (default eq)")
      ->transform(CLI::CheckedTransformer(kConditions, CLI::ignore_case));
  inv->add_option("--start", inventory->start, "Tag memory address the comparison starts at")
      ->check(byte_range());
  // With the first byte in bit 7, C0 picks the first two comparison bytes and 01 only the last.
  inv->add_option(
      "--byte-mask", inventory->byte_mask,
      "Which of the 8 bytes to compare, one hex byte, first byte in bit 7 (default 00)");
  inv->add_option("--data", inventory->data, "Up to 8 bytes of hex to compare with");

  auto read = std::make_shared<Options>();
  CLI::App* r = add_verb(verbs, *group, "read", "Read bytes of a tag", runs(verbs, run_read, read));
  add_uid(*r, *read);
  r->add_option("--addr", read->address, "First byte (default 0)")->check(byte_range());
  r->add_option("--count", read->count, "Bytes to read (default 8)")->check(byte_range());

  auto write = std::make_shared<Options>();
  CLI::App* w =
      add_verb(verbs, *group, "write", "Write bytes of a tag", runs(verbs, run_write, write));
  add_uid(*w, *write);
  w->add_option("--addr", write->address, "First byte (default 0)")->check(byte_range());
  w->add_option("--data", write->data, "Bytes to write, hex (at most 242)")->required();

  auto lock = std::make_shared<Options>();
  CLI::App* l =
      add_verb(verbs, *group, "lock", "Lock a byte of a tag for good", runs(verbs, run_lock, lock));
  add_uid(*l, *lock);
  // Required, unlike the address of read and write: the default of 0 must not lock byte 0 for good
  // because the option was forgotten.
  l->add_option("--addr", lock->address, "The byte to lock")->required()->check(byte_range());
  l->add_flag("--yes", lock->yes, "Yes, lock it: this cannot be undone");

  auto locks = std::make_shared<Options>();
  CLI::App* m = add_verb(verbs, *group, "locks", "Map which bytes of a tag are locked",
                         runs(verbs, run_locks, locks));
  add_uid(*m, *locks);
  // Each end is checked on its own here; that they are in order is tested in run_locks, where both
  // are known.
  m->add_option("--from", locks->from, "First byte")->required()->check(byte_range());
  m->add_option("--to", locks->to, "Last byte")->required()->check(byte_range());
}

}  // namespace quorlin::cli
