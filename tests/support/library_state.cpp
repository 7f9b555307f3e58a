/*
 * Builds protocol frames for tests and opens links on the fake platform. reply assembles a full
 * frame with its checksum, and request derives its own from that. The open functions return the
 * far side of the link, where a test attaches its peer; open_link and port_of choose by transport
 * and use the same fixed indexes, so a test can address the link it opened.
 */
#include "tests/support/library_state.h"

#include "api/quorlin.h"
#include "frame/crc16.h"

namespace quorlin::test {

std::vector<std::uint8_t> reply(std::uint8_t address, std::uint8_t command, std::uint8_t status,
                                std::vector<std::uint8_t> data) {
  std::vector<std::uint8_t> frame;
  frame.reserve(data.size() + 6);
  // Len counts the bytes after itself: address, command, status, data and two CRC bytes. Two data
  // bytes give Len 7 in a frame of 8.
  frame.push_back(static_cast<std::uint8_t>(5 + data.size()));
  frame.push_back(address);
  frame.push_back(command);
  frame.push_back(status);
  for (const std::uint8_t byte : data) frame.push_back(byte);
  // The CRC covers Len through the last data byte and is sent low byte first, so 0x1234 goes out
  // as 34 12.
  const std::uint16_t crc = crc16(frame.data(), frame.size());
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  return frame;
}

std::vector<std::uint8_t> request(std::uint8_t address, std::uint8_t command,
                                  std::vector<std::uint8_t> data) {
  std::vector<std::uint8_t> frame = reply(address, command, 0, std::move(data));
  // A request has no Status byte: drop it and recompute Len and CRC.
  frame.erase(frame.begin() + 3);
  // With two data bytes the frame is now 7 long, so Len becomes 6. The CRC below leaves out the
  // last two bytes, which still hold the old one.
  frame[0] = static_cast<std::uint8_t>(frame.size() - 1);
  const std::uint16_t crc = crc16(frame.data(), frame.size() - 2);
  frame[frame.size() - 2] = static_cast<std::uint8_t>(crc & 0xFF);
  frame[frame.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
  return frame;
}

const char* link_kind_name(LinkKind kind) {
  switch (kind) {
    case LinkKind::kSerial:
      return "serial";
    case LinkKind::kTcp:
      return "tcp";
    case LinkKind::kUsb:
      return "usb";
  }
  return "?";
}

int port_of(LinkKind kind) {
  switch (kind) {
    case LinkKind::kSerial:
      return kTestCom;
    case LinkKind::kTcp:
      return kTestTcpPort;
    case LinkKind::kUsb:
      break;
  }
  return kTestUsbIndex;
}

fake::Link& open_link(LinkKind kind) {
  switch (kind) {
    case LinkKind::kSerial:
      return open_serial(kTestCom);
    case LinkKind::kTcp:
      return open_tcp(kTestTcpPort);
    case LinkKind::kUsb:
      break;
  }
  return open_usb(kTestUsbIndex);
}

fake::Link& open_serial(int com) {
  fake::SerialDevice& device = fake::serial_device(com);
  // EXPECT_EQ records a failure and carries on, so the link is returned even then.
  EXPECT_EQ(OpenCom(com, 5), ResultOk);
  return device.link;
}

fake::Link& open_tcp(int port, const char* ip) {
  fake::TcpEndpoint& endpoint = fake::tcp_endpoint(ip, static_cast<std::uint16_t>(port));
  EXPECT_EQ(OpenNet(port, ip), ResultOk);
  return endpoint.link;
}

fake::Link& open_usb(int port_index, const char* path) {
  fake::UsbReader& reader = fake::add_usb_reader(path);
  const platform::Handle handle = platform::usb_open(path);
  EXPECT_NE(handle, platform::kInvalidHandle);
  // The handle is put straight into the port table, without a library call to open it.
  Module.PortTable.handle[static_cast<std::size_t>(port_index)] = handle;
  return reader.link;
}

}  // namespace quorlin::test
