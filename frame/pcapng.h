// The pcapng capture format, as far as a capture of reader frames needs it:
// the section header, one interface per link, one enhanced packet per frame
// with its direction and an optional comment, and the interface statistics
// that end a capture. Pure: blocks are built into byte vectors and read as
// views over bytes, every length checked against what is there.
#ifndef QUORLIN_FRAME_PCAPNG_H_
#define QUORLIN_FRAME_PCAPNG_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin::pcapng {

using Bytes = std::span<const std::uint8_t>;

inline constexpr std::uint32_t kSectionHeader = 0x0A0D0D0A;
inline constexpr std::uint32_t kInterfaceDescription = 0x00000001;
inline constexpr std::uint32_t kInterfaceStatistics = 0x00000005;
inline constexpr std::uint32_t kEnhancedPacket = 0x00000006;
inline constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4D;
inline constexpr std::uint16_t kMajorVersion = 1;
inline constexpr std::uint16_t kMinorVersion = 0;
// The first user link type: Wireshark maps it to a dissector by preference.
inline constexpr std::uint16_t kLinkTypeUser0 = 147;

// Option codes.
inline constexpr std::uint16_t kOptEnd = 0;
inline constexpr std::uint16_t kOptComment = 1;
inline constexpr std::uint16_t kShbUserAppl = 4;
inline constexpr std::uint16_t kIfName = 2;
inline constexpr std::uint16_t kIfDescription = 3;
inline constexpr std::uint16_t kIfTsResol = 9;
inline constexpr std::uint16_t kEpbFlags = 2;
inline constexpr std::uint16_t kIsbEndTime = 3;
inline constexpr std::uint16_t kIsbOsDrop = 7;

// Timestamps in microseconds.
inline constexpr std::uint8_t kMicroseconds = 6;
// epb_flags bits 0-1: the direction.
inline constexpr std::uint32_t kInbound = 1;
inline constexpr std::uint32_t kOutbound = 2;
inline constexpr std::uint32_t kDirectionMask = 3;

// Every block: type, total length, body, total length again.
inline constexpr std::size_t kBlockOverhead = 12;
inline constexpr std::size_t kSectionBodySize = 16;
inline constexpr std::size_t kInterfaceBodySize = 8;
inline constexpr std::size_t kPacketBodySize = 20;
inline constexpr std::size_t kStatisticsBodySize = 12;
// No block of ours, and none that a reader takes, is longer.
inline constexpr std::uint32_t kMaxBlockSize = 1u << 20;

constexpr std::size_t padded(std::size_t n) {
  return (n + 3) & ~std::size_t{3};
}

// ---- Building -----------------------------------------------------------

