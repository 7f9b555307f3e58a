/*
 * Opens the reader that the connection options name and, when that fails, turns the error the
 * library recorded into a message with a likely remedy. open_reader picks the kind of link, and
 * the two run functions open it and then hand it to the caller's work. The diagnose functions read
 * what the last open left behind, so they have to run after the failed open and before another
 * one. Failures are reported here and come back as exit codes: kExitUsage for unusable options,
 * kExitNoReader for a link or reader that did not answer.
 */
#include "tools/cli/open_reader.h"

#include <cerrno>

#include "api/quorlin.h"
#include "tools/cli/output.h"

namespace quorlin::cli {
namespace {

// Where the USB driver publishes its readers when --usb-dir does not say.
constexpr char kDefaultUsbFolder[] = "/run/quorlin-usb";
// Decimal 255, the address that the hint in no_answer tells the user to try.
constexpr int kAnyReader = 0xFF;

// What to look at when a link opened and nothing answered: only a serial
// line has a baud rate to get wrong.
enum class Silent { kSerial, kTcp, kUsb };
// The hints begin with a space because they are put straight after the name of the link.
const char* silence_hint(Silent link) {
  switch (link) {
    case Silent::kSerial:
      return " (check the cable, the power and --baud)";
    case Silent::kTcp:
      return " (is a reader at that port?)";
    case Silent::kUsb:
      return " (check the reader's cable and power)";
  }
  return "";
}

// A device or socket that opened: the reader, if any, did not answer.
std::string no_answer(const std::string& where, int address, Silent link) {
  // A specific address is the first suspect: address 3 gives "no answer at address 3; try
  // --address 255". The hint about the link comes only when 255 itself got no answer.
  if (address != kAnyReader) {
    return "no answer at address " + std::to_string(address) + "; try --address 255";
  }
  return "no reader answered on " + where + silence_hint(link);
}

// Why the library's open failed, as it recorded it: the OS error of the
// step that failed, or 0 when the link opened and no reader answered.
struct OpenCause {
  int system_error = 0;
  std::string text;
};

// The fields start as 0 and empty text, and 0 is read by the callers as a link that opened but
// stayed silent.
OpenCause last_open_cause() {
  OpenCause cause;
  char text[256] = {};
  (void)GetLastOpenError(&cause.system_error, text, sizeof text);
  cause.text = text;
  return cause;
}

std::string diagnose_tcp(const TcpTarget& target, int address) {
  const std::string where = target.host + ":" + std::to_string(target.port);
  const OpenCause cause = last_open_cause();
  if (cause.system_error == ETIMEDOUT)
    return "cannot connect to " + where + ": no answer within 1 s";
  if (cause.system_error != 0) return "cannot connect to " + where + ": " + cause.text;
  return no_answer(where, address, Silent::kTcp);
}

std::string diagnose_usb(const std::string& chosen, int address) {
  const std::string folder = chosen.empty() ? kDefaultUsbFolder : chosen;
  const OpenCause cause = last_open_cause();
  switch (cause.system_error) {
    case 0:
      return no_answer(folder, address, Silent::kUsb);
    // Here the folder was found but held no reader; the two cases below mean that the folder's
    // path itself is wrong or absent, hence the hint about the driver.
    case ENODEV:
      return "no USB reader in " + folder;
    case ENOENT:
    case ENOTDIR:
      return "no USB reader: " + folder + ": " + cause.text +
             " (is the reader's USB driver running? --usb-dir names its folder)";
    case EACCES:
    case EPERM:
      return "cannot open a reader in " + folder + ": " + cause.text +
             " (the user needs read and write access to it)";
    case ECONNREFUSED:
      return "cannot open a reader in " + folder + ": " + cause.text +
             " (the driver does not serve it)";
    default:
      return "cannot open a reader in " + folder + ": " + cause.text;
  }
}

int open_tcp(const ConnectionOptions& options, Connection* connection) {
  TcpTarget target;
  std::string error;
  if (!parse_tcp_target(options.tcp, &target, &error)) return report("--tcp", error, kExitUsage);
  std::string ip;
  // The address found is not passed on, as open works from the options. Resolving first gives an
  // unknown host its own message instead of a failed connect.
  if (!resolve_ipv4(target.host, &ip, &error)) return report("open", error, kExitNoReader);
  const int result = connection->open(options);
  if (result == ResultOk) return kExitOk;
  return report("open", diagnose_tcp(target, options.address), kExitNoReader);
}

}  // namespace

// Also usable outside this file, by code that has just had a serial open fail.
std::string diagnose_serial(const std::string& path, int address) {
  const OpenCause cause = last_open_cause();
  if (cause.system_error == 0) return no_answer(path, address, Silent::kSerial);
  std::string text = "cannot open " + path + ": " + cause.text;
  if (cause.system_error == EACCES || cause.system_error == EPERM) {
    text += " (join the dialout group: sudo usermod -aG dialout $USER, then log in again)";
  } else if (cause.system_error == EBUSY) {
    text += " (another program holds it)";
  }
  return text;
}

// The first match decides: TCP goes before USB, and USB before a COM number or device path. A COM
// number of 0 counts as not given.
int open_reader(const ConnectionOptions& options, Connection* connection) {
  if (!options.tcp.empty()) return open_tcp(options, connection);
  if (!options.usb && options.com == 0 && options.serial.empty()) {
    return report("", "give --com, --serial, --tcp or --usb", kExitUsage);
  }
  const int result = connection->open(options);
  if (result == ResultOk) return kExitOk;
  // Taken as a path that is too long, and so a usage error; the recorded open error is not
  // consulted.
  if (result == ResultParameterError) {
    return options.usb ? report("--usb-dir", "path too long", kExitUsage)
                       : report("open", "device path too long", kExitUsage);
  }
  if (options.usb) {
    return report("open", diagnose_usb(options.usb_dir, options.address), kExitNoReader);
  }
  return report("open", diagnose_serial(serial_device_path(options), options.address),
                kExitNoReader);
}

// The connection lives in this call, so work must not keep the reference. What work returns is
// used as the exit code as it stands.
int run_on_reader(const ConnectionOptions& options, const std::function<int(Connection&)>& work) {
  Connection connection;
  if (const int opened = open_reader(options, &connection); opened != kExitOk) return opened;
  return work(connection);
}

// For work that returns a library result instead of an exit code: ResultOk becomes kExitOk, and
// another result goes through fail_result under the name in what. A failed open returns its own
// exit code without running work.
int run_result_on_reader(const ConnectionOptions& options, const char* what,
                         const std::function<int(Connection&)>& work) {
  return run_on_reader(options, [&](Connection& connection) {
    const int result = work(connection);
    return result == ResultOk ? kExitOk : fail_result(what, result);
  });
}

}  // namespace quorlin::cli
