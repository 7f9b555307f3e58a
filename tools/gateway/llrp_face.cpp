/*
 * Lets an LLRP session drive a reader through the link that the gateway's worker holds. LlrpFace
 * stacks three objects: a ReaderAccess over the worker, a session over that, and a server over the
 * session. LibraryReader turns its operations into library calls made inside worker_.on_link,
 * which supplies the port and address, and reduces the library's result to a bool or an
 * AccessOutcome. Inventories also pass their tags to the worker's sink, so one round serves both
 * the LLRP caller and the gateway.
 */
#include "tools/gateway/llrp_face.h"

#include <algorithm>
#include <array>

#include "api/quorlin.h"
#include "tools/common/hex.h"
#include "tools/common/inventory_request.h"
#include "tools/common/reader_information.h"
#include "tools/gateway/log.h"
#include "tools/gateway/tag_reads.h"

namespace quorlin::gateway {
namespace {

constexpr int kStatusTagError = 0xFC;
// An inventory of the face rests the worker's own this long after it.
constexpr std::chrono::seconds kWorkerRest{1};
// At two bytes a word, 125 words fit and 126 are refused. The limit also keeps the word count
// within the single byte that the library calls take.
constexpr std::size_t kMaxReadBytes = 250;
// The reader's lock bytes: the area as LLRP's DataField numbers it, then the
// action, indexed here by LLRP's privilege (read/write, permalock,
// permaunlock, unlock).
constexpr std::array<unsigned char, 4> kLockActionOfPrivilege = {2, 3, 1, 0};

// Most significant byte first: 0x12345678 becomes 12 34 56 78.
std::array<unsigned char, 4> password_bytes(std::uint32_t password) {
  return {static_cast<unsigned char>(password >> 24), static_cast<unsigned char>(password >> 16),
          static_cast<unsigned char>(password >> 8), static_cast<unsigned char>(password)};
}

// A result not named here falls through to kNoTag, so a further link or parameter error has to be
// listed or it will be reported as an absent tag.
llrp::AccessOutcome outcome_of(int result) {
  if (result == ResultOk) return llrp::AccessOutcome::kOk;
  if (result == kStatusTagError) return llrp::AccessOutcome::kTagError;
  if (result == ResultCommError || result == ResultPortInvalid || result == ResultCrcError ||
      result == ResultCommandMismatch || result == ResultParameterError) {
    return llrp::AccessOutcome::kReaderError;
  }
  return llrp::AccessOutcome::kNoTag;  // the reader found no tag to answer
}

class LibraryReader : public llrp::ReaderAccess {
 public:
  LibraryReader(const ReaderConfig& config, ReaderWorker& worker)
      : config_(config), worker_(worker) {}

  // Fills in the name and power levels before using the link, so a reader that does not answer
  // still yields a description with those two set and the rest at their defaults.
  llrp::ReaderDescription describe() override {
    llrp::ReaderDescription reader;
    reader.reader_id.assign(config_.name.begin(), config_.name.end());
    // One level per whole dBm in hundredths, so the index equals the dBm: index 5 holds 500.
    // set_power divides by the same 100.
    for (int dbm = 0; dbm <= tools::kMaxPowerDbm; ++dbm) {
      reader.power_levels.push_back(static_cast<std::int16_t>(dbm * 100));
    }
    std::array<std::uint8_t, tools::kInformationSize> bytes{};
    const int result = worker_.on_link([&](int port, unsigned char* address) {
      // The first field takes two bytes and each later one a single byte. These offsets must stay
      // in step with the layout that decode_information expects.
      std::uint8_t* b = bytes.data();
      return GetReaderInformation(address, b, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8,
                                  b + 9, b + 10, b + 11, port);
    });
    if (result != ResultOk) return reader;
    const tools::ReaderInformation info = tools::decode_information(bytes);
    reader.firmware = std::to_string(info.version_major) + "." + std::to_string(info.version_minor);
    reader.model = static_cast<std::uint32_t>(info.reader_type);
    reader.frequencies_khz = info.frequencies_khz;
    reader.hopping = info.frequencies_khz.size() > 1;
    // The antenna byte has a bit per antenna the reader drives.
    for (int bit = 7; bit >= 0; --bit) {
      // The highest set bit decides, not the number of bits: 0x05 gives 3 antennas, so that the
      // number of the highest one is covered. With no bit set the default stays.
      if (info.antenna & (1 << bit)) {
        reader.antennas = static_cast<std::uint16_t>(bit + 1);
        break;
      }
    }
    return reader;
  }

