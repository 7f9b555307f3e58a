// quorlin config get|set, and the configuration part of the demo.
#include "tools/cli/config_commands.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "api/quorlin.h"
#include "tools/cli/config_keys.h"
#include "tools/cli/listen_command.h"
#include "tools/cli/verbs.h"

namespace quorlin::cli {
namespace {

// Baud-rate codes the demo switches between.
constexpr std::uint8_t kDemoFastCode = 6;  // 115200
constexpr std::uint8_t kDemoBaseCode = 5;  // 57600

int run_config_get(const ConnectionOptions& options, bool json) {
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  const int result = print_configuration(connection, json, stdout);
  return result == ResultOk ? 0 : fail("config get", result);
}

int run_config_set(const ConnectionOptions& options, const std::string& key,
                   const std::vector<int>& numbers) {
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  std::vector<std::uint8_t> values;
  for (const int n : numbers) values.push_back(static_cast<std::uint8_t>(n));
  const int result = apply_setting(connection, key.c_str(), values, stdout);
  return result == ResultOk ? 0 : fail(("config set " + key).c_str(), result);
}

void add_set_keys(CLI::App& set, Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  Action& action = verbs.action;
  for (const SettingKey& key : setting_keys()) {
    auto* command = set.add_subcommand(key.key, key.help);
    auto numbers = std::make_shared<std::vector<int>>();
    std::string names;
    for (const char* name : key.values) names += std::string(names.empty() ? "" : " ") + name;
    if (key.optional_values != 0) names += " [BYTE...]";
    command->add_option("values", *numbers, names)
        ->expected(static_cast<int>(key.values.size()),
                   static_cast<int>(key.values.size() + key.optional_values))
        ->required()
        ->check(CLI::Range(0, 255));
    const std::string name = key.key;
    command->callback([&action, &connection, numbers, name] {
      action = [&connection, numbers, name] { return run_config_set(connection, name, *numbers); };
    });
  }
}

int run_listen(const ConnectionOptions& options, const ListenOptions& listen_options) {
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  ListenTotals totals;
  const int result = listen(connection, listen_options, stdout, &totals);
  return result == ResultOk ? 0 : fail("listen", result);
}

int run_tag_buffer(const ConnectionOptions& options, bool clear, bool json) {
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  const int result = print_tag_buffer(connection, clear, json, stdout);
  return result == ResultOk ? 0 : fail("tag-buffer", result);
}

void add_listen_verbs(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  Action& action = verbs.action;
  auto* listen_command =
      verbs.app.add_subcommand("listen", "Print what the reader sends by itself, frame by frame");
  auto options = std::make_shared<ListenOptions>();
  listen_command->add_option("--seconds", options->seconds, "Stop after this long")
      ->check(CLI::NonNegativeNumber);
  listen_command->add_option("--count", options->count, "Stop after this many frames")
      ->check(CLI::NonNegativeNumber);
  listen_command->add_flag("--json", options->json, "One JSON object per frame");
  listen_command->add_flag("--start", options->start, "Switch to active mode (work mode 1) first");
  listen_command->add_flag("--stop", options->stop, "Switch to answer mode (work mode 0) after");
  listen_command->add_flag("--watch", options->watch,
                           "On a terminal: a live count of frames per second and unique tags");
  listen_command->callback([&action, &connection, options] {
    action = [&connection, options] { return run_listen(connection, *options); };
  });
  auto* tag_buffer = verbs.app.add_subcommand("tag-buffer", "Print the reader's tag-record buffer");
  auto clear = std::make_shared<bool>(false);
  auto json = std::make_shared<bool>(false);
  tag_buffer->add_flag("--clear", *clear, "Empty the buffer after reading it");
  tag_buffer->add_flag("--json", *json, "One JSON object");
  tag_buffer->callback([&action, &connection, clear, json] {
    action = [&connection, clear, json] { return run_tag_buffer(connection, *clear, *json); };
  });
}

// Active mode for a second, then the tag buffer read and emptied.
int demo_active_mode(Connection& connection) {
  std::printf("-- active mode for a second\n");
  ListenOptions options;
  options.seconds = 1;
  options.start = true;
  options.stop = true;
  ListenTotals totals;
  const int listened = listen(connection, options, stdout, &totals);
  if (listened != ResultOk) return fail("listen", listened);
  std::printf("-- tag buffer\n");
  const int read = print_tag_buffer(connection, true, false, stdout);
  if (read != ResultOk) return fail("tag-buffer", read);
  return 0;
}

}  // namespace

int demo_configuration(const ConnectionOptions& options) {
  std::printf("== configuration (pty as COM1)\n");
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  const int up = SetBaudRate(connection.address(), kDemoFastCode, connection.port_index());
  if (up != ResultOk) return fail("baud rate 115200", up);
  unsigned char b[12] = {};
  const int at_new_rate =
      GetReaderInformation(connection.address(), &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                           &b[8], &b[9], &b[10], &b[11], connection.port_index());
  if (at_new_rate != ResultOk) return fail("info at 115200", at_new_rate);
  std::printf("baud rate  115200, reader information read at it\n");
  const int back = SetBaudRate(connection.address(), kDemoBaseCode, connection.port_index());
  if (back != ResultOk) return fail("baud rate 57600", back);
  std::printf("baud rate  57600 again\n");
  const int result = print_configuration(connection, false, stdout);
  if (result != ResultOk) return fail("config get", result);
  return demo_active_mode(connection);
}

void add_config_verbs(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  Action& action = verbs.action;
  auto* config = verbs.app.add_subcommand("config", "Read or change the reader's settings");
  config->require_subcommand(1);
  auto* get = config->add_subcommand("get", "Print the reader information and every setting");
  auto json = std::make_shared<bool>(false);
  get->add_flag("--json", *json, "One JSON object");
  get->callback([&action, &connection, json] {
    action = [&connection, json] { return run_config_get(connection, *json); };
  });
  auto* set = config->add_subcommand("set", "Change one setting: KEY VALUE...");
  set->require_subcommand(1);
  add_set_keys(*set, verbs);
  add_listen_verbs(verbs);
}

}  // namespace quorlin::cli
