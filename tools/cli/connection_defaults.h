// Connection defaults, so that a technician does not retype them: the
// QUORLIN_* environment variables and ~/.config/quorlin/cli.toml (under
// $XDG_CONFIG_HOME when it is set). The command line wins over the
// environment, which wins over the file; a link named in one source (TCP,
// a COM number, a serial device, USB) replaces the others' links whole.
#ifndef QUORLIN_TOOLS_CLI_CONNECTION_DEFAULTS_H_
#define QUORLIN_TOOLS_CLI_CONNECTION_DEFAULTS_H_

#include <functional>
#include <optional>
#include <string>

#include "tools/cli/connection.h"

namespace quorlin::cli {

// What one source sets; unset fields leave the next source's.
struct ConnectionDefaults {
  std::optional<std::string> tcp;
  std::optional<int> com;
  std::optional<std::string> device;
  std::optional<std::string> serial;
  std::optional<bool> usb;
  std::optional<std::string> usb_dir;
  std::optional<int> baud;  // the code
  std::optional<int> address;
  bool names_link() const { return tcp || com || serial || usb.value_or(false); }
};

// The file's keys, for its messages and the README: tcp, com, device,
// serial, usb, usb_dir, baud, address.
// Parses a cli.toml text; false with *error "SOURCE:LINE: KEY: what is
// wrong" for a syntax error, an unknown key or a value out of range.
bool parse_defaults_toml(const std::string& text, const std::string& source,
                         ConnectionDefaults* defaults, std::string* error);

// QUORLIN_TCP, QUORLIN_COM, QUORLIN_DEVICE, QUORLIN_SERIAL, QUORLIN_USB
// (1/0, yes/no, true/false), QUORLIN_USB_DIR, QUORLIN_BAUD, QUORLIN_ADDRESS;
// an empty variable counts as unset. False with *error naming the variable.
bool defaults_from_environment(const std::function<const char*(const char*)>& get_env,
                               ConnectionDefaults* defaults, std::string* error);

// $XDG_CONFIG_HOME/quorlin/cli.toml, else $HOME/.config/quorlin/cli.toml;
// empty when neither variable is set.
std::string defaults_file_path(const std::function<const char*(const char*)>& get_env);

// Which connection options the command line gave.
struct GivenOptions {
  bool link = false;  // --tcp, --com, --serial or --usb
  bool device = false;
  bool usb_dir = false;
  bool baud = false;
  bool address = false;
};

// Fills what the command line left open from the environment's defaults,
// then the file's.
void apply_defaults(const GivenOptions& given, const ConnectionDefaults& environment,
                    const ConnectionDefaults& file, ConnectionOptions* options);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_CONNECTION_DEFAULTS_H_