  // Runs one round and appends its tags to reads. False means the round failed and reads is
  // untouched; a round that finds no tag still returns true.
  bool inventory(const llrp::InventoryRound& round, std::vector<llrp::TagRead>& reads) override {
    // The deadline is taken before the round starts, so the time the round itself takes counts
    // towards the rest.
    worker_.rest_until(std::chrono::steady_clock::now() + kWorkerRest);
    std::vector<unsigned char> records(tools::kRecordBufferSize);
    unsigned char mask_address[2] = {};
    std::vector<unsigned char> mask_data(32);
    unsigned char mask_bits = 0;
    unsigned char mask_bank = 0;
    if (round.mask) {
      mask_bank = round.mask->bank;
      mask_address[0] = static_cast<unsigned char>(round.mask->pointer >> 8);
      mask_address[1] = static_cast<unsigned char>(round.mask->pointer);
      // The library takes the bit count in one byte. Without the cap, a mask of 256 bits would be
      // sent as 0 bits.
      mask_bits =
          static_cast<unsigned char>(std::min<std::uint16_t>(round.mask->mask.bit_count, 255));
      // The buffer's 32 bytes hold 256 bits, enough for the capped count. A shorter mask leaves
      // the remaining bytes zero, and a longer one is cut at the buffer's end.
      std::copy_n(round.mask->mask.bits.begin(),
                  std::min(round.mask->mask.bits.size(), mask_data.size()), mask_data.begin());
    }
    unsigned char antenna = 0;
    int record_bytes = 0;
    int tag_count = 0;
    const int result = worker_.on_link([&](int port, unsigned char* address) {
      // Both the tag mask and the antenna mask have a switch argument beside them, which stays 0
      // when the round gives no mask. A round without a session is sent as session 0.
      return Inventory_G2(address, round.q, round.session.value_or(0), mask_bank, mask_address,
                          mask_bits, mask_data.data(), round.mask ? tools::kSwitchOn : 0, 0,
                          round.antenna_mask, round.antenna_mask != 0 ? tools::kSwitchOn : 0, 0, 0,
                          0, 0, records.data(), &antenna, &record_bytes, &tag_count, port);
    });
    // A finished inventory has its own result codes, so comparing with ResultOk would be wrong
    // here.
    if (result != tools::kInventoryDone && result != tools::kInventoryDoneAtLimit) return false;
    // record_bytes is signed: a negative value would become a huge size, so it is raised to 0
    // first and then held to the buffer's size.
    const std::size_t size =
        std::min(static_cast<std::size_t>(std::max(record_bytes, 0)), records.size());
    const Records split = split_records(records.data(), size, antenna);
    std::vector<TagRead> seen;
    // All tags of the round share this one time, in both lists.
    const TimePoint now = Clock::now();
    const auto now_us = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count());
    for (const SeenTag& tag : split.tags) {
      std::vector<std::uint8_t> epc;
      // A tag whose EPC text is not hex is left out of both lists.
      if (!tools::parse_hex(tag.epc, &epc)) continue;
      std::uint16_t antenna_id = 1;
      for (int bit = 0; bit < 8; ++bit) {
        // LLRP gets a single antenna number, taken from the lowest set bit: 0x06 gives 2, and no
        // bit at all gives 1. The sink below gets the whole bit mask instead.
        if (tag.antenna & (1 << bit)) {
          antenna_id = static_cast<std::uint16_t>(bit + 1);
          break;
        }
      }
      reads.push_back({epc, antenna_id, now_us});
      seen.push_back({config_.name, tag.epc, "", tag.antenna, now});
    }
    if (!seen.empty()) worker_.sink().reads(seen);
    return true;
  }

  bool set_power(std::int16_t centi_dbm) override {
    return worker_.on_link([&](int port, unsigned char* address) {
      // Fractions of a dBm are cut off: 2550 is sent as 25.
      return SetRfPower(address, static_cast<unsigned char>(centi_dbm / 100), port);
    }) == ResultOk;
  }

  llrp::AccessOutcome read(const std::vector<std::uint8_t>& epc, std::uint8_t bank,
                           std::uint16_t word, std::uint16_t count, std::uint32_t password,
                           std::vector<std::uint16_t>& words) override {
    // The library takes the EPC's length in 16-bit words, so an odd number of bytes cannot be
    // expressed. Refused requests never reach the link.
    if (epc.size() % 2 != 0 || count == 0 || count * 2u > kMaxReadBytes) {
      return llrp::AccessOutcome::kReaderError;
    }
    std::vector<unsigned char> data(kMaxReadBytes);
    auto secret = password_bytes(password);
    // The library works on a copy, which leaves the caller's EPC unchanged whatever happens to the
    // buffer.
    std::vector<std::uint8_t> name = epc;
    unsigned char word_address[2] = {static_cast<unsigned char>(word >> 8),
                                     static_cast<unsigned char>(word)};
    unsigned char mask_address[2] = {};
    unsigned char mask = 0;
    int tag_error = 0;
    const int result = worker_.on_link([&](int port, unsigned char* address) {
      return ExtReadData_G2(address, name.data(), static_cast<unsigned char>(epc.size() / 2), bank,
                            word_address, static_cast<unsigned char>(count), secret.data(), 0,
                            mask_address, 0, &mask, data.data(), &tag_error, port);
    });
    // words is replaced only on success; after a failure the caller's earlier contents remain. The
    // data arrives high byte first, so 0x30 0x00 becomes 0x3000.
    if (result == ResultOk) {
      words.clear();
      for (std::size_t i = 0; i < count; ++i) {
        words.push_back(static_cast<std::uint16_t>((data[2 * i] << 8) | data[2 * i + 1]));
      }
    }
    return outcome_of(result);
  }

