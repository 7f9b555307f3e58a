// Opens and closes over the fake platform: the probe of each open under any
// reply and any device fault, what an open leaves for the next command, and
// closes of every kind of index.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"
#include "link/port_table.h"
#include "platform/fake/fake_platform.h"

namespace {

constexpr char kHost[] = "127.0.0.1";
constexpr unsigned char kBaudCode = 5;

// Opens the reader of port's transport; the index it gets in *index.
int open_reader(int port, unsigned char* address, int* index) {
  switch (quorlin::transport_of(port)) {
    case quorlin::Transport::kSerial:
      return OpenComPort(port, address, kBaudCode, index);
    case quorlin::Transport::kTcp:
      return OpenNetPort(port, kHost, address, index);
    default:
      return OpenUSBPort(address, index);
  }
}

int close_reader(int port) {
  switch (quorlin::transport_of(port)) {
    case quorlin::Transport::kSerial:
      return CloseSpecComPort(port);
    case quorlin::Transport::kTcp:
      return CloseNetPort(port);
    default:
      return CloseUSBPort(port);
  }
}

void read_information(int port) {
  unsigned char address = 0;
  std::vector<unsigned char> info(12);
  (void)GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                             &info[7], &info[8], &info[9], &info[10], &info[11], port);
}

}  // namespace

// An open, a command on what the probe left, the close, and a second open
// of the entry the close gave back.
QUORLIN_FUZZ_OPEN_CASE(0xC0, open_command_close, OpenComPort, OpenNetPort, OpenUSBPort,
                       CloseSpecComPort, CloseNetPort, CloseUSBPort) {
  unsigned char address = 0xFF;
  int index = 0;
  if (open_reader(port, &address, &index) == ResultOk) read_information(index);
  (void)close_reader(index > 0 ? index : port);
  (void)open_reader(port, &address, &index);
  (void)close_reader(port);
}

// A second open of an open link, then the closes that close everything.
QUORLIN_FUZZ_OPEN_CASE(0xC1, open_twice, OpenComPort, OpenNetPort, OpenUSBPort, CloseComPort,
                       CloseNetPort, CloseUSBPort) {
  unsigned char address = 0;
  int index = 0;
  (void)open_reader(port, &address, &index);
  int second = 0;
  (void)open_reader(port, &address, &second);
  (void)CloseComPort();
  (void)CloseNetPort(port > quorlin::kLastUsbIndex ? port : quorlin::kFirstTcpIndex);
  (void)CloseUSBPort(index);
}

// It looks at COM1 to COM12, whatever link the input chose.
QUORLIN_FUZZ_OPEN_CASE(0xC2, auto_open, AutoOpenComPort, CloseComPort) {
  (void)port;
  unsigned char address = 0xFF;
  int com = 0;
  int index = 0;
  if (AutoOpenComPort(&com, &address, kBaudCode, &index) == ResultOk) read_information(index);
  (void)AutoOpenComPort(&com, &address, kBaudCode, &index);
  (void)CloseComPort();
}

// Device paths and the driver folder: one too long, one that fits, then
// the defaults again; the open goes wherever they point.
QUORLIN_FUZZ_OPEN_CASE(0xC3, open_after_device_settings, SetComPortDevice, SetUsbDriverDirectory) {
  const std::string too_long(4096, 'x');
  (void)SetComPortDevice(1, too_long.c_str());
  (void)SetUsbDriverDirectory(too_long.c_str());
  (void)SetComPortDevice(0, "/dev/null");
  (void)SetComPortDevice(1, "/dev/ttyFUZZ0");
  (void)SetUsbDriverDirectory("/run/fuzz-usb");
  unsigned char address = 0xFF;
  int index = 0;
  (void)open_reader(port, &address, &index);
  (void)close_reader(port);
  (void)SetComPortDevice(1, nullptr);
  (void)SetUsbDriverDirectory("");
}

// Closes of indices of another transport, of none, and of a link closed
// already, then a command on the closed link.
QUORLIN_FUZZ_CASE(0xC4, closes_of_other_indices, CloseSpecComPort, CloseNetPort, CloseUSBPort,
                  GetDataFromPort) {
  for (const int index :
       {INT_MIN, -1, 0, 1, 255, 256, 300, 1023, 1024, 65535, 65536, 66559, 66560, INT_MAX}) {
    (void)CloseSpecComPort(index);
    (void)CloseNetPort(index);
    (void)CloseUSBPort(index);
  }
  (void)close_reader(port);
  (void)close_reader(port);
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetDataFromPort(buffer.data(), &length, port);
}

