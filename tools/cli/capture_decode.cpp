/*
 * Turns a pcapng capture into one output line per packet, as text or as JSON. run_decode loads the
 * whole file, has it parsed into packets and hands each packet's bytes and direction to
 * decode_packet, which splits them into frames and returns a summary with the fields. Nothing is
 * kept from one packet to the next, so a reply is named from its own bytes and not matched with
 * the request before it. Trouble with the capture itself goes to stderr after the packets, which
 * keeps stdout for decoded lines.
 */
#include "tools/cli/capture_decode.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "frame/crc16.h"
#include "frame/layout.h"
#include "frame/pcapng.h"
#include "tools/cli/frame_fields.h"
#include "tools/cli/frame_names.h"
#include "tools/cli/output.h"
#include "tools/common/hex.h"
#include "tools/common/utc_time.h"

namespace quorlin::cli {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Treated as active only in inbound bytes: such a frame loses the word "reply" in its summary and
// skips reply_fields, but its status is still read.
constexpr std::uint8_t kActiveCommand = 0xEE;
// This minimum also keeps the loop in decode_packet moving: a frame size of 0 would leave the
// position where it is forever.
constexpr std::size_t kShortestFrame = 5;
// One byte more than the shortest frame, for the status. A 5-byte reply is accepted but gets no
// "status" field.
constexpr std::size_t kShortestReply = 6;

std::string hex_of(Bytes bytes) {
  return tools::to_hex(bytes.data(), bytes.size(), "");
}

std::string code_text(std::uint8_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

}  // namespace

// Walks the bytes from frame to frame, each frame's first byte giving its size. An empty packet
// returns early with a summary and an empty frames array.
DecodedPacket decode_packet(Bytes bytes, bool request) {
  DecodedPacket packet;
  if (bytes.empty()) {
    packet.summary = "nothing received";
    return packet;
  }
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t left = bytes.size() - at;
    const std::size_t size = frame::frame_size(bytes[at]);
    // With 7 bytes left and a size of 9, the remaining 7 become one "incomplete" entry and the
    // walk ends, since the start of a next frame can't be known. Frames decoded before it stay in
    // the result.
    if (size > left || size < kShortestFrame) {
      names.push_back("incomplete frame");
      packet.frames.push_back({{"incomplete", hex_of(bytes.subspan(at))}});
      break;
    }
    const Bytes frame = bytes.subspan(at, size);
    const std::uint8_t command = frame[frame::kCmd];
    const bool active = !request && command == kActiveCommand;
    const char* name = name_of(command_names(), command);
    std::string text = name != nullptr ? name : "Command " + code_text(command);
    nlohmann::json fields = {{"len", frame[frame::kLen]},
                             {"address", frame[frame::kAdr]},
                             {"command", command},
                             {"name", text}};
    std::size_t data_from = frame::kRequestData;
    if (request) {
      text += " request";
    } else if (size < kShortestReply) {
      text += " reply";
    } else {
      const std::uint8_t status = frame[frame::kStatus];
      const char* status_name = name_of(status_names(), status);
      text += std::string(active ? "" : " reply") + ", " +
              (status_name != nullptr ? status_name : "status " + code_text(status));
      fields["status"] = status;
      data_from = frame::kReplyData;
    }
    // The data lies between the header and the trailing CRC. Its start differs by direction
    // because a reply has a status byte ahead of its data.
    const Bytes data = frame.subspan(data_from, size - frame::kCrcSize - data_from);
    fields["data"] = hex_of(data);
    if (request) {
      request_fields(command, data, fields);
    } else if (size >= kShortestReply && !active) {
      reply_fields(command, frame[frame::kStatus], data, fields);
    }
    // Running the CRC over the frame with its stored CRC included leaves 0 when they agree. A
    // mismatch only marks the frame; its fields are still listed and the walk goes on.
    const bool crc_ok = crc16(frame.data(), frame.size()) == 0;
    fields["crc_ok"] = crc_ok;
    if (!crc_ok) text += " [bad CRC]";
    names.push_back(text);
    packet.frames.push_back(fields);
    at += size;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    packet.summary += (i == 0 ? "" : "; ") + names[i];
  }
  // Two frames A and B read "2 frames: A; B", while a single one has no count. An incomplete tail
  // is counted too.
  if (names.size() > 1)
    packet.summary = std::to_string(names.size()) + " frames: " + packet.summary;
  return packet;
}

int run_decode(const std::string& path, bool json) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "quorlin: decode: cannot read %s\n", path.c_str());
    return kExitUsage;
  }
  // The extra parentheses around the first argument are needed: without them this would declare a
  // function instead of a vector.
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  const pcapng::Capture capture = pcapng::read_capture(file);
  // Text output shows seconds since this first packet; JSON keeps the absolute time.
  const std::uint64_t start = capture.packets.empty() ? 0 : capture.packets.front().time_us;
  for (std::size_t i = 0; i < capture.packets.size(); ++i) {
    const pcapng::Packet& p = capture.packets[i];
    const DecodedPacket decoded = decode_packet(p.frame, p.outbound);
    const std::string& link = capture.interfaces[p.interface].name;
    if (json) {
      // The packet's time as every time the tool prints, beside its count.
      const std::chrono::system_clock::time_point when{std::chrono::microseconds(p.time_us)};
      nlohmann::json line = {{"number", i + 1},         {"time", tools::utc_text(when)},
                             {"time_us", p.time_us},    {"link", link},
                             {"sent", p.outbound},      {"summary", decoded.summary},
                             {"frames", decoded.frames}};
      if (!p.comment.empty()) line["comment"] = p.comment;
      std::printf("%s\n", line.dump().c_str());
    } else {
      std::printf("%5zu %12.6f %s %s %s%s%s\n", i + 1, static_cast<double>(p.time_us - start) / 1e6,
                  link.c_str(), p.outbound ? ">" : "<", decoded.summary.c_str(),
                  p.comment.empty() ? "" : " # ", p.comment.c_str());
    }
  }
  // Dropped frames are a notice only and leave the exit code alone.
  if (capture.statistics.dropped != 0) {
    std::fprintf(stderr, "quorlin: decode: %llu frames were not written to the capture\n",
                 static_cast<unsigned long long>(capture.statistics.dropped));
  }
  // Checked last, so that the packets the parser did return are printed before the command fails.
  if (!capture.error.empty()) {
    std::fprintf(stderr, "quorlin: decode: %s: %s\n", path.c_str(), capture.error.c_str());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace quorlin::cli
