// quorlin listen: ReadActiveModeData in a loop, the stream reframed by Len
// and CRC, one line per frame.
#include "tools/cli/listen_command.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/interrupt.h"
#include "tools/cli/port_index.h"
#include "tools/common/active_frame.h"
#include "tools/common/frame_stream.h"
#include "tools/common/hex.h"
#include "tools/common/utc_time.h"

namespace quorlin::cli {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// The most one ReadActiveModeData hands over (TCP; serial takes 1000).
constexpr std::size_t kListenBufferSize = 8000;
// On a serial link with nothing waiting, the next look comes this much later.
constexpr auto kSerialIdle = std::chrono::milliseconds(1);
// TCP gives ResultNoData when the peer has closed; so many in a row end it.
constexpr int kClosedAfterNoData = 3;
// At 250 ms the status line is redrawn at most about four times a second, however fast frames
// arrive.
constexpr auto kWatchEvery = std::chrono::milliseconds(250);
constexpr int kWorkModeTries = 3;

// Turns the raw chunks of a listen into frames, totals and output. take cuts a chunk into frames
// and handle counts and prints them; show_live and summary work from the totals alone. The options
// are held by reference, so they have to outlive the Listener.
class Listener {
 public:
  // The live line needs a terminal. With --watch and the output piped to a file, live_ stays false
  // and the frames are printed line by line as usual.
  Listener(const ListenOptions& options, std::FILE* out)
      : options_(options), out_(out), live_(options.watch && isatty(fileno(out)) != 0) {}

  void take(const std::uint8_t* data, std::size_t length) {
    // A chunk may complete no frame or several. The framer is a member, so its state carries over
    // from one read to the next.
    for (const Bytes& frame : framer_.feed(data, length)) handle(frame);
    // Assigned, not added: the framer's count already covers the whole listen.
    totals_.skipped_bytes = static_cast<long>(framer_.skipped());
  }
  // Tested between reads, so the total may pass the count. With a count of 10 and 9 frames so far,
  // a chunk of 3 frames is still handled whole and ends the listen at 12.
  bool enough() const { return options_.count != 0 && totals_.frames >= options_.count; }
  void show_live(bool force);
  void summary();
  const ListenTotals& totals() const { return totals_; }

 private:
  void handle(const Bytes& frame);

