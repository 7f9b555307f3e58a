// quorlin scan: which readers answer on this machine's serial ports, on a
// list of TCP hosts and over USB, each with its information.
#include <fcntl.h>
#include <glob.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/arguments.h"
#include "tools/cli/commands.h"
#include "tools/cli/progress.h"
#include "tools/cli/scan_targets.h"
#include "tools/cli/usage_error.h"
#include "tools/cli/verbs.h"

namespace quorlin::cli {
namespace {

// The serial ports a reader may sit on: built in, and USB-to-serial adapters.
const std::vector<std::string> kSerialGlobs{"/dev/ttyS*", "/dev/ttyUSB*", "/dev/ttyACM*"};
// The rates the readers support, the factory rate first.
const std::vector<std::string> kScanBauds{"57600", "115200", "9600", "19200", "38400"};
constexpr int kDefaultTcpPort = 6000;
constexpr int kDefaultConnectMs = 300;
// Serial ports probed at once, each on a COM number of its own.
constexpr std::size_t kSerialWorkers = 8;
// Caps the connects that wait at once. With 1024 hosts that are all silent and the default 300 ms,
// the waits come to 1024 / 32 = 32 rounds, about 9.6 seconds, instead of over five minutes one by
// one.
constexpr std::size_t kTcpWorkers = 32;
constexpr int kMaxComNumber = 255;
constexpr std::uint8_t kAnyAddress = 0xFF;

// Filled by the option parser in add_scan_verb and only read by Scan. An empty serial_globs or
// bauds stands for the built-in list, and an empty usb_dir falls back to the folder in the tool's
// connection options.
struct ScanOptions {
  std::vector<std::string> serial_globs;
  std::vector<std::string> bauds;
  std::string hosts;
  int port = kDefaultTcpPort;
  int connect_ms = kDefaultConnectMs;
  bool no_serial = false;
  bool no_usb = false;
  std::string usb_dir;
};

// One reader that answered. link goes into the JSON output and where into the text output, so a
// new kind of link has to fill both.
struct Found {
  nlohmann::json link;  // {"link": "serial", "device": ..., "baud": ...}
  std::string where;    // "serial /dev/ttyUSB0 at 57600 baud"
  std::uint8_t address = 0;
  // The raw block read_information fills; it is decoded only when printed, by information_json and
  // print_information.
  std::uint8_t info[12] = {};
};

// Expands the patterns in the order given. A pattern that matches nothing makes glob return
// non-zero and adds no port, so a plain path that does not exist drops out here instead of being
// probed.
std::vector<std::string> serial_ports(const std::vector<std::string>& patterns) {
  std::vector<std::string> ports;
  for (const std::string& pattern : patterns) {
    glob_t matches{};
    if (glob(pattern.c_str(), 0, nullptr, &matches) == 0) {
      for (std::size_t i = 0; i < matches.gl_pathc; ++i) ports.emplace_back(matches.gl_pathv[i]);
    }
    globfree(&matches);
  }
  return ports;
}

// Whether something accepts a connection at ip:port within ms: a silent or
// absent host costs no more than that, whatever the library's own connect
// would wait.
bool accepts(const std::string& ip, int port, int ms) {
  // Non-blocking, so that connect returns at once and poll below does the waiting, with a limit of
  // our own.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool ok = inet_pton(AF_INET, ip.c_str(), &address.sin_addr) == 1;
  if (ok && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // EINPROGRESS is the normal answer of a non-blocking connect still under way; another error
    // means it has already failed. errno is read before any further call can change it.
    ok = errno == EINPROGRESS;
    pollfd writable{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // poll returns 0 when the time runs out. A refused connection also ends the wait with 1, so
    // SO_ERROR has to tell success from failure.
    ok = ok && poll(&writable, 1, ms) == 1 &&
         getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  close(fd);
  return ok;
}

// Runs work(i) for i below count on up to workers threads.
template <typename Work>
void in_parallel(std::size_t count, std::size_t workers, const Work& work) {
  // The shared counter hands each index to exactly one thread, and a thread that finishes early
  // takes the next one, so a slow port or host holds up only its own worker. work also gets the
  // worker's number w, which no other running thread has. With count 3 and 8 workers three threads
  // start, numbered 0 to 2; with count 0 none does.
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < std::min(workers, count); ++w) {
    threads.emplace_back([&next, count, &work, w] {
      for (std::size_t i = next++; i < count; i = next++) work(i, w);
    });
  }
  // The threads hold references to next and work, so they must all end before this function
  // returns. The callers also rely on it: what the workers wrote can be read afterwards without a
  // lock.
  for (std::thread& thread : threads) thread.join();
}

// Opens one link and reads the reader's information over it; both must succeed. On false, found
// may already hold an address, so callers use it only on true.
bool probe(const ConnectionOptions& options, Found* found) {
  Connection connection;
  if (connection.open(options) != ResultOk) return false;
  // Taken from the opened connection and not from options, where the scan always puts kAnyAddress.
  found->address = *connection.address();
  return read_information(connection, found->info) == ResultOk;
}

// Carries out one scan. run checks the options, then probes serial ports, TCP hosts and USB in
// that order, and prints what add collected in found_. The serial and TCP stages use worker
// threads, which share found_, done_ and progress_ under mutex_; between stages only the calling
// thread runs. An object is good for one run, as found_ and done_ are not reset.
class Scan {
 public:
  Scan(const ScanOptions& options, const ConnectionOptions& connection, bool as_json)
      : options_(options), connection_(connection), progress_("scan", as_json) {}

  int run(const OutputOptions& output) {
    std::vector<int> baud_codes;
    // Rates and hosts are both parsed before the first port is opened, so a typing mistake ends
    // the command with a usage error and no reader touched.
    for (const std::string& text : options_.bauds.empty() ? kScanBauds : options_.bauds) {
      int code = 0;
      if (!parse_baud(text, &code))
        return report("scan", "--bauds: " + text + " is no baud rate", kExitUsage);
      baud_codes.push_back(code);
    }
    std::vector<std::string> hosts;
    std::string error;
    if (!options_.hosts.empty() && !parse_host_list(options_.hosts, &hosts, &error)) {
      return report("scan", "--hosts: " + error, kExitUsage);
    }
    const std::vector<std::string> ports =
        options_.no_serial
            ? std::vector<std::string>{}
            : serial_ports(options_.serial_globs.empty() ? kSerialGlobs : options_.serial_globs);
    // Counts places, not readers: each port and each host is one, and USB as a whole is one
    // however many readers it holds. Three ports, two hosts and USB make 6.
    total_ = static_cast<long>(ports.size() + hosts.size()) + (options_.no_usb ? 0 : 1);
    scan_serial(ports, baud_codes);
    scan_tcp(hosts);
    if (!options_.no_usb) scan_usb();
    // Brings the progress display to its end. No lock is needed, since every worker has been
    // joined by now.
    progress_.update(total_, total_);
    return print_found(output);
  }

 private:
  // Locks mutex_ itself, as step does. The mutex is not recursive, so neither may be called with
  // it held.
  void add(Found found) {
    const std::lock_guard<std::mutex> lock(mutex_);
    found_.push_back(std::move(found));
  }
  // Called once for each place when it is done with, whether a reader answered or not. The size of
  // found_ is read under the same lock that add takes.
  void step() {
    const std::lock_guard<std::mutex> lock(mutex_);
    progress_.update(++done_, total_, std::to_string(found_.size()) + " found");
  }

  void scan_serial(const std::vector<std::string>& ports, const std::vector<int>& bauds) {
    // Each worker keeps one COM number, mapped to each port it takes.
    in_parallel(std::min<std::size_t>(ports.size(), kMaxComNumber), kSerialWorkers,
                [&](std::size_t i, std::size_t worker) {
                  // Rates are tried in list order and the first that answers ends the search for
                  // this port, so putting the likeliest rate first saves time.
                  for (int code : bauds) {
                    ConnectionOptions options;
                    // The worker's number makes the COM number unique among the threads running:
                    // worker 0 uses 1 and worker 7 uses 8.
                    options.com = static_cast<int>(worker) + 1;
                    options.device = ports[i];
                    options.baud = code;
                    options.address = kAnyAddress;
                    Found found;
                    if (probe(options, &found)) {
                      const int baud = baud_of(code);
                      found.link = {{"link", "serial"}, {"device", ports[i]}, {"baud", baud}};
                      found.where = "serial " + ports[i] + " at " + std::to_string(baud) + " baud";
                      add(std::move(found));
                      break;
                    }
                  }
                  step();
                });
  }

  void scan_tcp(const std::vector<std::string>& hosts) {
    // Connects are tried side by side, bounded by --connect-ms; the library
    // then opens those that accepted one at a time, since its TCP links
    // are known by their port number.
    std::vector<std::string> ips(hosts.size());
    // char and not bool: the workers write neighbouring elements at the same time, and
    // std::vector<bool> packs several into one byte, which would be a data race.
    std::vector<char> open(hosts.size(), 0);
    in_parallel(hosts.size(), kTcpWorkers, [&](std::size_t i, std::size_t) {
      std::string error;
      open[i] = resolve_ipv4(hosts[i], &ips[i], &error) &&
                accepts(ips[i], options_.port, options_.connect_ms);
      // Hosts that did not accept are finished here; the others are counted after their probe in
      // the loop below, so each host is counted once.
      if (!open[i]) step();
    });
    for (std::size_t i = 0; i < hosts.size(); ++i) {
      if (!open[i]) continue;
      ConnectionOptions options;
      options.tcp = ips[i] + ":" + std::to_string(options_.port);
      options.address = kAnyAddress;
      Found found;
      if (probe(options, &found)) {
        // Shows the host as the user gave it, while the connection above went to its resolved
        // address.
        found.link = {{"link", "tcp"}, {"host", hosts[i]}, {"port", options_.port}};
        found.where = "tcp " + hosts[i] + ":" + std::to_string(options_.port);
        add(std::move(found));
      }
      step();
    }
  }

  void scan_usb() {
    const std::string& dir = options_.usb_dir.empty() ? connection_.usb_dir : options_.usb_dir;
    // With no folder from either option the library's own setting is left alone. If the folder is
    // refused, USB still counts as probed, and the search is skipped.
    if (!dir.empty() && SetUsbDriverDirectory(dir.c_str()) != ResultOk) {
      step();
      return;
    }
    // Each open takes the next free reader; all stay open until the last.
    std::vector<std::unique_ptr<Connection>> opened;
    for (;;) {
      auto connection = std::make_unique<Connection>();
      ConnectionOptions options;
      options.usb = true;
      options.address = kAnyAddress;
      // The number of readers is not known beforehand: the first open that fails ends the search.
      if (connection->open(options) != ResultOk) break;
      Found found;
      found.address = *connection->address();
      if (read_information(*connection, found.info) == ResultOk) {
        const int slot = connection->port_index();
        found.link = {{"link", "usb"}, {"port_index", slot}};
        found.where = "usb port index " + std::to_string(slot);
        add(std::move(found));
      }
      // Kept even when its information could not be read, so that the next open moves on to
      // another reader.
      opened.push_back(std::move(connection));
    }
    step();
  }

  // Turns a code back into the rate people know, by parsing each built-in rate until one gives the
  // same code. A code that matches none of them is shown as it is.
  static int baud_of(int code) {
    for (const std::string& text : kScanBauds) {
      int c = 0;
      if (parse_baud(text, &c) && c == code) return std::stoi(text);
    }
    return code;
  }

  // Builds the JSON and the text from the same found_ list. Serial readers stand in the order they
  // answered, TCP hosts in list order. Finding none gives an exit code of its own, so a script can
  // tell it from success.
  int print_found(const OutputOptions& output) {
    nlohmann::json readers = nlohmann::json::array();
    for (const Found& f : found_) {
      nlohmann::json entry = f.link;
      entry["address"] = f.address;
      entry["information"] = information_json(f.info);
      readers.push_back(entry);
    }
    const auto probed = total_;
    print(output, {{"readers", readers}, {"count", found_.size()}, {"probed", probed}},
          [&](std::FILE* out) {
            for (const Found& f : found_) {
              std::fprintf(out, "%s\n", f.where.c_str());
              print_information(f.address, f.info, out);
              std::fprintf(out, "\n");
            }
            std::fprintf(out, "%zu readers found (%ld places probed)\n", found_.size(), probed);
          });
    return found_.empty() ? kExitNoReader : kExitOk;
  }

  const ScanOptions& options_;
  const ConnectionOptions& connection_;
  Progress progress_;
  std::mutex mutex_;
  std::vector<Found> found_;
  long total_ = 0;
  long done_ = 0;
};

}  // namespace

// The options live in a shared_ptr that the callback keeps, because the parser fills them and the
// callback reads them long after this function has returned. The connection and output settings
// are captured by reference, so verbs' own objects must still exist when the verb runs.
void add_scan_verb(Verbs& verbs) {
  auto options = std::make_shared<ScanOptions>();
  auto* scan = add_verb(
      verbs, verbs.app, "scan",
      "Find readers: on the serial ports (every baud rate, address 0xFF), on --hosts and over USB",
      [&connection = verbs.connection, &output = verbs.output, options] {
        Scan run(*options, connection, output.json);
        return run.run(output);
      });
  scan->add_option("--serial-glob", options->serial_globs,
                   "Serial ports to probe, as paths or patterns (default /dev/ttyS*, "
                   "/dev/ttyUSB*, /dev/ttyACM*)");
  scan->add_option("--bauds", options->bauds,
                   "Baud rates to try on each serial port (default 57600, 115200, 9600, 19200, "
                   "38400)")
      ->delimiter(',');
  scan->add_option("--hosts", options->hosts,
                   "TCP hosts to probe: names, addresses and ranges (127.0.0.1-127.0.0.4), "
                   "comma-separated");
  // The range keeps the port within the 16 bits that accepts narrows it to.
  scan->add_option("--port", options->port, "TCP port of --hosts")
      ->check(CLI::Range(1024, 65535))
      ->capture_default_str();
  // The lower bound also keeps the value positive: poll takes a negative time as waiting without
  // end.
  scan->add_option("--connect-ms", options->connect_ms, "How long a TCP connect may take")
      ->check(CLI::Range(10, 60000))
      ->capture_default_str();
  scan->add_flag("--no-serial", options->no_serial, "Leave the serial ports out");
  scan->add_flag("--no-usb", options->no_usb, "Leave USB out");
  scan->add_option("--usb-dir", options->usb_dir, "Folder of the USB driver's reader sockets");
}

}  // namespace quorlin::cli
