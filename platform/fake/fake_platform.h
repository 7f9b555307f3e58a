// A platform for tests: scripted serial ports, TCP endpoints and USB
// readers, on a virtual clock that moves only when the library waits.
//
// A read with a time-out jumps the clock to the earlier of its time-out and
// the next scheduled byte, so a test of a 12-second limit runs in
// microseconds. Every byte the library writes is recorded.
#ifndef QUORLIN_PLATFORM_FAKE_FAKE_PLATFORM_H_
#define QUORLIN_PLATFORM_FAKE_FAKE_PLATFORM_H_

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/usb_requests.h"

namespace quorlin::fake {

using Bytes = std::vector<std::uint8_t>;

// Bytes that reach the library delay_ms after the previous chunk of the
// same answer (the first: after the write that caused it).
struct Chunk {
  std::uint32_t delay_ms;
  Bytes bytes;
};

class Link;

// The far side of a link: it sees each write and answers on the link.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void on_write(Link& link, const Bytes& written) = 0;
};

// One byte stream from a peer to the library, plus what the library wrote.
class Link {
 public:
  // Schedules bytes to arrive delay_ms from now.
  void deliver(Bytes bytes, std::uint32_t delay_ms = 0);
  // Schedules chunks one after another, each delay measured from the last.
  void deliver(const std::vector<Chunk>& chunks);
  // The far end closes delay_ms from now.
  void hang_up(std::uint32_t delay_ms = 0);

  const Bytes& written() const { return written_; }
  // Every write, one entry each, in order.
  const std::vector<Bytes>& writes() const { return writes_; }
  void set_peer(Peer* peer) { peer_ = peer; }

  // Used by the fake platform itself.
  void record_write(const std::uint8_t* data, std::size_t length);
  std::size_t take(std::uint8_t* out, std::size_t max);
  std::size_t available() const;
  std::optional<std::uint64_t> next_arrival() const;
  bool closed() const;
  void discard_arrived();
  void reset();

 private:
  struct Arrival {
    std::uint64_t at;
    Bytes bytes;
  };
  std::deque<Arrival> incoming_;
  std::optional<std::uint64_t> hang_up_at_;
  Bytes written_;
  std::vector<Bytes> writes_;
  Peer* peer_ = nullptr;
};

// A peer that answers the n-th write with the n-th scripted answer; writes
// beyond the script get no answer.
class ScriptedPeer : public Peer {
 public:
  void add_answer(std::vector<Chunk> answer) { answers_.push_back(std::move(answer)); }
  void add_answer(Bytes bytes, std::uint32_t delay_ms = 0) {
    add_answer(std::vector<Chunk>{{delay_ms, std::move(bytes)}});
  }
  void on_write(Link& link, const Bytes& written) override;

 private:
  std::deque<std::vector<Chunk>> answers_;
};

struct SerialDevice {
  Link link;
  int open_failures = 0;    // opens that fail before one succeeds; -1: always
  int open_error = EACCES;  // the errno such a failing open leaves
  bool line_fails = false;
  bool timeouts_fail = false;
  bool close_fails = false;
  bool read_fails = false;  // every read fails, as on a device pulled out
  // What the library did to it.
  int open_attempts = 0;
  int purges = 0;
  unsigned last_purge = 0;
  std::uint32_t baud = 0;   // 0: never set, or kept
  std::string opened_path;  // the device path of the last open
  platform::SerialTimeouts timeouts{};
  bool is_open = false;
};

enum class Listener {
  kAccepts,         // connects at once
  kRefuses,         // nothing listens: fails at once
  kNeverCompletes,  // the connection is never made
};

struct TcpEndpoint {
  Listener listener = Listener::kAccepts;
  bool writable = true;   // a writability wait succeeds
  int send_failures = 0;  // sends that fail before one succeeds
  // Most bytes one send takes (0: all it is given), and most bytes the
  // socket takes in all before it stays full (the peer stops reading).
  std::uint32_t send_piece = 0;
  std::size_t room = SIZE_MAX;
  Link link;  // the current connection
  int connections = 0;
  int closes = 0;
};

// A completion time that never comes.
inline constexpr std::uint32_t kNeverCompletes = UINT32_MAX;

// One overlapped request record of a fake device.
struct UsbRecord {
  std::uint64_t completes_at = 0;
  bool wait_fails = false;
  bool cancel_ignored = false;
  Bytes buffer;
  std::uint32_t transferred = 0;
};

struct UsbReader {
  Link link;
  std::string path;
  bool open_fails = false;
  int open_error = EACCES;  // the errno a failing open leaves
  // Outcomes forced on the next requests of each kind, consumed in order.
  std::deque<platform::UsbOutcome> write_outcomes;
  std::deque<platform::UsbOutcome> query_outcomes;
  std::deque<platform::UsbOutcome> read_outcomes;
  // Time each kind of request takes to complete (kNeverCompletes: never).
  std::uint32_t write_completion_ms = 0;
  std::uint32_t query_completion_ms = 0;
  std::uint32_t read_completion_ms = 0;
  // A driver that ignores cancellation keeps a late request pending.
  bool ignores_cancel = false;
  // How long a query takes when nothing waits, so that a polling receive
  // reaches its time limit.
  std::uint32_t empty_query_ms = 1;
  bool is_open = false;
  int opens = 0;
  // The device's request records, as the Windows platform keeps them.
  platform::UsbRequests requests;
  UsbRecord records[platform::kUsbRecords];
  // Every request that reached the driver, by control code.
  std::vector<std::uint32_t> requests_seen;
};

// Forgets every device, endpoint and reader and sets the clock.
void reset(std::uint32_t start_tick = 0);
// The virtual clock.
std::uint32_t now();
std::uint64_t elapsed_ms();
void advance(std::uint32_t ms);

// A present serial port (created on first use).
SerialDevice& serial_device(int com_number);
// A TCP endpoint (created on first use, accepting).
TcpEndpoint& tcp_endpoint(const std::string& ip, std::uint16_t port);
// Socket creation fails while this is set.
void set_socket_creation_fails(bool fails);
// net_startup calls minus net_cleanup calls.
int socket_library_references();
// A USB reader interface; readers enumerate in the order they were added.
UsbReader& add_usb_reader(const std::string& path);
// The index-th reader added.
UsbReader& usb_reader(std::size_t index);
void set_usb_enumeration_fails(bool fails);
// The driver folder of the last enumeration.
const std::string& usb_listed_directory();

// Capture files, in memory; kept across reset, so tests name their own.
// The bytes written to the file at path so far; none when there is none.
std::vector<std::uint8_t> file_contents(const std::string& path);
// Whether the file at path was made owner-only, and whether it is open.
bool file_private(const std::string& path);
bool file_open(const std::string& path);
// While held, every file write waits: a disk that does not keep up.
void hold_file_writes(bool hold);
// File creation fails while this is set.
void set_file_creation_fails(bool fails);

// The longest device path and driver folder the fake takes.
inline constexpr std::size_t kDevicePathLimit = 255;
inline constexpr std::size_t kUsbDriverDirectoryLimit = 100;

}  // namespace quorlin::fake

#endif  // QUORLIN_PLATFORM_FAKE_FAKE_PLATFORM_H_
