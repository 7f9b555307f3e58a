// quorlin lock, kill, blocklock, privacy, eas and monza4qt.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "api/quorlin.h"
#include "tools/cli/gen2_verbs.h"
#include "tools/cli/interrupt.h"
#include "tools/cli/open_reader.h"

namespace quorlin::cli {
namespace {

// The simulator's reading of the two lock bytes: the area, then the state.
const std::map<std::string, std::uint8_t> kLockAreas = {
    {"kill", 0}, {"access", 1}, {"epc", 2}, {"tid", 3}, {"user", 4}};
// Both maps also supply the values that --area and --action accept, through keys() in add_lock, so
// a name added here is accepted at once. The help texts there spell the names out separately and
// have to be changed by hand.
const std::map<std::string, std::uint8_t> kLockActions = {
    {"open", 0}, {"permaopen", 1}, {"secure", 2}, {"permalock", 3}};
// EAS byte: 1 arms the tag, 0 disarms it.
constexpr std::uint8_t kEasArm = 1;
constexpr std::uint8_t kEasDisarm = 0;
// The pause before each repeated poll. watch_alarm tests for Ctrl-C only between polls, so
// stopping can take this long plus one exchange with the reader.
constexpr auto kAlarmPollInterval = std::chrono::milliseconds(200);

// CLI11 fills these while it parses. A string stays empty when its option is not given, and
// lock_bytes goes by that to choose between --raw and the two names.
struct LockOptions {
  TagOptions tag;
  std::string area;
  std::string action;
  std::string raw;  // B1:B2, hex or decimal bytes
};

// The two lock bytes, from --area and --action or from --raw.
bool lock_bytes(const LockOptions& o, std::uint8_t* first, std::uint8_t* second,
                std::string* error) {
  // Nothing is silently dropped by looking at --raw first: add_lock has CLI11 refuse it together
  // with --area or --action.
  if (!o.raw.empty()) {
    int a = 0;
    int b = 0;
    // Catches trailing text. "2:3" converts two items and passes, while "2:3x" also fills this
    // one, makes the count three and is refused.
    char end = 0;
    // %i takes decimal, 0x hex and, after a leading 0, octal: "010:0x03" gives 8 and 3. The values
    // are read as ints so that 256 or -1 is still visible to the range test; after the casts below
    // it would not be.
    if (std::sscanf(o.raw.c_str(), "%i:%i%c", &a, &b, &end) != 2 || a < 0 || a > 255 || b < 0 ||
        b > 255) {
      *error = "--raw wants two bytes, B1:B2";
      return false;
    }
    *first = static_cast<std::uint8_t>(a);
    *second = static_cast<std::uint8_t>(b);
    return true;
  }
  // Past this test both names are keys of their maps, since CLI::IsMember has turned away others
  // during the parse, so at() does not throw. For example, epc with permalock gives the bytes 2
  // and 3.
  if (o.area.empty() || o.action.empty()) {
    *error = "give --area and --action, or --raw B1:B2";
    return false;
  }
  *first = kLockAreas.at(o.area);
  *second = kLockActions.at(o.action);
  return true;
}

// Works out the lock bytes before run_tag_verb opens the link, so a malformed request ends with
// kExitUsage and the reader is not contacted.
int run_lock(const ConnectionOptions& connection, const LockOptions& o,
             const OutputOptions& output) {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  std::string error;
  if (!lock_bytes(o, &first, &second, &error)) return report("lock", error, kExitUsage);
  // The false makes a target mandatory. The lambdas may capture locals by reference because
  // run_tag_verb has run them by the time it returns its exit code.
  return run_tag_verb(
      "lock", connection, o.tag, false,
      [&](Connection& c, TagArguments& a, int* tag_error) {
        return Lock_G2(c.address(), a.epc.data(), a.epc_words, first, second, a.password,
                       a.mask_bank, a.mask_address, a.mask_bits, a.mask_data.data(), tag_error,
                       c.port_index());
      },
      [&output] { print_ok(output, "locked"); });
}

// Refuses without --yes before anything else happens: no password is parsed and no link is opened.
int run_kill(const ConnectionOptions& connection, const TagOptions& tag, bool confirmed,
             const OutputOptions& output) {
  if (!confirmed) {
    return report("kill", "a killed tag never answers again; give --yes to kill", kExitUsage);
  }
  return run_tag_verb(
      "kill", connection, tag, false,
      [](Connection& c, TagArguments& a, int* tag_error) {
        // a.password is the kill password here. It comes through the same TagOptions member that
        // holds the access password for the other verbs; only the help text in
        // add_kill_and_block_lock tells them apart.
        return KillTag_G2(c.address(), a.epc.data(), a.epc_words, a.password, a.mask_bank,
                          a.mask_address, a.mask_bits, a.mask_data.data(), tag_error,
                          c.port_index());
      },
      [&output] { print_ok(output, "killed"); });
}

int run_block_lock(const ConnectionOptions& connection, const TagOptions& tag, int block,
                   const OutputOptions& output) {
  return run_tag_verb(
      "blocklock", connection, tag, false,
      [block](Connection& c, TagArguments& a, int* tag_error) {
        // The cast keeps the value because --block is limited to 0 to 255 during the parse. An
        // unchecked 256 would arrive as block 0.
        return BlockLock_G2(c.address(), a.epc.data(), a.epc_words, a.password,
                            static_cast<std::uint8_t>(block), a.mask_bank, a.mask_address,
                            a.mask_bits, a.mask_data.data(), tag_error, c.port_index());
      },
      [&output] { print_ok(output, "block locked"); });
}

// Without --epc or --mask, `privacy set` acts on the tag in the field.
int run_privacy_set(const ConnectionOptions& connection, const TagOptions& tag,
                    const OutputOptions& output) {
  // This has to agree with the rule run_tag_verb applies to an optional target: it skips parsing
  // the target only when both options are absent. If the two differed, the call could use an EPC
  // or mask that was not filled in.
  const bool named = !tag.epc.empty() || !tag.mask.empty();
  return run_tag_verb(
      "privacy set", connection, tag, true,
      [named](Connection& c, TagArguments& a, int* tag_error) {
        // This call carries no EPC and no mask, so a user who leaves both options out does not
        // choose which tag is meant.
        if (!named) {
          return SetPrivacyWithoutEPC_G2(c.address(), a.password, tag_error, c.port_index());
        }
        return SetPrivacyByEPC_G2(c.address(), a.epc.data(), a.epc_words, a.password, a.mask_bank,
                                  a.mask_address, a.mask_bits, a.mask_data.data(), tag_error,
                                  c.port_index());
      },
      [&output] { print_ok(output, "privacy set"); });
}

// The library call takes only the password, so the target is optional here, and add_privacy offers
// no --epc or --mask for this verb. The TagOptions is used for its password alone.
int run_privacy_reset(const ConnectionOptions& connection, const TagOptions& tag,
                      const OutputOptions& output) {
  return run_tag_verb(
      "privacy reset", connection, tag, true,
      [](Connection& c, TagArguments& a, int* tag_error) {
        return ResetPrivacy_G2(c.address(), a.password, tag_error, c.port_index());
      },
      [&output] { print_ok(output, "privacy reset"); });
}

// The library call needs neither password nor target, so a default TagOptions is passed, and the
// true keeps run_tag_verb from asking for a target.
int run_privacy_check(const ConnectionOptions& connection, const OutputOptions& output) {
  // Declared outside both lambdas because they share it: the call writes it, and the second
  // lambda, which runs only on success, prints it.
  unsigned char state = 0;
  return run_tag_verb(
      "privacy check", connection, TagOptions{}, true,
      [&state](Connection& c, TagArguments&, int* tag_error) {
        return CheckPrivacy_G2(c.address(), &state, tag_error, c.port_index());
      },
      [&state, &output] {
        // JSON gets the byte as a number and the text form shows it in hex, so a state of 16
        // appears as 16 in one and as 0x10 in the other.
        print(output, {{"privacy_state", state}},
              [&state](std::FILE* out) { std::fprintf(out, "privacy state 0x%02X\n", state); });
      });
}

// Serves both eas set and eas clear: arm picks the verb name used in failure reports, the byte
// sent and the success text, so the three cannot disagree.
int run_eas_configure(const ConnectionOptions& connection, const TagOptions& tag, bool arm,
                      const OutputOptions& output) {
  return run_tag_verb(
      arm ? "eas set" : "eas clear", connection, tag, false,
      [arm](Connection& c, TagArguments& a, int* tag_error) {
        return EASConfigure_G2(c.address(), a.epc.data(), a.epc_words, a.password,
                               arm ? kEasArm : kEasDisarm, a.mask_bank, a.mask_address, a.mask_bits,
                               a.mask_data.data(), tag_error, c.port_index());
      },
      [arm, &output] { print_ok(output, arm ? "EAS set" : "EAS cleared"); });
}

// 0 for an alarm, 1 for no alarm (a reader Status), or the failing result.
int poll_alarm(Connection& connection, bool* alarm) {
  // The library needs somewhere to put a tag error; a poll does not report it.
  int tag_error = 0;
  const int result = EASAlarm_G2(connection.address(), &tag_error, connection.port_index());
  *alarm = result == ResultOk;
  // The return value says only whether the poll worked, and *alarm holds the answer. A status that
  // came from the reader itself counts as a working poll without an alarm; only results that
  // is_library_result recognises are passed on as failures.
  return result == ResultOk || !is_library_result(result) ? ResultOk : result;
}

// One line, or one JSON object, per state seen.
void print_alarm(const OutputOptions& output, bool alarm) {
  print(output, {{"alarm", alarm}},
        [alarm](std::FILE* out) { std::fprintf(out, "%s\n", alarm ? "alarm" : "no alarm"); });
}

// Expects alarm to be the state already printed and prints only changes. Starting from no alarm,
// polls that give none, alarm, alarm, none print two lines: alarm, then no alarm.
int watch_alarm(Connection& connection, const OutputOptions& output, bool alarm) {
  // Has to come before the loop: it installs the handler that sets the note tested there, and it
  // clears a note left from before.
  stop_on_interrupt();
  while (!interrupted()) {
    // Sleeping comes first because run_eas_alarm has polled just before the call.
    std::this_thread::sleep_for(kAlarmPollInterval);
    bool now = false;
    const int result = poll_alarm(connection, &now);
    // One failed poll ends the watch with the failure's exit code; there is no retry.
    if (result != ResultOk) return fail_result("eas alarm", result);
    if (now != alarm) print_alarm(output, now);
    alarm = now;
  }
  // Ctrl-C is the normal way out, so the last state seen does not affect the exit code, unlike in
  // a single poll.
  return kExitOk;
}

// Polls once and prints the state in either mode. With watch set, that state becomes the starting
// point for watch_alarm, so it is not printed twice.
int run_eas_alarm(const ConnectionOptions& options, bool watch, const OutputOptions& output) {
  return run_on_reader(options, [&](Connection& connection) {
    bool alarm = false;
    const int polled = poll_alarm(connection, &alarm);
    if (polled != ResultOk) return fail_result("eas alarm", polled);
    print_alarm(output, alarm);
    if (watch) return watch_alarm(connection, output, alarm);
    // The cast keeps the lambda's deduced return type int, the same as in the return of
    // watch_alarm above; all returns of such a lambda have to agree.
    return static_cast<int>(alarm ? kExitOk : kExitNoAlarm);
  });
}

int run_monza_get(const ConnectionOptions& connection, const TagOptions& tag,
                  const OutputOptions& output) {
  // Filled by the library call and read by the printing lambda, so it has to outlive both.
  unsigned char setting = 0;
  return run_tag_verb(
      "monza4qt get", connection, tag, false,
      [&setting](Connection& c, TagArguments& a, int* tag_error) {
        return GetMonza4QTWorkParamter_G2(c.address(), a.epc.data(), a.epc_words, a.password,
                                          a.mask_bank, a.mask_address, a.mask_bits,
                                          a.mask_data.data(), &setting, tag_error, c.port_index());
      },
      [&setting, &output] {
        print(output, {{"work_parameter", setting}}, [&setting](std::FILE* out) {
          std::fprintf(out, "work parameter 0x%02X\n", setting);
        });
      });
}

int run_monza_set(const ConnectionOptions& connection, const TagOptions& tag, int setting,
                  const OutputOptions& output) {
  return run_tag_verb(
      "monza4qt set", connection, tag, false,
      [setting](Connection& c, TagArguments& a, int* tag_error) {
        // The setting byte goes before the password in this call, whereas the block byte of
        // BlockLock_G2 goes after it. The cast loses nothing, as --value is limited to 0 to 255.
        return SetMonza4QTWorkParamter_G2(c.address(), a.epc.data(), a.epc_words,
                                          static_cast<std::uint8_t>(setting), a.password,
                                          a.mask_bank, a.mask_address, a.mask_bits,
                                          a.mask_data.data(), tag_error, c.port_index());
      },
      [&output] { print_ok(output, "work parameter set"); });
}

// The names come out in the map's sorted order, not by byte value: access, epc, kill, tid, user
// for the areas.
std::vector<std::string> keys(const std::map<std::string, std::uint8_t>& names) {
  std::vector<std::string> out;
  for (const auto& entry : names) out.push_back(entry.first);
  return out;
}

// The pattern used for the verbs in this file: CLI11 writes into the options during the parse,
// after this function has returned, and the action reads them later still. The action therefore
// holds a copy of the shared pointer, which keeps the struct alive.
void add_lock(Verbs& verbs) {
  auto o = std::make_shared<LockOptions>();
  // The actions keep references to these two, so the objects behind them have to live until the
  // chosen action has run.
  const ConnectionOptions& connection = verbs.connection;
  const OutputOptions& output = verbs.output;
  auto* lock = add_verb(verbs, verbs.app, "lock", "Lock or unlock a Gen2 tag's memory",
                        [&connection, &output, o] { return run_lock(connection, *o, output); });
  add_target_options(*lock, o->tag, "Access password");
  auto* area = lock->add_option("--area", o->area, "kill, access, epc, tid or user")
                   ->check(CLI::IsMember(keys(kLockAreas)));
  auto* action = lock->add_option("--action", o->action, "open, permaopen, secure or permalock")
                     ->check(CLI::IsMember(keys(kLockActions)));
  auto* raw = lock->add_option("--raw", o->raw, "The two lock bytes as they are sent, B1:B2");
  // CLI11 refuses --raw next to either name. Leaving out all three, or giving just one name,
  // passes the parse and is caught by lock_bytes.
  raw->excludes(area)->excludes(action);
}

void add_kill_and_block_lock(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  const OutputOptions& output = verbs.output;
  auto kill_options = std::make_shared<TagOptions>();
  // Starts as false, so a kill goes ahead only when the flag is given.
  auto yes = std::make_shared<bool>(false);
  auto* kill = add_verb(verbs, verbs.app, "kill", "Kill a Gen2 tag for good",
                        [&connection, &output, kill_options, yes] {
                          return run_kill(connection, *kill_options, *yes, output);
                        });
  add_target_options(*kill, *kill_options, "Kill password");
  // Not marked as required, so that leaving it out reaches run_kill, whose message says why it is
  // wanted.
  kill->add_flag("--yes", *yes, "Really kill it: this cannot be undone");

  auto block_options = std::make_shared<TagOptions>();
  // The initial 0 is not sent by omission, because --block is required.
  auto block = std::make_shared<int>(0);
  auto* block_lock = add_verb(verbs, verbs.app, "blocklock", "Permalock a block of user memory",
                              [&connection, &output, block_options, block] {
                                return run_block_lock(connection, *block_options, *block, output);
                              });
  add_target_options(*block_lock, *block_options, "Access password");
  block_lock->add_option("--block", *block, "The block-lock byte: the block number")
      ->required()
      ->check(CLI::Range(0, 255));
}

void add_privacy(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  const OutputOptions& output = verbs.output;
  auto* privacy = verbs.app.add_subcommand("privacy", "Hide Gen2 tags, bring them back, check");
  // Makes CLI11 insist on exactly one of the subcommands, as privacy alone has no action.
  privacy->require_subcommand(1);
  auto set_options = std::make_shared<TagOptions>();
  auto* set = add_verb(verbs, *privacy, "set",
                       "Put a tag (or, without --epc or --mask, the tag "
                       "in the field) into privacy",
                       [&connection, &output, set_options] {
                         return run_privacy_set(connection, *set_options, output);
                       });
  add_target_options(*set, *set_options, "Access password");
  auto reset_options = std::make_shared<TagOptions>();
  auto* reset = add_verb(verbs, *privacy, "reset", "Bring tags out of privacy",
                         [&connection, &output, reset_options] {
                           return run_privacy_reset(connection, *reset_options, output);
                         });
  add_password_options(*reset, reset_options->password, "Access password");
  add_verb(verbs, *privacy, "check", "Print the reader's privacy state byte",
           [&connection, &output] { return run_privacy_check(connection, output); });
}

void add_eas(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  const OutputOptions& output = verbs.output;
  auto* eas = verbs.app.add_subcommand("eas", "Arm, disarm and poll EAS");
  eas->require_subcommand(1);
  // Each pass makes its own options, so set and clear share none. arm is captured by value because
  // the loop variable is gone when the action runs.
  for (const bool arm : {true, false}) {
    auto options = std::make_shared<TagOptions>();
    auto* configure = add_verb(verbs, *eas, arm ? "set" : "clear",
                               arm ? "Arm a tag's EAS bit" : "Disarm a tag's EAS bit",
                               [&connection, &output, options, arm] {
                                 return run_eas_configure(connection, *options, arm, output);
                               });
    add_target_options(*configure, *options, "Access password");
  }
  auto watch = std::make_shared<bool>(false);
  auto* alarm =
      add_verb(verbs, *eas, "alarm", "Poll for an EAS alarm: exit 0 on an alarm, 4 on none",
               [&connection, &output, watch] { return run_eas_alarm(connection, *watch, output); });
  alarm->add_flag("--watch", *watch, "Keep polling until Ctrl-C, printing each change");
}

void add_monza4qt(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  const OutputOptions& output = verbs.output;
  auto* monza = verbs.app.add_subcommand("monza4qt", "A Monza 4QT tag's work parameter");
  monza->require_subcommand(1);
  auto get_options = std::make_shared<TagOptions>();
  auto* get = add_verb(verbs, *monza, "get", "Print the work parameter",
                       [&connection, &output, get_options] {
                         return run_monza_get(connection, *get_options, output);
                       });
  add_target_options(*get, *get_options, "Access password");
  auto set_options = std::make_shared<TagOptions>();
  // Held as an int so that the range check sees the number as typed; it is narrowed to a byte only
  // in run_monza_set.
  auto value = std::make_shared<int>(0);
  auto* set = add_verb(verbs, *monza, "set", "Set the work parameter",
                       [&connection, &output, set_options, value] {
                         return run_monza_set(connection, *set_options, *value, output);
                       });
  add_target_options(*set, *set_options, "Access password");
  set->add_option("--value", *value, "The setting byte")->required()->check(CLI::Range(0, 255));
}

}  // namespace

// Only registers the verbs and their options on verbs.app. Nothing talks to a reader until an
// action runs after the parse.
void add_gen2_tag_state_verbs(Verbs& verbs) {
  add_lock(verbs);
  add_kill_and_block_lock(verbs);
  add_privacy(verbs);
  add_eas(verbs);
  add_monza4qt(verbs);
}

}  // namespace quorlin::cli
