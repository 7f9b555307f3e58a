// The one seam between the frame logic and the operating system.
//
// The frame logic (building, CRC, gathering replies, time rules, reply
// checks) reaches serial ports, sockets, the USB driver and the clock only
// through these functions. The build links exactly one implementation:
// posix/, win32/, or fake/ for tests. OS errors are mapped to the plain
// results declared here; nothing above this seam sees an OS type.
#ifndef QUORLIN_PLATFORM_PLATFORM_H_
#define QUORLIN_PLATFORM_PLATFORM_H_

#include <cstddef>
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

// Opens COM com_number for exclusive, synchronous reading and writing: the
// device at device_path, or when that is empty the system's own device of
// that COM number. kInvalidHandle when the device cannot be opened.
[[nodiscard]] Handle serial_open(int com_number, const std::string& device_path);
// Applies the baud rate (0 keeps the current one), 8 data bits, no parity and
// one stop bit, keeping everything else as the driver had it.
[[nodiscard]] bool serial_set_line(Handle port, std::uint32_t baud);
[[nodiscard]] bool serial_set_timeouts(Handle port, const SerialTimeouts& timeouts);
// Sets the received-character event mask and the driver queue sizes.
void serial_setup(Handle port, std::uint32_t input_queue, std::uint32_t output_queue);
void serial_purge(Handle port, unsigned actions);
// One synchronous write; *written receives the count actually written.
[[nodiscard]] bool serial_write(Handle port, const std::uint8_t* data, std::uint32_t length,
                                std::uint32_t* written);
// One synchronous read of at most max bytes within the port's time-outs.
[[nodiscard]] bool serial_read(Handle port, std::uint8_t* data, std::uint32_t max,
                               std::uint32_t* got);
// The number of bytes waiting in the input queue; also clears error state.
[[nodiscard]] bool serial_bytes_waiting(Handle port, std::uint32_t* count);
[[nodiscard]] bool serial_close(Handle port);

// ---- TCP ----------------------------------------------------------------

enum class Wait { kReady, kTimedOut, kFailed };

// Takes and gives back one reference on the socket library.
void net_startup();
void net_cleanup();
// A new IPv4 stream socket, or kInvalidSocket.
[[nodiscard]] Socket tcp_socket();
// Makes the socket non-blocking and starts connecting to ip (dotted decimal,
// never resolved) on port. False only when the socket cannot take part.
[[nodiscard]] bool tcp_connect_start(Socket socket, const char* ip, std::uint16_t port);
// Waits up to timeout_ms for the connection to be made.
[[nodiscard]] bool tcp_wait_connected(Socket socket, std::uint32_t timeout_ms);
[[nodiscard]] Wait tcp_wait_writable(Socket socket, std::uint32_t timeout_ms);
[[nodiscard]] Wait tcp_wait_readable(Socket socket, std::uint32_t timeout_ms);
// Bytes sent (> 0), or 0 or less on failure. Never raises a signal.
[[nodiscard]] int tcp_send(Socket socket, const std::uint8_t* data, std::uint32_t length);
// Bytes received (> 0), 0 when the peer has closed, less than 0 on failure.
[[nodiscard]] int tcp_recv(Socket socket, std::uint8_t* data, std::uint32_t max);
// Makes the socket blocking, shuts down its sending side and closes it.
void tcp_close(Socket socket);

// ---- USB reader driver --------------------------------------------------

// Outcome of one request to the reader's USB driver.
enum class UsbOutcome {
  kDone,        // completed
  kTimedOut,    // no completion within the wait
  kWaitFailed,  // the wait itself failed
  kRefused,     // the driver refused the request
  kNoRecord,    // every request record is held by a request that never completed
};

// Device paths of the present reader interfaces, at most max of them, in
// enumeration order. False when the interface class cannot be enumerated.
// Where the driver publishes its readers in a folder, it is driver_directory,
// or when that is empty the platform's default folder.
[[nodiscard]] bool usb_list_readers(std::vector<std::string>& paths, int max,
                                    const std::string& driver_directory);
// Opens a device path for overlapped reading and writing; kInvalidHandle on failure.
[[nodiscard]] Handle usb_open(const std::string& path);
// One control request, waiting at most wait_ms for it to complete.
// *transferred receives the output byte count.
[[nodiscard]] UsbOutcome usb_control(Handle device, std::uint32_t code, const void* input,
                                     std::uint32_t input_length, void* output,
                                     std::uint32_t output_length, std::uint32_t* transferred,
                                     std::uint32_t wait_ms);
// Flushes the device's buffers before a write.
void usb_flush(Handle device);
void usb_close(Handle device);

// ---- Naming limits -------------------------------------------------------

// Longest device path that serial_open takes, and longest driver folder that
// usb_list_readers takes. Only platforms whose devices are named by path
// (POSIX, and the fake) define them.
[[nodiscard]] std::size_t device_path_limit();
[[nodiscard]] std::size_t usb_driver_directory_limit();

// ---- Capture files --------------------------------------------------------

// A file open for writing; kInvalidFile when not open.
using File = std::intptr_t;
inline constexpr File kInvalidFile = -1;

// Creates a new file at path for writing, readable and writable by its
// owner only; whatever was at path (a file, a link) is removed first, never
// written through. kInvalidFile when it cannot.
[[nodiscard]] File file_create_private(const std::string& path);
// Writes all count bytes; false when the file took fewer.
[[nodiscard]] bool file_write(File file, const std::uint8_t* bytes, std::size_t count);
void file_close(File file);

// ---- Why an open failed ---------------------------------------------------

// The OS error of the calling thread's last failed open step: serial_open,
// tcp_socket, tcp_connect_start, tcp_wait_connected and usb_open set it when
// they fail (a connection not made in time: the OS's "timed out"; an address
// that is not dotted decimal: its "invalid argument"), usb_list_readers to
// the OS's "no such device" whenever it lists, for an open that finds no
// reader to take. Read it right after the step; it is never cleared.
[[nodiscard]] int last_open_error();
// The OS's text for an error number of last_open_error, NUL-terminated in
// at most size bytes (size > 0).
void system_error_text(int number, char* out, std::size_t size);

// ---- Clock --------------------------------------------------------------

// Microseconds since 1970-01-01 UTC on the wall clock, for capture
// timestamps.
[[nodiscard]] std::uint64_t wall_clock_us();

// Milliseconds since an arbitrary start, on a monotonic clock; wraps at 2^32.
[[nodiscard]] std::uint32_t tick_ms();
void pause_ms(std::uint32_t ms);

}  // namespace quorlin::platform

#endif  // QUORLIN_PLATFORM_PLATFORM_H_