  llrp::AccessOutcome write(const std::vector<std::uint8_t>& epc, std::uint8_t bank,
                            std::uint16_t word, const std::vector<std::uint16_t>& words,
                            std::uint32_t password) override {
    // The same limits as in read(), with an empty list refused in place of a zero count.
    if (epc.size() % 2 != 0 || words.empty() || words.size() * 2 > kMaxReadBytes) {
      return llrp::AccessOutcome::kReaderError;
    }
    std::vector<unsigned char> data;
    for (auto value : words) {
      data.push_back(static_cast<unsigned char>(value >> 8));
      data.push_back(static_cast<unsigned char>(value));
    }
    auto secret = password_bytes(password);
    std::vector<std::uint8_t> name = epc;
    unsigned char word_address[2] = {static_cast<unsigned char>(word >> 8),
                                     static_cast<unsigned char>(word)};
    unsigned char mask_address[2] = {};
    unsigned char mask = 0;
    int tag_error = 0;
    return outcome_of(worker_.on_link([&](int port, unsigned char* address) {
      // Here the number of data words comes before the EPC's length, whereas the read call takes
      // the EPC's length first. Both are single bytes, so swapping them would still compile.
      return ExtWriteData_G2(address, name.data(), static_cast<unsigned char>(words.size()),
                             static_cast<unsigned char>(epc.size() / 2), bank, word_address,
                             data.data(), secret.data(), 0, mask_address, 0, &mask, &tag_error,
                             port);
    }));
  }

  llrp::AccessOutcome lock(const std::vector<std::uint8_t>& epc, const llrp::LockPayload& payload,
                           std::uint32_t password) override {
    if (epc.size() % 2 != 0) return llrp::AccessOutcome::kReaderError;
    auto secret = password_bytes(password);
    std::vector<std::uint8_t> name = epc;
    unsigned char mask_address[2] = {};
    unsigned char mask = 0;
    int tag_error = 0;
    return outcome_of(worker_.on_link([&](int port, unsigned char* address) {
      // The mask keeps the index within the table's four entries, so at() cannot throw. Privilege
      // 0 sends action 2, 1 sends 3, 2 sends 1 and 3 sends 0.
      return Lock_G2(address, name.data(), static_cast<unsigned char>(epc.size() / 2),
                     payload.data_field, kLockActionOfPrivilege.at(payload.privilege & 3u),
                     secret.data(), 0, mask_address, 0, &mask, &tag_error, port);
    }));
  }

  // Does not consult allow_kill itself: the LlrpFace constructor hands that option to the session.
  llrp::AccessOutcome kill(const std::vector<std::uint8_t>& epc, std::uint32_t password) override {
    if (epc.size() % 2 != 0) return llrp::AccessOutcome::kReaderError;
    auto secret = password_bytes(password);
    std::vector<std::uint8_t> name = epc;
    unsigned char mask_address[2] = {};
    unsigned char mask = 0;
    int tag_error = 0;
    return outcome_of(worker_.on_link([&](int port, unsigned char* address) {
      return KillTag_G2(address, name.data(), static_cast<unsigned char>(epc.size() / 2),
                        secret.data(), 0, mask_address, 0, &mask, &tag_error, port);
    }));
  }

 private:
  // Neither object is owned, so the configuration and the worker must both outlive this reader.
  const ReaderConfig& config_;
  ReaderWorker& worker_;
};

}  // namespace

std::unique_ptr<llrp::ReaderAccess> library_reader(const ReaderConfig& reader,
                                                   ReaderWorker& worker) {
  return std::make_unique<LibraryReader>(reader, worker);
}

// LibraryReader keeps a reference to its configuration, so it gets the worker's and not the reader
// argument, from which only the address and port are read here. Each layer refers to the one
// before it, so the order of construction matters.
LlrpFace::LlrpFace(const ReaderConfig& reader, const GatewayConfig& gateway, ReaderWorker& worker)
    : reader_(library_reader(worker.config(), worker)) {
  session_ = std::make_unique<llrp::Session>(
      *reader_, llrp::SessionOptions{.allow_kill = gateway.allow_kill});
  llrp::ServerOptions options;
  options.address = reader.llrp.address;
  options.port = static_cast<std::uint16_t>(reader.llrp.port);
  server_ = std::make_unique<llrp::Server>(*session_, options);
}

LlrpFace::~LlrpFace() {
  // Stops the server while the session and reader still exist. After an explicit stop() this is a
  // second call, which Server::stop has to tolerate.
  stop();
}

bool LlrpFace::start(std::string* error) {
  // error is dereferenced without a test, so the caller must pass a valid string.
  return server_->start(*error);
}

void LlrpFace::stop() {
  server_->stop();
}

}  // namespace quorlin::gateway