// Every case on indices that name no open link: outside every range, and
// in each range but not open.
QUORLIN_FUZZ_CASE(0xC5, every_case_on_unopened_indices) {
  for (const int index : {INT_MIN, -1, 0, 2, 300, 1023, 5000, 65536, 66560, INT_MAX}) {
    if (index != port) quorlin::fuzz::run_each_open_link_case(index);
  }
}

// A serial open at every baud code, the unknown ones included; the first
// open's probe gets the reply. Other links have no rate.
QUORLIN_FUZZ_OPEN_CASE(0xC6, serial_open_rates, OpenComPort, CloseSpecComPort) {
  if (quorlin::transport_of(port) != quorlin::Transport::kSerial) return;
  for (const int code : {0, 1, 2, 3, 4, 5, 6, 7, 0xFF}) {
    unsigned char address = 0xFF;
    int index = 0;
    (void)OpenComPort(port, &address, static_cast<unsigned char>(code), &index);
    (void)CloseSpecComPort(port);
  }
}

namespace {

// Why the open failed, into texts of the sizes that matter: each must end
// in a NUL within its size.
void read_open_error() {
  int system_error = 0;
  (void)GetLastOpenError(nullptr, nullptr, 64);
  for (const int size : {0, 1, 2, 16, 256}) {
    std::vector<char> text(static_cast<std::size_t>(size));
    (void)GetLastOpenError(&system_error, text.data(), size);
    if (size > 0 && std::memchr(text.data(), '\0', text.size()) == nullptr) __builtin_trap();
  }
}

}  // namespace

QUORLIN_FUZZ_OPEN_CASE(0xC7, why_an_open_failed, GetLastOpenError) {
  read_open_error();
  unsigned char address = 0xFF;
  int index = 0;
  (void)open_reader(port, &address, &index);
  read_open_error();
  (void)close_reader(port);
  // A bare open records its cause as well.
  (void)OpenNetPort(port, "not an address", &address, &index);
  read_open_error();
}

// Two readers that keep one port number, on two hosts: the second link gets
// an index of the further range. The second host answers its probe; the
// input goes to the first.
QUORLIN_FUZZ_OPEN_CASE(0xCA, two_hosts_one_port, OpenNetPort, CloseNetPort) {
  if (quorlin::transport_of(port) != quorlin::Transport::kTcp) return;
  quorlin::fake::ScriptedPeer second_host;
  std::vector<unsigned char> information{0x11, 0x00, 0x21, 0x00, 0, 1,  2,  3, 4,
                                         5,    6,    7,    8,    9, 10, 11, 0, 0};
  GetCRC(information.data(), 16);
  second_host.add_answer(quorlin::fake::Bytes(information.begin(), information.end()));
  quorlin::fake::TcpEndpoint& endpoint =
      quorlin::fake::tcp_endpoint("127.0.0.2", static_cast<std::uint16_t>(port));
  endpoint.link.set_peer(&second_host);
  unsigned char address = 0xFF;
  int first = 0;
  int second = 0;
  (void)OpenNetPort(port, kHost, &address, &first);
  (void)OpenNetPort(port, "127.0.0.2", &address, &second);
  if (second > 0) read_information(second);
  // The same host twice is refused; a close frees the further index.
  int third = 0;
  (void)OpenNetPort(port, "127.0.0.2", &address, &third);
  (void)CloseNetPort(second > 0 ? second : quorlin::kFirstFurtherTcpIndex);
  (void)CloseNetPort(port);
  endpoint.link.set_peer(nullptr);
}

// Opens given a null output: each is refused before it touches the device,
// so that the open after them finds the link free and probes it with the
// input.
QUORLIN_FUZZ_OPEN_CASE(0xCC, opens_with_null_outputs, OpenComPort, AutoOpenComPort, OpenNetPort,
                       OpenUSBPort, OpenUSB) {
  unsigned char address = 0xFF;
  int index = 0;
  int com = 0;
  const int refused[] = {
      OpenComPort(port, nullptr, kBaudCode, &index),
      OpenComPort(port, &address, kBaudCode, nullptr),
      AutoOpenComPort(nullptr, &address, kBaudCode, &index),
      AutoOpenComPort(&com, nullptr, kBaudCode, &index),
      AutoOpenComPort(&com, &address, kBaudCode, nullptr),
      OpenNetPort(port, kHost, nullptr, &index),
      OpenNetPort(port, kHost, &address, nullptr),
      OpenUSBPort(nullptr, &index),
      OpenUSBPort(&address, nullptr),
      OpenUSB(nullptr),
  };
  for (const int result : refused) {
    if (result != ResultParameterError) __builtin_trap();
  }
  if (open_reader(port, &address, &index) == ResultPortOpened) __builtin_trap();
  (void)close_reader(port);
}