  const ListenOptions& options_;
  std::FILE* out_;
  bool live_;
  tools::FrameStream framer_;
  // Grows by one entry for each different tag and is not emptied during a listen.
  std::set<Bytes> tags_;
  // Empty until a frame decodes, so the first sequence number seen is not measured against
  // anything and adds no loss.
  std::optional<std::uint16_t> last_sequence_;
  ListenTotals totals_;
  Clock::time_point last_shown_ = Clock::now();
  long frames_at_last_shown_ = 0;
};

void Listener::handle(const Bytes& frame) {
  ++totals_.frames;
  const auto active = tools::decode_active_frame(frame);
  // A frame that does not decode is told apart by its bytes without the first one and the last
  // two, so it must hold at least three. For a 10-byte frame the key is the bytes at index 1 to 7.
  tags_.insert(active ? active->epc : Bytes(frame.begin() + 1, frame.end() - 2));
  totals_.unique_tags = static_cast<long>(tags_.size());
  if (active) {
    if (last_sequence_)
      totals_.lost += static_cast<long>(tools::frames_lost(*last_sequence_, active->sequence));
    last_sequence_ = active->sequence;
  }
  // The totals above are kept in live mode too; just the line per frame is left out, as it would
  // break up the status line.
  if (live_) return;
  if (options_.json) {
    nlohmann::json line{{"time", tools::utc_now_text()}};
    if (active) {
      line["seq"] = active->sequence;
      line["antenna"] = active->antenna;
      line["epc"] = json_hex(active->epc.data(), active->epc.size());
    } else {
      // Readers of the JSON can tell the two kinds of line by their keys: an undecoded frame has
      // "frame" and no seq, antenna or epc.
      line["frame"] = json_hex(frame.data(), frame.size());
    }
    std::fprintf(out_, "%s\n", line.dump().c_str());
  } else if (active) {
    std::fprintf(out_, "%s  seq %5u  ant %u  EPC %s\n", tools::utc_now_text().c_str(),
                 active->sequence, active->antenna, tools::to_hex(active->epc, "").c_str());
  } else {
    std::fprintf(out_, "%s  frame %s\n", tools::utc_now_text().c_str(),
                 tools::to_hex(frame).c_str());
  }
  // A script reading the lines gets each as it comes.
  std::fflush(out_);
}

void Listener::show_live(bool force) {
  if (!live_) return;
  const auto now = Clock::now();
  const std::chrono::duration<double> since = now - last_shown_;
  if (!force && since < kWatchEvery) return;
  // The rate covers the time since the last redraw, not the whole listen: 50 new frames in 0.25 s
  // show as 200.0. The test avoids a division by zero when a forced redraw follows at once.
  const double rate =
      since.count() > 0
          ? static_cast<double>(totals_.frames - frames_at_last_shown_) / since.count()
          : 0.0;
  // The carriage return writes over the previous status, and the spaces at the end cover what a
  // longer one left behind. No newline is written here; summary adds it.
  std::fprintf(out_, "\r%8.1f frames/s  %ld unique tags  %ld frames  %ld lost   ", rate,
               totals_.unique_tags, totals_.frames, totals_.lost);
  std::fflush(out_);
  // The time and the frame count move together, or the next rate would divide frames of one span
  // by the length of another.
  last_shown_ = now;
  frames_at_last_shown_ = totals_.frames;
}

void Listener::summary() {
  if (live_) std::fprintf(out_, "\n");
  if (options_.json) {
    const nlohmann::json line{{"summary",
                               {{"frames", totals_.frames},
                                {"unique_tags", totals_.unique_tags},
                                {"lost", totals_.lost},
                                {"skipped_bytes", totals_.skipped_bytes}}}};
    std::fprintf(out_, "%s\n", line.dump().c_str());
  } else {
    std::fprintf(out_, "%ld frames, %ld unique tags, %ld lost, %ld bytes skipped\n", totals_.frames,
                 totals_.unique_tags, totals_.lost, totals_.skipped_bytes);
  }
}

// One read; false when the link has ended (a result in *result).
bool read_once(Connection& connection, Listener& listener, Bytes& buffer, int* no_data_in_row,
               int* result) {
  int count = 0;
  const int read = ReadActiveModeData(buffer.data(), &count, connection.port_index());
  // The same result code means different things on serial and on TCP, so the kind of link is
  // settled before the codes are looked at.
  const bool serial = connection.port_index() <= kLastSerialIndex;
  if (read == ResultOk) {
    *no_data_in_row = 0;
    listener.take(buffer.data(), static_cast<std::size_t>(count));
    return true;
  }
  // Silence goes on: nothing waiting on serial, a quiet second on TCP.
  if (read == ResultNoData && serial) {
    // Without the pause the loop would spin on a quiet serial line.
    std::this_thread::sleep_for(kSerialIdle);
    return true;
  }
  if (read == ResultCommError && !serial) return true;
  // The counter steps up on ResultNoData alone, as the left side is tested first. The first two in
  // a row are let pass; the third makes 3 < 3 false and ends the listen as ResultCommError.
  if (read == ResultNoData && ++*no_data_in_row < kClosedAfterNoData) return true;
  *result = read == ResultNoData ? ResultCommError : read;
  return false;
}

}  // namespace

int set_work_mode(Connection& connection, std::uint8_t mode) {
  Bytes buffer(kListenBufferSize);
  int result = ResultOk;
  for (int attempt = 0; attempt < kWorkModeTries; ++attempt) {
    // Take in what waits first, so the reply comes clear of it.
    int count = 0;
    // The first try goes out at once; a retry first reads one buffer of waiting data. Those bytes
    // are dropped and enter no totals.
    if (attempt != 0) (void)ReadActiveModeData(buffer.data(), &count, connection.port_index());
    result = SetWorkMode(connection.address(), mode, connection.port_index());
    if (result == ResultOk) return result;
  }
  return result;
}

int listen(Connection& connection, const ListenOptions& options, std::FILE* out,
           ListenTotals* totals) {
  if (options.start) {
    const int started = set_work_mode(connection, kActiveWorkMode);
    // A failed start leaves *totals untouched and sends no stop mode.
    if (started != ResultOk) return started;
  }
  stop_on_interrupt();
  Listener listener(options, out);
  Bytes buffer(kListenBufferSize);
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(options.seconds));
  int result = ResultOk;
  int no_data_in_row = 0;
  // The conditions are looked at between reads, so a read under way finishes first and --seconds
  // may be overrun by that long.
  while (!interrupted() && !listener.enough() && (options.seconds <= 0 || Clock::now() < until)) {
    if (!read_once(connection, listener, buffer, &no_data_in_row, &result)) break;
    listener.show_live(false);
  }
  // From here Ctrl-C ends the process again, even while the stop mode below is being tried.
  signal(SIGINT, SIG_DFL);
  // Forced, so that frames taken since the last redraw are in the final status line.
  listener.show_live(true);
  listener.summary();
  *totals = listener.totals();
  if (options.stop) {
    const int stopped = set_work_mode(connection, kAnswerWorkMode);
    // The stop mode is sent even after the link failed, but its result counts only if the listen
    // itself ended well, so the first failure is the one returned.
    if (result == ResultOk) result = stopped;
  }
  return result;
}

}  // namespace quorlin::cli