// Appends one block to out: its type, its body and options, its lengths.
class BlockBuilder {
 public:
  BlockBuilder(std::vector<std::uint8_t>& out, std::uint32_t type)
      : bytes_(out), start_(out.size()) {
    u32(type);
    u32(0);  // the total length, set by finish
  }
  BlockBuilder& u16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  BlockBuilder& u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    return u16(static_cast<std::uint16_t>(v >> 16));
  }
  BlockBuilder& u64(std::uint64_t v) {
    u32(static_cast<std::uint32_t>(v));
    return u32(static_cast<std::uint32_t>(v >> 32));
  }
  BlockBuilder& raw(Bytes data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    bytes_.resize(start_ + padded(bytes_.size() - start_), 0);
    return *this;
  }
  BlockBuilder& option(std::uint16_t code, Bytes value) {
    u16(code).u16(static_cast<std::uint16_t>(value.size()));
    return raw(value);
  }
  BlockBuilder& option(std::uint16_t code, std::string_view text) {
    return option(code, Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  BlockBuilder& option_u32(std::uint16_t code, std::uint32_t v) { return u16(code).u16(4).u32(v); }
  BlockBuilder& option_u64(std::uint16_t code, std::uint64_t v) { return u16(code).u16(8).u64(v); }
  // Ends the options and the block.
  void finish(bool with_options) {
    if (with_options) u16(kOptEnd).u16(0);
    const auto total = static_cast<std::uint32_t>(bytes_.size() - start_ + 4);
    u32(total);
    for (std::size_t i = 0; i < 4; ++i) {
      bytes_[start_ + 4 + i] = static_cast<std::uint8_t>(total >> (8 * i));
    }
  }

 private:
  std::vector<std::uint8_t>& bytes_;
  std::size_t start_;
};

inline std::vector<std::uint8_t> section_header(std::string_view application) {
  std::vector<std::uint8_t> out;
  BlockBuilder b(out, kSectionHeader);
  b.u32(kByteOrderMagic).u16(kMajorVersion).u16(kMinorVersion).u64(UINT64_MAX);
  b.option(kShbUserAppl, application);
  b.finish(true);
  return out;
}

// name as Wireshark shows it ("COM3", "tcp:127.0.0.1:6000"), description
// for the rest ("57600 baud").
inline std::vector<std::uint8_t> interface_description(std::string_view name,
                                                       std::string_view description) {
  std::vector<std::uint8_t> out;
  BlockBuilder b(out, kInterfaceDescription);
  b.u16(kLinkTypeUser0).u16(0).u32(0);
  b.option(kIfName, name);
  if (!description.empty()) b.option(kIfDescription, description);
  const std::uint8_t resolution[] = {kMicroseconds};
  b.option(kIfTsResol, Bytes(resolution, 1));
  b.finish(true);
  return out;
}

// Appends a packet to out, where the capture queues it.
inline void append_enhanced_packet(std::vector<std::uint8_t>& out, std::uint32_t interface,
                                   std::uint64_t time_us, Bytes frame, bool outbound,
                                   std::string_view comment) {
  BlockBuilder b(out, kEnhancedPacket);
  b.u32(interface).u32(static_cast<std::uint32_t>(time_us >> 32));
  b.u32(static_cast<std::uint32_t>(time_us));
  b.u32(static_cast<std::uint32_t>(frame.size())).u32(static_cast<std::uint32_t>(frame.size()));
  b.raw(frame);
  b.option_u32(kEpbFlags, outbound ? kOutbound : kInbound);
  if (!comment.empty()) b.option(kOptComment, comment);
  b.finish(true);
}

inline std::vector<std::uint8_t> enhanced_packet(std::uint32_t interface, std::uint64_t time_us,
                                                 Bytes frame, bool outbound,
                                                 std::string_view comment) {
  std::vector<std::uint8_t> out;
  append_enhanced_packet(out, interface, time_us, frame, outbound, comment);
  return out;
}

// The bytes a packet of this frame and comment takes.
constexpr std::size_t enhanced_packet_size(std::size_t frame, std::size_t comment) {
  return kBlockOverhead + kPacketBodySize + padded(frame) + 8 +
         (comment == 0 ? 0 : 4 + padded(comment)) + 4;
}

// The last block: when the capture ended and how many frames it lost.
inline std::vector<std::uint8_t> interface_statistics(std::uint32_t interface,
                                                      std::uint64_t time_us,
                                                      std::uint64_t dropped) {
  std::vector<std::uint8_t> out;
  BlockBuilder b(out, kInterfaceStatistics);
  b.u32(interface).u32(static_cast<std::uint32_t>(time_us >> 32));
  b.u32(static_cast<std::uint32_t>(time_us));
  b.option_u64(kIsbOsDrop, dropped);
  const std::string note = std::to_string(dropped) + " frames not written";
  b.option(kOptComment, note);
  b.finish(true);
  return out;
}

// ---- Reading ------------------------------------------------------------

inline std::uint16_t le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(le16(p)) | (static_cast<std::uint32_t>(le16(p + 2)) << 16);
}
inline std::uint64_t le64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(le32(p)) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

// One option of a block: its code and its value, within the block.
struct Option {
  std::uint16_t code;
  Bytes value;
};

// The options behind a block's fixed body, each one checked to lie within
// it; an option that would run past the block ends them.
inline std::vector<Option> options_of(Bytes options) {
  std::vector<Option> out;
  std::size_t at = 0;
  while (options.size() - at >= 4) {
    const std::uint16_t code = le16(options.data() + at);
    const std::uint16_t length = le16(options.data() + at + 2);
    if (code == kOptEnd) break;
    if (padded(length) > options.size() - at - 4) break;
    out.push_back({code, options.subspan(at + 4, length)});
    at += 4 + padded(length);
  }
  return out;
}

inline std::string text_option(const std::vector<Option>& options, std::uint16_t code) {
  for (const Option& o : options) {
    if (o.code == code) return std::string(o.value.begin(), o.value.end());
  }
  return {};
}

struct Interface {
  std::uint16_t link_type;
  std::string name;
  std::string description;
};

struct Packet {
  std::uint32_t interface;  // its index in Capture::interfaces
  std::uint64_t time_us;
  Bytes frame;
  bool outbound;
  std::string comment;
};

struct Statistics {
  std::uint64_t dropped = 0;
  bool present = false;
};

