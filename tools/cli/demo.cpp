// quorlin demo: a simulated reader (quorlin-sim, started as a child
// process, so that the tool stays a client of the library alone), reached
// through the library over a pty, loopback TCP and the USB stand-in.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/commands.h"
#include "tools/cli/config_commands.h"
#include "tools/cli/open_reader.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

extern "C" char** environ;

// The COM number that the demo maps to the simulator's pty.
constexpr int kDemoCom = 1;
constexpr const char* kSimulatorName = "quorlin-sim";

// quorlin-sim beside this program, where the build and the install put
// it; else the one on PATH.
std::string simulator_path() {
  char self[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", self, sizeof self - 1);
  if (size > 0) {
    std::string path(self, static_cast<std::size_t>(size));
    path = path.substr(0, path.rfind('/') + 1) + kSimulatorName;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return kSimulatorName;
}

// A running quorlin-sim and what it serves; stopped by its pid when it goes.
class Simulator {
 public:
  Simulator() = default;
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  ~Simulator() { stop(); }

  // Starts it and reads what it serves up to its "ready" line.
  bool start(const std::string& usb_folder, std::string* error) {
    int out[2];
    if (pipe(out) != 0) {
      *error = "no pipe";
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path = simulator_path();
    std::vector<std::string> args{path, "--pty", "--tcp", "0", "--usb", usb_folder};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      pid_ = -1;
      *error = "cannot start " + path;
      return false;
    }
    std::FILE* lines = fdopen(out[0], "r");
    char line[512];
    bool ready = false;
    while (!ready && lines != nullptr && std::fgets(line, sizeof line, lines) != nullptr) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (text == "ready") ready = true;
      if (text.rfind("pty ", 0) == 0) pty_ = text.substr(4);
      if (text.rfind("tcp ", 0) == 0) tcp_ = text.substr(4);
      if (text.rfind("usb ", 0) == 0) usb_.push_back(text.substr(4));
    }
    if (lines != nullptr) std::fclose(lines);
    if (!ready) *error = path + " did not start";
    return ready;
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  const std::string& pty() const { return pty_; }
  const std::string& tcp() const { return tcp_; }
  const std::vector<std::string>& usb() const { return usb_; }

 private:
  pid_t pid_ = -1;
  std::string pty_;
  std::string tcp_;
  std::vector<std::string> usb_;
};

int demo_link(const char* title, const ConnectionOptions& options) {
  std::printf("== %s\n", title);
  Connection connection;
  if (const int opened = open_reader(options, &connection); opened != kExitOk) return opened;
  std::printf("opened     PortIndex %d\n", connection.port_index());
  const int result = print_information(connection, stdout);
  if (result != ResultOk) return fail_result("info", result);
  std::vector<TagRecord> tags;
  const int inventoried = inventory_once(connection, &tags);
  if (inventoried != ResultOk) return fail_result("inventory", inventoried);
  print_tags(tags, stdout);
  if (!tags.empty()) {
    // The first tag's TID: bank 2, four words from word 0.
    TagArguments target;
    target.epc = tags.front().epc;
    target.epc_words = static_cast<std::uint8_t>(target.epc.size() / 2);
    TagOptions tid;
    tid.bank = 2;
    tid.words = 4;
    std::vector<std::uint8_t> data;
    int tag_error = 0;
    const int read = read_tag(connection, target, tid, &data, &tag_error);
    if (read != ResultOk) return fail_result("read TID", read);
    std::printf("TID of the first tag: %s\n", tools::to_hex(data).c_str());
  }
  // ISO 18000-6B: one tag and its first 8 bytes.
  const int iso6b = demo_iso6b(connection);
  if (iso6b != 0) return iso6b;
  connection.close();
  std::printf("closed\n");
  return 0;
}

}  // namespace

int run_demo() {
  const char* temporary = std::getenv("TMPDIR");
  std::string usb_folder = std::string(temporary != nullptr && *temporary ? temporary : "/tmp") +
                           "/quorlin-demo-usb.XXXXXX";
  if (mkdtemp(usb_folder.data()) == nullptr) {
    std::fprintf(stderr, "quorlin: demo: no folder for the USB reader\n");
    return 1;
  }
  Simulator server;
  std::string error;
  if (!server.start(usb_folder, &error) || server.usb().empty()) {
    std::fprintf(stderr, "quorlin: demo: simulator: %s\n", error.c_str());
    rmdir(usb_folder.c_str());
    return 1;
  }
  std::printf("simulated reader on %s, 127.0.0.1:%s and %s\n", server.pty().c_str(),
              server.tcp().c_str(), server.usb().front().c_str());

  ConnectionOptions serial;
  serial.com = kDemoCom;
  serial.device = server.pty();
  ConnectionOptions tcp;
  tcp.tcp = "127.0.0.1:" + server.tcp();

  ConnectionOptions usb;
  usb.usb = true;
  (void)SetUsbDriverDirectory(usb_folder.c_str());

  int status = demo_link("serial (pty as COM1)", serial);
  if (status == 0) status = demo_link("TCP", tcp);
  if (status == 0) status = demo_link("USB", usb);
  // The settings last, on the pty, where a baud-rate change can be shown.
  if (status == 0) status = demo_configuration(serial);
  (void)SetComPortDevice(kDemoCom, nullptr);
  (void)SetUsbDriverDirectory(nullptr);
  server.stop();
  for (const std::string& path : server.usb()) unlink(path.c_str());
  rmdir(usb_folder.c_str());
  if (status == 0) std::printf("demo passed\n");
  return status;
}

}  // namespace quorlin::cli
