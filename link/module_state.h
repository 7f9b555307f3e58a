// Every module-wide record of the library. What one exchange uses (the frame
// buffers and the per-exchange flags) is the calling thread's own, in
// ExchangeState; what the links share (the port table, the slots, the
// settings and the locks) is in the one ModuleState. The layers that keep
// state include this; nothing outside the library does, but the tests.
#ifndef QUORLIN_LINK_MODULE_STATE_H_
#define QUORLIN_LINK_MODULE_STATE_H_

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>  // std::lock_guard
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "frame/layout.h"
#include "frame/serial_number_guard.h"
#include "link/port_table.h"
#include "link/ticket_lock.h"
#include "platform/usb_driver.h"

namespace quorlin {

// Reply frames are received into this many bytes.
inline constexpr std::size_t kResponseFrameSize = 6000;
// What most commands clear of ResponseFrame before their exchange.
inline constexpr std::size_t kResponseClearSize = 5000;
// The largest single read of any receive routine.
inline constexpr std::size_t kReceiveScratchSize = 30000;
// The AT receive gathers into an area of its own of this many bytes.
inline constexpr std::size_t kOwnReceiveAreaSize = 8400;

// The application's frame trace: a callback and its context, or none.
// trace_on lets an exchange see with one load that there is none; the
// callback and its context change and are called under trace_lock.
struct FrameTraceHook {
  std::atomic<bool> trace_on{false};
  std::atomic<bool> raw{false};
  // A capture file is being written (link/frame_capture.h).
  std::atomic<bool> capture_on{false};
  TicketLock trace_lock;
  QuorlinFrameTrace callback = nullptr;
  void* context = nullptr;
};

// What one call's exchange works in. Each thread has its own, so calls on
// different links run side by side.
struct ExchangeState {
  // Every request is built in RequestFrame and every reply received into
  // ResponseFrame; ResponseLength counts the reply's bytes.
  std::uint8_t RequestFrame[frame::kMaxFrameSize]{};
  std::uint8_t ResponseFrame[kResponseFrameSize]{};
  std::int32_t ResponseLength = 0;
  // 1 only during an inventory exchange; stretches the receive time limit.
  std::int32_t InventoryWaitFlag = 0;
  // How much of ResponseFrame may hold anything but zeros, so that a clear
  // of all of it writes only that much.
  std::size_t response_dirty = 0;
  // The link whose lock this thread holds (0: none).
  int held_link = 0;
  // The end rule of the AT receive, set by the AT commands (1 status-only,
  // 2 status-0 frame; 0 recognises nothing).
  std::int32_t ATReceiveMode = 0;

  // What one read of a receive brings, before it is appended.
  std::uint8_t receive_scratch[kReceiveScratchSize]{};
  // What one ReadUsbData takes from the driver.
  std::uint8_t usb_read_area[platform::kUsbReadMax]{};
  // Where a routine that hands over only the reply it finds gathers: the AT
  // receive.
  std::uint8_t own_receive_area[kOwnReceiveAreaSize]{};
};

// Where a TCP index connects, and whether an open of it is under way.
struct TcpPeer {
  int index = 0;
  std::string host;
  std::uint16_t port = 0;
  bool opening = false;
};

struct ModuleState {
  PortTableType PortTable;
  // Each link's scan time in 100-ms units, from the last reader information
  // on that link.
  std::array<std::uint8_t, kLastIndex + 1> InventoryScanTime{};

  // The host and port number of each TCP index that is open or being
  // opened, under the table lock. A list: a site has a few links, and an
  // empty list costs nothing at load.
  std::vector<TcpPeer> tcp_peers;

  // The device path that each USB slot in use holds, so that a reader
  // already open is passed over and the next one gets a slot of its own.
  std::array<std::string, kUsbSlotCount + 1> usb_slot_path;
  // Where each COM number's device is (empty: the system's own), and the
  // folder of the USB driver's readers (empty: the platform's default).
  std::array<std::string, kLastSerialIndex + 1> com_device_path;
  std::string usb_driver_directory;

  // Opens, closes and the settings take the table lock, then the lock of
  // the link they work on; an exchange takes only its link's lock, which
  // serves the threads that wait for it in the order they came.
  TicketLock table_lock;
  std::array<TicketLock, kLastIndex + 1> link_lock;

  // Where every frame sent and every reply gathered is reported; none at load.
  FrameTraceHook frame_trace;

  // The guard bytes SetSeriaNo sends in front of a new serial number; a
  // setting, read and changed under the table lock.
  SerialNumberGuard serial_number_guard = kDefaultSerialNumberGuard;
};

extern ModuleState Module;

// Zeroes the first size bytes of ResponseFrame.
void clear_response_frame(ExchangeState& state, std::size_t size);
// Notes that ResponseFrame has been written up to end.
inline void mark_response_frame(ExchangeState& state, const std::uint8_t* written,
                                std::size_t end) {
  if (written == state.ResponseFrame && end > state.response_dirty) state.response_dirty = end;
}

// The calling thread's exchange state.
ExchangeState& exchange_state();

// Puts every shared record, and the calling thread's exchange state, back to
// their load-time state. No lock may be held.
void reset_module_state();

}  // namespace quorlin

#endif  // QUORLIN_LINK_MODULE_STATE_H_
