// The one seam between the frame logic and the operating system.
//
// The frame logic (building, CRC, gathering replies, time rules, reply
// checks) reaches serial ports, sockets, the USB driver and the clock only
// through these functions. The build links exactly one implementation:
// posix/, win32/, or fake/ for tests. OS errors are mapped to the plain
// results declared here; nothing above this seam sees an OS type.
#ifndef QUORLIN_PLATFORM_PLATFORM_H_
#define QUORLIN_PLATFORM_PLATFORM_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::platform {

// An open serial port or USB device; kInvalidHandle when not open.
using Handle = std::intptr_t;
inline constexpr Handle kInvalidHandle = -1;

// A socket; kInvalidSocket when not open.
using Socket = std::intptr_t;
inline constexpr Socket kInvalidSocket = -1;

// ---- Serial ports -------------------------------------------------------

// Read and write time-outs with the Windows meaning: a read returns when its
// count is reached, when read_interval_ms pass after a byte without another,
// or when multiplier x count + constant have passed in all.
struct SerialTimeouts {
  std::uint32_t read_interval_ms;
  std::uint32_t read_total_multiplier_ms;
  std::uint32_t read_total_constant_ms;
  std::uint32_t write_total_multiplier_ms;
  std::uint32_t write_total_constant_ms;
};

// Purge actions; combine with |.
enum PurgeAction : unsigned {
  kPurgeTxAbort = 1u << 0,
  kPurgeRxAbort = 1u << 1,
  kPurgeTxClear = 1u << 2,
  kPurgeRxClear = 1u << 3,
};
inline constexpr unsigned kPurgeAll = kPurgeTxAbort | kPurgeRxAbort | kPurgeTxClear | kPurgeRxClear;

// Opens COM com_number for exclusive, synchronous reading and writing.
// kInvalidHandle when the device cannot be opened.
Handle serial_open(int com_number);
// Applies the baud rate (0 keeps the current one), 8 data bits, no parity and
// one stop bit, keeping everything else as the driver had it.
bool serial_set_line(Handle port, std::uint32_t baud);
bool serial_set_timeouts(Handle port, const SerialTimeouts& timeouts);
// Sets the received-character event mask and the driver queue sizes.
void serial_setup(Handle port, std::uint32_t input_queue, std::uint32_t output_queue);
void serial_purge(Handle port, unsigned actions);
// One synchronous write; *written receives the count actually written.
bool serial_write(Handle port, const std::uint8_t* data, std::uint32_t length,
                  std::uint32_t* written);
// One synchronous read of at most max bytes within the port's time-outs.
bool serial_read(Handle port, std::uint8_t* data, std::uint32_t max, std::uint32_t* got);
// The number of bytes waiting in the input queue; also clears error state.
bool serial_bytes_waiting(Handle port, std::uint32_t* count);
bool serial_close(Handle port);

// ---- TCP ----------------------------------------------------------------

enum class Wait { kReady, kTimedOut, kFailed };

// Takes and gives back one reference on the socket library.
void net_startup();
void net_cleanup();
// A new IPv4 stream socket, or kInvalidSocket.
Socket tcp_socket();
// Makes the socket non-blocking and starts connecting to ip (dotted decimal,
// never resolved) on port. False only when the socket cannot take part.
bool tcp_connect_start(Socket socket, const char* ip, std::uint16_t port);
// Waits up to timeout_ms for the connection to be made.
bool tcp_wait_connected(Socket socket, std::uint32_t timeout_ms);
Wait tcp_wait_writable(Socket socket, std::uint32_t timeout_ms);
Wait tcp_wait_readable(Socket socket, std::uint32_t timeout_ms);
// Bytes sent (> 0), or 0 or less on failure. Never raises a signal.
int tcp_send(Socket socket, const std::uint8_t* data, std::uint32_t length);
// Bytes received (> 0), 0 when the peer has closed, less than 0 on failure.
int tcp_recv(Socket socket, std::uint8_t* data, std::uint32_t max);
// Makes the socket blocking, shuts down its sending side and closes it.
void tcp_close(Socket socket);

// ---- USB reader driver --------------------------------------------------

// Outcome of one request to the reader's USB driver.
enum class UsbOutcome {
  kDone,        // completed
  kTimedOut,    // no completion within the wait
  kWaitFailed,  // the wait itself failed
  kRefused,     // the driver refused the request
};

// Device paths of the present reader interfaces, at most max of them, in
// enumeration order. False when the interface class cannot be enumerated.
bool usb_list_readers(std::vector<std::string>& paths, int max);
// Opens a device path for overlapped reading and writing; kInvalidHandle on failure.
Handle usb_open(const std::string& path);
// One control request, waiting at most wait_ms for it to complete.
// *transferred receives the output byte count.
UsbOutcome usb_control(Handle device, std::uint32_t code, const void* input,
                       std::uint32_t input_length, void* output, std::uint32_t output_length,
                       std::uint32_t* transferred, std::uint32_t wait_ms);
// Flushes the device's buffers before a write.
void usb_flush(Handle device);
void usb_close(Handle device);

// ---- Clock --------------------------------------------------------------

// Milliseconds since an arbitrary start, on a monotonic clock; wraps at 2^32.
std::uint32_t tick_ms();
void pause_ms(std::uint32_t ms);

}  // namespace quorlin::platform

#endif  // QUORLIN_PLATFORM_PLATFORM_H_
