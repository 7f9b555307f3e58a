// libFuzzer target over the LLRP face: any byte string, split as a TCP
// stream into messages, each handled by a session over a reader that
// answers every call, with the clock moving so that ROSpecs run and
// report. Nothing may read past its bytes; every answer must be a whole
// message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tools/gateway/llrp/session.h"
#include "tools/gateway/llrp/view.h"

namespace {

using quorlin::llrp::AccessOutcome;

class AnsweringReader : public quorlin::llrp::ReaderAccess {
 public:
  quorlin::llrp::ReaderDescription describe() override {
    quorlin::llrp::ReaderDescription reader;
    reader.antennas = 4;
    for (int dbm = 0; dbm <= 30; ++dbm)
      reader.power_levels.push_back(static_cast<std::int16_t>(dbm * 100));
    reader.frequencies_khz = {920125, 920375};
    return reader;
  }
  bool inventory(const quorlin::llrp::InventoryRound&,
                 std::vector<quorlin::llrp::TagRead>& reads) override {
    reads = {{std::vector<std::uint8_t>(12, 0xE2), 1}, {{0x30, 0x00}, 2}};
    return true;
  }
  bool set_power(std::int16_t) override { return true; }
  AccessOutcome read(const std::vector<std::uint8_t>&, std::uint8_t, std::uint16_t,
                     std::uint16_t count, std::uint32_t,
                     std::vector<std::uint16_t>& words) override {
    words.assign(count, 0xABCD);
    return AccessOutcome::kOk;
  }
  AccessOutcome write(const std::vector<std::uint8_t>&, std::uint8_t, std::uint16_t,
                      const std::vector<std::uint16_t>&, std::uint32_t) override {
    return AccessOutcome::kOk;
  }
  AccessOutcome lock(const std::vector<std::uint8_t>&, const quorlin::llrp::LockPayload&,
                     std::uint32_t) override {
    return AccessOutcome::kTagError;
  }
  AccessOutcome kill(const std::vector<std::uint8_t>&, std::uint32_t) override {
    return AccessOutcome::kNoTag;
  }
};

void check_whole(const std::vector<quorlin::llrp::Message>& messages) {
  for (const auto& message : messages) {
    if (!quorlin::llrp::view_message(message)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AnsweringReader reader;
  quorlin::llrp::Session session(reader, {.allow_kill = true});
  quorlin::llrp::Now now{0, 1'700'000'000'000'000};
  check_whole(session.connect(now));
  quorlin::llrp::MessageSplitter splitter(1u << 16);
  splitter.feed(quorlin::llrp::Bytes(data, size));
  while (auto message = splitter.next()) {
    check_whole(session.receive(*message, now));
    for (int tick = 0; tick < 3; ++tick) {
      now.ms += 250;
      now.utc_us += 250'000;
      check_whole(session.tick(now));
    }
  }
  return 0;
}
