// quorlin demo: a simulated reader in this process, reached through the
// library over a pty and over loopback TCP.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "api/quorlin.h"
#include "tools/cli/commands.h"
#include "tools/cli/config_commands.h"
#include "tools/cli/open_reader.h"
#include "tools/common/hex.h"
#include "tools/sim/sim_server.h"

namespace quorlin::cli {
namespace {

// The COM number that the demo maps to the simulator's pty.
constexpr int kDemoCom = 1;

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
  sim::ReaderModel model;
  char usb_folder[] = "/tmp/quorlin-demo-usb.XXXXXX";
  if (mkdtemp(usb_folder) == nullptr) {
    std::fprintf(stderr, "quorlin: demo: no folder for the USB reader\n");
    return 1;
  }
  sim::ServerOptions options;
  options.pty = true;
  options.tcp = 0;
  options.usb = usb_folder;
  sim::SimServer server(model, options);
  std::string error;
  if (!server.launch(&error)) {
    std::fprintf(stderr, "quorlin: demo: simulator: %s\n", error.c_str());
    return 1;
  }
  std::printf("simulated reader on %s, 127.0.0.1:%u and %s\n", server.pty_path().c_str(),
              server.tcp_port(), server.usb_paths().front().c_str());

  ConnectionOptions serial;
  serial.com = kDemoCom;
  serial.device = server.pty_path();
  ConnectionOptions tcp;
  tcp.tcp = "127.0.0.1:" + std::to_string(server.tcp_port());

  ConnectionOptions usb;
  usb.usb = true;
  (void)SetUsbDriverDirectory(usb_folder);

  int status = demo_link("serial (pty as COM1)", serial);
  if (status == 0) status = demo_link("TCP", tcp);
  if (status == 0) status = demo_link("USB", usb);
  // Reader configuration.
  if (status == 0) status = demo_configuration(serial);
  (void)SetComPortDevice(kDemoCom, nullptr);
  (void)SetUsbDriverDirectory(nullptr);
  server.stop();
  server.join();
  for (const std::string& path : server.usb_paths()) unlink(path.c_str());
  rmdir(usb_folder);
  if (status == 0) std::printf("demo passed\n");
  return status;
}

}  // namespace quorlin::cli
