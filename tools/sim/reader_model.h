// The simulated reader: request frames in, reply bytes with their timing
// out. One model drives the fake platform on virtual time and the
// quorlin-sim program on real time.
#ifndef QUORLIN_TOOLS_SIM_READER_MODEL_H_
#define QUORLIN_TOOLS_SIM_READER_MODEL_H_

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "tools/sim/autonomous.h"
#include "tools/sim/faults.h"
#include "tools/sim/reader_settings.h"
#include "tools/sim/tag_field.h"

namespace quorlin::sim {

// Bytes that leave the reader delay_ms after the previous chunk of the same
// answer (the first: after the request).
struct Chunk {
  std::uint32_t delay_ms;
  Bytes bytes;
};

// Frames sent by a reader with Status 0xFE: a command it does not know.
inline constexpr std::uint8_t kStatusUnknownCommand = 0xFE;
// Frames sent with Status 0xFB: a tag access that found no tag.
inline constexpr std::uint8_t kStatusNoTag = 0xFB;
// Frames sent with Status 0xFD: a request whose data do not parse.
inline constexpr std::uint8_t kStatusBadRequest = 0xFD;
// A request to this address reaches every reader.
inline constexpr std::uint8_t kBroadcastAddress = 0xFF;

struct ReaderConfig {
  std::uint8_t address = 0x00;
  // Reader-information data bytes; byte 7 is the scan time in 100 ms.
  std::array<std::uint8_t, 12> information = {0x03, 0x01, 0x0F, 0x02, 0x3E, 0x00,
                                              0x1E, 0x0A, 0x01, 0x00, 0x00, 0x00};
  std::uint32_t reply_delay_ms = 1;  // time the reader takes to answer
  std::uint32_t frame_gap_ms = 2;    // between the frames of one answer

  // How long AutoTable and AutoOffset keep the reader busy; tests shorten it.
  std::uint32_t calibration_ms = 3000;
};

// The Status and data of one reply frame.
struct Answer {
  std::uint8_t status = 0;
  Bytes data;
  std::uint32_t delay_ms = 0;  // time the reader works before this frame
};

// A request frame whose CRC was right.
struct Request {
  std::uint8_t address;
  std::uint8_t command;
  Bytes data;
};

class Replay;

class ReaderModel {
 public:
  // Frames for one request; none for no answer.
  using Handler = std::function<std::vector<Answer>(const Request&)>;

  explicit ReaderModel(ReaderConfig config = {}, TagField field = TagField::standard());
  ReaderModel(const ReaderModel&) = delete;
  ReaderModel& operator=(const ReaderModel&) = delete;

  // The answer to one whole request frame: nothing when its CRC is wrong or
  // it is addressed to another reader.
  std::vector<Chunk> answer(const Bytes& frame);

  void set_fault(std::uint8_t command, const Fault& fault) { faults_[command] = {fault, 0}; }
  // Answers from a capture first (tools/sim/replay.h); a request it does
  // not hold gets the ordinary answer and a warning line on stderr.
  void set_replay(Replay* replay) { replay_ = replay; }
  void clear_faults() { faults_.clear(); }
  void set_handler(std::uint8_t command, Handler handler) {
    handlers_[command] = std::move(handler);
  }

  ReaderConfig& config() { return config_; }
  TagField& field() { return field_; }
  // Requests answered so far, by command.
  int requests(std::uint8_t command) const;

  // A byte that, arriving alone with nothing pending, is a whole request
  // (no Len, Adr or CRC) for the handler of that code; none when empty.
  void set_lone_request(std::optional<std::uint8_t> byte) { lone_request_ = byte; }
  bool takes_lone_byte(std::uint8_t byte) const { return lone_request_ == byte; }

  // The reader's reset: every hook runs, in the order added. A reset asked
  // for from another thread or a signal handler runs before the next
  // request is answered.
  void on_reset(std::function<void()> hook) { reset_hooks_.push_back(std::move(hook)); }
  void reset();
  void request_reset() { reset_requested_ = true; }

  // The settings the reader keeps, and the handler a command has now (empty
  // when none), so that a family can share a code.
  ReaderSettings& settings() { return settings_; }
  const ReaderSettings& settings() const { return settings_; }
  const ReaderConfig& config() const { return config_; }
  Handler handler(std::uint8_t command) const;
  // What it sends by itself in its autonomous modes, and its record buffer.
  Autonomous& autonomous() { return autonomous_; }

 private:
  struct ActiveFault {
    Fault fault;
    std::uint32_t seen;
  };
  std::vector<Answer> dispatch(const Request& request);
  std::vector<Chunk> shape(const Request& request, const std::vector<Answer>& answers);
  const Fault* fault_for(std::uint8_t command);

  ReaderConfig config_;
  TagField field_;
  std::map<std::uint8_t, Handler> handlers_;
  std::map<std::uint8_t, ActiveFault> faults_;
  std::map<std::uint8_t, int> counts_;
  std::optional<std::uint8_t> lone_request_;
  Replay* replay_ = nullptr;
  std::vector<std::function<void()>> reset_hooks_;
  std::atomic<bool> reset_requested_{false};
  // Declared before autonomous_, which keeps a reference to them.
  ReaderSettings settings_;
  Autonomous autonomous_{config_.address, field_, settings_};
};

// Len, Adr, reCmd, Status, data, CRC.
Bytes reply_frame(std::uint8_t address, std::uint8_t command, std::uint8_t status,
                  const Bytes& data);

// Reassembles request frames from a byte stream. A partial frame left
// waiting longer than kStaleMs is dropped, so the stream resynchronises.
class RequestParser {
 public:
  static constexpr std::uint64_t kStaleMs = 200;
  // Whole frames completed by these bytes, received at now_ms. A byte that
  // the model takes as a lone request, arriving alone with nothing pending,
  // is a frame of its own.
  std::vector<Bytes> feed(const std::uint8_t* data, std::size_t length, std::uint64_t now_ms,
                          const ReaderModel* model = nullptr);

 private:
  Bytes pending_;
  std::uint64_t last_ms_ = 0;
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_READER_MODEL_H_
