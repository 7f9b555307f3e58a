/*
 * Gathers connection defaults from TOML text and from environment variables and merges them
 * beneath the command line. Both parsers turn a value into text and pass it through set_field, so
 * one set of ranges and spellings holds for both, and each fills a scratch struct that is copied
 * out only on success. The merge treats the link as a single choice taken from one source, while
 * device, USB folder, baud rate and address are each decided separately.
 */
#include "tools/cli/connection_defaults.h"

#include <toml++/toml.h>
#include <string_view>

#include "tools/cli/arguments.h"

namespace quorlin::cli {
namespace {

constexpr long kMaxAddress = 255;
constexpr long kMaxCom = 255;
constexpr const char* kBaudWants =
    "wants a baud rate (9600, 19200, 38400, 57600, 115200) or a code 0 to 255";

// Every value reaches the checks as text, as it would on the command line.
bool set_field(const std::string& key, const std::string& text, ConnectionDefaults* d,
               std::string* error) {
  long number = 0;
  if (key == "tcp") {
    d->tcp = text;
  } else if (key == "serial") {
    d->serial = text;
  } else if (key == "device") {
    d->device = text;
  } else if (key == "usb_dir") {
    d->usb_dir = text;
  } else if (key == "com") {
    // Starts at 1 because ConnectionOptions uses 0 for no COM number.
    if (!parse_number(text, 1, kMaxCom, &number)) {
      *error = "wants a COM number 1 to 255";
      return false;
    }
    d->com = static_cast<int>(number);
  } else if (key == "address") {
    if (!parse_number(text, 0, kMaxAddress, &number)) {
      *error = "wants an address 0 to 255 or 0x00 to 0xFF";
      return false;
    }
    d->address = static_cast<int>(number);
  } else if (key == "baud") {
    int code = 0;
    if (!parse_baud(text, &code)) {
      *error = kBaudWants;
      return false;
    }
    d->baud = code;
  } else if (key == "usb") {
    // Spellings are matched exactly, in lower case. A TOML boolean arrives as "true" or "false"
    // and the integer 1 as "1", so they pass here too.
    if (text == "1" || text == "true" || text == "yes") {
      d->usb = true;
    } else if (text == "0" || text == "false" || text == "no") {
      // Stored as a set value, yet names_link() does not count it, so usb = false alone chooses no
      // link.
      d->usb = false;
    } else {
      *error = "wants true or false";
      return false;
    }
  } else {
    *error = "unknown key (tcp, com, device, serial, usb, usb_dir, baud, address)";
    return false;
  }
  return true;
}

std::string line_of(const toml::source_region& where) {
  return std::to_string(where.begin.line);
}

}  // namespace

bool parse_defaults_toml(const std::string& text, const std::string& source,
                         ConnectionDefaults* defaults, std::string* error) {
  toml::table table;
  try {
    table = toml::parse(text, std::string_view(source));
  } catch (const toml::parse_error& failure) {
    *error = source + ":" + line_of(failure.source()) + ": " + std::string(failure.description());
    return false;
  }
  ConnectionDefaults parsed;
  // toml++ keeps a table sorted by key, so with several bad entries the message names the first by
  // key, not the first by line.
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    std::string value;
    if (const auto* s = node.as_string()) {
      value = s->get();
    } else if (const auto* i = node.as_integer()) {
      // The integer is written out again in decimal: address = 0xFF in the file reaches the range
      // check as "255". Floats, dates, arrays and nested tables fall through to the error below.
      value = std::to_string(i->get());
    } else if (const auto* b = node.as_boolean()) {
      value = b->get() ? "true" : "false";
    } else {
      *error = source + ":" + line_of(node.source()) + ": " + name +
               ": wants a string, a whole number or true/false";
      return false;
    }
    std::string why;
    if (!set_field(name, value, &parsed, &why)) {
      *error = source + ":" + line_of(key.source()) + ": " + name + ": " + why;
      return false;
    }
  }
  *defaults = parsed;
  return true;
}

bool defaults_from_environment(const std::function<const char*(const char*)>& get_env,
                               ConnectionDefaults* defaults, std::string* error) {
  static constexpr struct {
    const char* variable;
    const char* key;
  } kVariables[] = {
      {"QUORLIN_TCP", "tcp"},       {"QUORLIN_COM", "com"},         {"QUORLIN_DEVICE", "device"},
      {"QUORLIN_SERIAL", "serial"}, {"QUORLIN_USB", "usb"},         {"QUORLIN_USB_DIR", "usb_dir"},
      {"QUORLIN_BAUD", "baud"},     {"QUORLIN_ADDRESS", "address"},
  };
  ConnectionDefaults parsed;
  for (const auto& v : kVariables) {
    const char* value = get_env(v.variable);
    if (value == nullptr || *value == '\0') continue;
    std::string why;
    if (!set_field(v.key, value, &parsed, &why)) {
      *error = std::string(v.variable) + ": " + why;
      return false;
    }
  }
  *defaults = parsed;
  return true;
}

std::string defaults_file_path(const std::function<const char*(const char*)>& get_env) {
  const char* xdg = get_env("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0') return std::string(xdg) + "/quorlin/cli.toml";
  const char* home = get_env("HOME");
  if (home != nullptr && *home != '\0') return std::string(home) + "/.config/quorlin/cli.toml";
  // apply_connection_defaults takes an empty path to mean that there is no file to read.
  return {};
}

void apply_defaults(const GivenOptions& given, const ConnectionDefaults& environment,
                    const ConnectionDefaults& file, ConnectionOptions* options) {
  if (!given.link) {
    // The first source that names a link supplies it whole: with QUORLIN_TCP set, com = 3 in the
    // file is ignored.
    const ConnectionDefaults* source = environment.names_link() ? &environment
                                       : file.names_link()      ? &file
                                                                : nullptr;
    if (source != nullptr) {
      // All four fields are overwritten, and those the source left unset go back to their empty
      // values, so links from two sources cannot mix. If one source names several links, the order
      // in Connection::open decides.
      options->tcp = source->tcp.value_or("");
      options->com = source->com.value_or(0);
      options->serial = source->serial.value_or("");
      options->usb = source->usb.value_or(false);
    }
  }
  // Tests whether a value is present, not what it is: address 0 from the environment beats 7 from
  // the file. When both are unset the result is empty and the option keeps what it had, such as
  // baud code 5.
  const auto pick = [](const auto& a, const auto& b) { return a ? a : b; };
  // Decided apart from the link, so a device from the file also applies to a COM number given on
  // the command line.
  if (!given.device) {
    if (const auto device = pick(environment.device, file.device)) options->device = *device;
  }
  if (!given.usb_dir) {
    if (const auto dir = pick(environment.usb_dir, file.usb_dir)) options->usb_dir = *dir;
  }
  if (!given.baud) {
    if (const auto baud = pick(environment.baud, file.baud)) options->baud = *baud;
  }
  if (!given.address) {
    if (const auto address = pick(environment.address, file.address)) options->address = *address;
  }
}

}  // namespace quorlin::cli
