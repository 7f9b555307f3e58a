// quorlin config get|set, and the configuration part of the demo.
#include "tools/cli/config_commands.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "api/quorlin.h"
#include "tools/cli/config_keys.h"
#include "tools/cli/listen_command.h"
#include "tools/cli/open_reader.h"
#include "tools/cli/setting_values.h"
#include "tools/cli/verbs.h"

namespace quorlin::cli {
namespace {

// Baud-rate codes the demo switches between.
constexpr std::uint8_t kDemoFastCode = 6;  // 115200
// Also the rate at which demo_configuration goes on to read the settings and run active mode.
constexpr std::uint8_t kDemoBaseCode = 5;  // 57600

// JSON is chosen by either the global flag or the verb's own, merged in a copy because the shared
// options are const here.
int run_config_get(const ConnectionOptions& options, const OutputOptions& output, bool json) {
  OutputOptions chosen = output;
  chosen.json = chosen.json || json;
  return run_result_on_reader(options, "config get", [&](Connection& connection) {
    return print_configuration(connection, chosen);
  });
}

// The words are turned into bytes before the reader is opened, so a mistyped value ends as a usage
// error without any traffic on the link.
int run_config_set(const ConnectionOptions& options, const OutputOptions& output,
                   const std::string& key, const std::vector<std::string>& words) {
  const std::string what = "config set " + key;
  std::vector<std::uint8_t> values;
  std::string error;
  if (!setting_bytes(key, words, &values, &error)) return report(what.c_str(), error, kExitUsage);
  // The callback given to run_on_reader returns an exit code, unlike the ones given to
  // run_result_on_reader in this file, which return a library result. That is why a failure is
  // converted with fail_result in here.
  return run_on_reader(options, [&](Connection& connection) {
    SettingNotes notes;
    const int result = apply_setting(connection, key.c_str(), values, &notes);
    if (result != ResultOk) {
      // Advice from apply_setting is reported line by line ahead of the failure itself.
      for (const std::string& line : notes.lines) report(what.c_str(), line, kExitFailed);
      return fail_result(what.c_str(), result);
    }
    // Set after apply_setting has filled the data, so it stands even if a setting used the same
    // key. In text mode only the lines are printed, and a setting without notes prints nothing.
    notes.data["ok"] = true;
    print(output, notes.data, [&](std::FILE* out) {
      for (const std::string& line : notes.lines) std::fprintf(out, "%s\n", line.c_str());
    });
    // A lambda without a declared return type needs the same type from each return, hence the cast
    // to match fail_result.
    return static_cast<int>(kExitOk);
  });
}

// Makes one subcommand per entry of setting_keys(), so a new key needs no change here.
void add_set_keys(CLI::App& set, Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  const OutputOptions& output = verbs.output;
  for (const SettingKey& key : setting_keys()) {
    // Made anew in each round: every key's subcommand owns its word list. The callback holds the
    // pointer, which keeps the list valid for CLI11 to fill after this function has returned.
    auto words = std::make_shared<std::vector<std::string>>();
    const std::string key_name = key.key;
    const std::string forms = setting_forms(key_name);
    const std::string help = forms.empty() ? key.help : std::string(key.help) + ": " + forms;
    auto* command = add_verb(verbs, set, key.key, help, [&connection, &output, words, key_name] {
      return run_config_set(connection, output, key_name, *words);
    });
    // Builds the option's description. Values A and B with optional bytes and a forms text F give
    // "A B [BYTE...] (or F)".
    std::string names;
    for (const char* name : key.values) names += std::string(names.empty() ? "" : " ") + name;
    if (key.optional_values != 0) names += " [BYTE...]";
    if (!forms.empty()) names += " (or " + forms + ")";
    // A name or a unit may stand for several bytes, or one word for two:
    // the key's own parser counts them.
    command->add_option("values", *words, names)->expected(1, 40)->required();
  }
}

// Takes the options by value so that the global JSON flag can be merged in without altering the
// ones bound to the command line. listen needs somewhere to put its totals, but they aren't used
// here.
int run_listen(const ConnectionOptions& options, const OutputOptions& output,
               ListenOptions listen_options) {
  listen_options.json = listen_options.json || output.json;
  return run_result_on_reader(options, "listen", [&](Connection& connection) {
    ListenTotals totals;
    return listen(connection, listen_options, stdout, &totals);
  });
}

int run_tag_buffer(const ConnectionOptions& options, const OutputOptions& output, bool clear,
                   bool json) {
  OutputOptions chosen = output;
  chosen.json = chosen.json || json;
  return run_result_on_reader(options, "tag-buffer", [&](Connection& connection) {
    return print_tag_buffer(connection, clear, chosen);
  });
}

// Both verbs keep their flags in shared objects, since parsing and the callbacks come after this
// function has ended. The connection and output references point into verbs, which must still
// exist by then.
void add_listen_verbs(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  const OutputOptions& output = verbs.output;
  auto options = std::make_shared<ListenOptions>();
  auto* listen_command = add_verb(
      verbs, verbs.app, "listen", "Print what the reader sends by itself, frame by frame",
      [&connection, &output, options] { return run_listen(connection, output, *options); });
  listen_command->add_option("--seconds", options->seconds, "Stop after this long")
      ->check(CLI::NonNegativeNumber);
  listen_command->add_option("--count", options->count, "Stop after this many frames")
      ->check(CLI::NonNegativeNumber);
  listen_command->add_flag("--json", options->json,
                           "One JSON object per frame (as the global --json)");
  listen_command->add_flag("--start", options->start, "Switch to active mode (work mode 1) first");
  listen_command->add_flag("--stop", options->stop, "Switch to answer mode (work mode 0) after");
  listen_command->add_flag("--watch", options->watch,
                           "On a terminal: a live count of frames per second and unique tags");
  auto clear = std::make_shared<bool>(false);
  auto json = std::make_shared<bool>(false);
  auto* tag_buffer =
      add_verb(verbs, verbs.app, "tag-buffer", "Print the reader's tag-record buffer",
               [&connection, &output, clear, json] {
                 return run_tag_buffer(connection, output, *clear, *json);
               });
  tag_buffer->add_flag("--clear", *clear, "Empty the buffer after reading it");
  tag_buffer->add_flag("--json", *json, "One JSON object (as the global --json)");
}

// Active mode for a second, then the tag buffer read and emptied.
int demo_active_mode(Connection& connection) {
  std::printf("-- active mode for a second\n");
  ListenOptions options;
  options.seconds = 1;
  options.start = true;
  // Start and stop belong together here: the reader is put back into answer mode before its tag
  // buffer is asked for, so its unprompted frames don't mix with that exchange.
  options.stop = true;
  ListenTotals totals;
  const int listened = listen(connection, options, stdout, &totals);
  if (listened != ResultOk) return fail_result("listen", listened);
  std::printf("-- tag buffer\n");
  // The second argument asks for the buffer to be emptied after reading, as --clear does for the
  // verb.
  const int read = print_tag_buffer(connection, true, OutputOptions{});
  if (read != ResultOk) return fail_result("tag-buffer", read);
  return kExitOk;
}

}  // namespace

// The order matters: switch up, prove the link with a read, switch back, then read the settings
// and run active mode. The first failing step ends the demo, with its result turned into an exit
// code under that step's name.
int demo_configuration(const ConnectionOptions& options) {
  std::printf("== configuration (pty as COM1)\n");
  Connection connection;
  if (const int opened = open_reader(options, &connection); opened != kExitOk) return opened;
  const int up = SetBaudRate(connection.address(), kDemoFastCode, connection.port_index());
  if (up != ResultOk) return fail_result("baud rate 115200", up);
  // Only the result of this read counts, as it shows that both ends talk at the new rate; the
  // bytes are dropped. They follow the same layout as in read_information, with no pointer for
  // b[1].
  unsigned char b[12] = {};
  const int at_new_rate =
      GetReaderInformation(connection.address(), &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                           &b[8], &b[9], &b[10], &b[11], connection.port_index());
  if (at_new_rate != ResultOk) return fail_result("info at 115200", at_new_rate);
  std::printf("baud rate  115200, reader information read at it\n");
  const int back = SetBaudRate(connection.address(), kDemoBaseCode, connection.port_index());
  if (back != ResultOk) return fail_result("baud rate 57600", back);
  std::printf("baud rate  57600 again\n");
  const int result = print_configuration(connection, OutputOptions{});
  // print_configuration still prints all rows when one getter fails, so the demo may show a full
  // listing and then stop here.
  if (result != ResultOk) return fail_result("config get", result);
  return demo_active_mode(connection);
}

void add_config_verbs(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  auto* config = verbs.app.add_subcommand("config", "Read or change the reader's settings");
  // Exactly one subcommand is required, so a bare "config" is a parse error instead of a silent
  // success. The same holds for "set" below, where each key is a subcommand and an unknown one is
  // turned down by the parser.
  config->require_subcommand(1);
  auto json = std::make_shared<bool>(false);
  const OutputOptions& output = verbs.output;
  auto* get =
      add_verb(verbs, *config, "get", "Print the reader information and every setting",
               [&connection, &output, json] { return run_config_get(connection, output, *json); });
  get->add_flag("--json", *json, "One JSON object (as the global --json)");
  auto* set = config->add_subcommand("set", "Change one setting: KEY VALUE...");
  set->require_subcommand(1);
  add_set_keys(*set, verbs);
  // listen and tag-buffer are registered from here, but they sit at the top level and not under
  // "config".
  add_listen_verbs(verbs);
}

}  // namespace quorlin::cli
