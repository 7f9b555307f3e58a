#include "tools/cli/open_reader.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/output.h"

namespace quorlin::cli {
namespace {

// Where the USB driver publishes its readers when --usb-dir does not say.
constexpr char kDefaultUsbFolder[] = "/run/quorlin-usb";
constexpr int kAnyReader = 0xFF;
constexpr int kConnectWaitMs = 1000;

std::string os_error(int error) {
  return std::strerror(error);
}

// A device or socket that opened: the reader, if any, did not answer.
std::string no_answer(const std::string& where, int address) {
  if (address != kAnyReader) {
    return "no answer at address " + std::to_string(address) + "; try --address 255";
  }
  return "no reader answered on " + where + " (check the cable, the power and --baud)";
}

// A TCP connection attempt of our own, waiting at most a second: 0 when it
// connects, else the errno.
int try_connect(const std::string& ip, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, ip.c_str(), &peer.sin_addr);
  int error = 0;
  if (connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd entry{fd, POLLOUT, 0};
      socklen_t size = sizeof error;
      error = poll(&entry, 1, kConnectWaitMs) == 1 &&
                      getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0
                  ? error
                  : ETIMEDOUT;
    }
  }
  close(fd);
  return error;
}

std::string diagnose_tcp(const TcpTarget& target, const std::string& ip, int address) {
  const std::string where = target.host + ":" + std::to_string(target.port);
  const int error = try_connect(ip, target.port);
  if (error == ETIMEDOUT) return "cannot connect to " + where + ": no answer within 1 s";
  if (error != 0) return "cannot connect to " + where + ": " + os_error(error);
  return no_answer(where, address);
}

// The reader sockets the USB driver publishes in folder, in name order.
std::vector<std::string> usb_sockets(const std::string& folder) {
  std::vector<std::string> sockets;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return sockets;
  while (const dirent* entry = readdir(dir)) {
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) sockets.push_back(path);
  }
  closedir(dir);
  std::sort(sockets.begin(), sockets.end());
  return sockets;
}

// 0 when a Unix socket connects, else the errno.
int try_unix(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  sockaddr_un peer{};
  peer.sun_family = AF_UNIX;
  std::strncpy(peer.sun_path, path.c_str(), sizeof peer.sun_path - 1);
  const int error = connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0 ? 0 : errno;
  close(fd);
  return error;
}

std::string diagnose_usb(const std::string& chosen, int address) {
  const std::string folder = chosen.empty() ? kDefaultUsbFolder : chosen;
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    return "no USB reader: " + folder + ": " + os_error(errno) +
           " (is the reader's USB driver running? --usb-dir names its folder)";
  }
  const std::vector<std::string> sockets = usb_sockets(folder);
  if (sockets.empty()) return "no USB reader in " + folder;
  for (const std::string& path : sockets) {
    const int error = try_unix(path);
    if (error == 0) return no_answer(path, address);
    if (error == EACCES || error == EPERM) {
      return "cannot open " + path + ": " + os_error(error) +
             " (the user needs read and write access to it)";
    }
    if (error != ECONNREFUSED) return "cannot open " + path + ": " + os_error(error);
  }
  return "cannot open " + sockets.front() + ": " + os_error(ECONNREFUSED) +
         " (the driver does not serve it)";
}

int open_tcp(const ConnectionOptions& options, Connection* connection) {
  TcpTarget target;
  std::string error;
  if (!parse_tcp_target(options.tcp, &target, &error)) return report("--tcp", error, kExitUsage);
  std::string ip;
  if (!resolve_ipv4(target.host, &ip, &error)) return report("open", error, kExitNoReader);
  const int result = connection->open(options);
  if (result == ResultOk) return kExitOk;
  return report("open", diagnose_tcp(target, ip, options.address), kExitNoReader);
}

}  // namespace

std::string diagnose_serial(const std::string& path, int address) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return no_answer(path, address);
  }
  const int error = errno;
  std::string text = "cannot open " + path + ": " + os_error(error);
  if (error == EACCES || error == EPERM) {
    text += " (join the dialout group: sudo usermod -aG dialout $USER, then log in again)";
  } else if (error == EBUSY) {
    text += " (another program holds it)";
  }
  return text;
}

int open_reader(const ConnectionOptions& options, Connection* connection) {
  if (!options.tcp.empty()) return open_tcp(options, connection);
  if (!options.usb && options.com == 0 && options.serial.empty()) {
    return report("", "give --com, --serial, --tcp or --usb", kExitUsage);
  }
  const int result = connection->open(options);
  if (result == ResultOk) return kExitOk;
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

int run_on_reader(const ConnectionOptions& options, const std::function<int(Connection&)>& work) {
  Connection connection;
  if (const int opened = open_reader(options, &connection); opened != kExitOk) return opened;
  return work(connection);
}

int run_result_on_reader(const ConnectionOptions& options, const char* what,
                         const std::function<int(Connection&)>& work) {
  return run_on_reader(options, [&](Connection& connection) {
    const int result = work(connection);
    return result == ResultOk ? kExitOk : fail_result(what, result);
  });
}

}  // namespace quorlin::cli