// A whole capture read: its interfaces and packets, what ended it, and why
// it was read no further (empty when every byte was whole blocks).
struct Capture {
  std::vector<Interface> interfaces;
  std::vector<Packet> packets;
  Statistics statistics;
  std::string error;
};

// Reads a capture written little-endian with microsecond timestamps, up to
// its last whole block: a cut-off tail is reported in error, with what came
// before it kept. A file that is not such a capture (wrong magic, another
// byte order, a block length that is not a multiple of 4, shorter than a
// block, longer than kMaxBlockSize or than the file) is refused at the
// first bad block. The packets' frames are views into bytes.
inline Capture read_capture(Bytes bytes) {
  Capture capture;
  std::size_t at = 0;
  bool first = true;
  // A section numbers its interfaces from 0; they follow those of the
  // sections before it (captures written end to end) in interfaces.
  std::size_t section_interfaces = 0;
  while (at < bytes.size()) {
    const std::size_t left = bytes.size() - at;
    if (left < kBlockOverhead) {
      capture.error = "the capture ends inside a block header at byte " + std::to_string(at);
      break;
    }
    const std::uint8_t* p = bytes.data() + at;
    const std::uint32_t type = le32(p);
    const std::uint32_t total = le32(p + 4);
    if (first && type != kSectionHeader) {
      capture.error = "not a pcapng capture: no section header";
      break;
    }
    if (total < kBlockOverhead || total % 4 != 0 || total > kMaxBlockSize) {
      capture.error =
          "block at byte " + std::to_string(at) + " has a bad length " + std::to_string(total);
      break;
    }
    if (total > left) {
      capture.error = "the capture ends inside the block at byte " + std::to_string(at);
      break;
    }
    if (le32(p + total - 4) != total) {
      capture.error = "block at byte " + std::to_string(at) + " has unequal lengths";
      break;
    }
    const Bytes body(p + 8, total - kBlockOverhead);
    if (type == kSectionHeader) {
      if (body.size() < kSectionBodySize || le32(body.data()) != kByteOrderMagic) {
        capture.error = "not a little-endian pcapng section at byte " + std::to_string(at);
        break;
      }
      if (le16(body.data() + 4) != kMajorVersion) {
        capture.error = "pcapng version " + std::to_string(le16(body.data() + 4)) + " not read";
        break;
      }
      section_interfaces = capture.interfaces.size();
    } else if (type == kInterfaceDescription) {
      if (body.size() < kInterfaceBodySize) {
        capture.error = "short interface block at byte " + std::to_string(at);
        break;
      }
      const auto options = options_of(body.subspan(kInterfaceBodySize));
      capture.interfaces.push_back(
          {le16(body.data()), text_option(options, kIfName), text_option(options, kIfDescription)});
    } else if (type == kEnhancedPacket) {
      if (body.size() < kPacketBodySize) {
        capture.error = "short packet block at byte " + std::to_string(at);
        break;
      }
      const std::uint32_t captured = le32(body.data() + 12);
      if (padded(captured) > body.size() - kPacketBodySize) {
        capture.error = "packet at byte " + std::to_string(at) + " claims more than it holds";
        break;
      }
      const std::uint32_t number = le32(body.data());
      if (number >= capture.interfaces.size() - section_interfaces) {
        capture.error = "packet at byte " + std::to_string(at) + " names no interface";
        break;
      }
      const auto options = options_of(body.subspan(kPacketBodySize + padded(captured)));
      std::uint32_t flags = 0;
      for (const Option& o : options) {
        if (o.code == kEpbFlags && o.value.size() == 4) flags = le32(o.value.data());
      }
      capture.packets.push_back(
          {static_cast<std::uint32_t>(section_interfaces + number),
           (static_cast<std::uint64_t>(le32(body.data() + 4)) << 32) | le32(body.data() + 8),
           body.subspan(kPacketBodySize, captured), (flags & kDirectionMask) == kOutbound,
           text_option(options, kOptComment)});
    } else if (type == kInterfaceStatistics && body.size() >= kStatisticsBodySize) {
      for (const Option& o : options_of(body.subspan(kStatisticsBodySize))) {
        if (o.code == kIsbOsDrop && o.value.size() == 8) {
          capture.statistics.dropped += le64(o.value.data());
        }
      }
      capture.statistics.present = true;
    }
    // Other blocks are skipped whole.
    first = false;
    at += total;
  }
  return capture;
}

}  // namespace quorlin::pcapng

#endif  // QUORLIN_FRAME_PCAPNG_H_
