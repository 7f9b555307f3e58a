/*
 * Supplies the fixed prose of the man page as a list of headings and bodies, which main passes to
 * generate_docs along with the parser's own options and verbs.
 */
#include "tools/cli/man_sections.h"

namespace quorlin::cli {

// Sections are listed in page order. Adjacent string literals join with nothing between them, so a
// piece that runs on needs its own space at the end, and a row of a list needs its \n. Nothing
// here is derived from the code that reads the settings: a change to an environment variable, a
// key of cli.toml or an exit code has to be repeated in this text by hand.
std::vector<tools::ManSection> man_sections() {
  return {
      {"DESCRIPTION",
       "quorlin talks to a reader on a serial port (--com, --serial), over TCP (--tcp) or over "
       "USB (--usb): one command per run, its data on stdout as text or, with --json, as one "
       "JSON object. quorlin scan finds the readers that answer. Long operations show their "
       "progress on stderr when it is a terminal."},
      {"ENVIRONMENT",
       "Connection defaults, for what the command line leaves open. A link named here (TCP, COM, "
       "serial or USB) replaces the file's; the command line replaces both.\n"
       "  QUORLIN_TCP  HOST:PORT, as --tcp\n"
       "  QUORLIN_COM  a COM number, as --com\n"
       "  QUORLIN_DEVICE  the device of the COM number, as --device\n"
       "  QUORLIN_SERIAL  a serial device path, as --serial\n"
       "  QUORLIN_USB  1 or 0 (yes/no, true/false), as --usb\n"
       "  QUORLIN_USB_DIR  as --usb-dir\n"
       "  QUORLIN_BAUD  a baud rate or its code, as --baud\n"
       "  QUORLIN_ADDRESS  the reader address, as --address\n"
       "  XDG_CONFIG_HOME  where the defaults file lies (else ~/.config)"},
      {"FILES",
       "  $XDG_CONFIG_HOME/quorlin/cli.toml  (~/.config/quorlin/cli.toml) the connection "
       "defaults: keys tcp, com, device, serial, usb, usb_dir, baud, address, as in tcp = "
       "\"192.168.1.190:6000\" or serial = \"/dev/ttyUSB0\" and baud = 115200; the environment "
       "wins over it"},
      {"EXIT STATUS",
       "  0  success\n"
       "  1  the reader or the library reported a failure (printed on stderr)\n"
       "  2  the arguments do not parse\n"
       "  3  the link could not be opened, or no reader answered\n"
       "  4  (eas alarm only) no alarm"},
      {"SEE ALSO", "quorlin-sim(1)"},
  };
}

}  // namespace quorlin::cli
