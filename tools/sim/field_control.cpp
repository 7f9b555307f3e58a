/*
 * Lets a local TCP client change the simulated field while the simulator runs. A thread started by
 * open takes one client at a time, parses its lines and queues the changes; apply, on the thread
 * that owns the field, carries them out in the order they came. The two threads share the queue
 * under a mutex and the tag count as an atomic. A pipe brings the control thread out of its waits
 * when the object is destroyed.
 */
#include "tools/sim/field_control.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "tools/common/hex.h"

namespace quorlin::sim {
namespace {

// A command line longer than this is refused, and the client dropped.
constexpr std::size_t kMaxLine = 512;
// An EPC is 1 to 31 words.
constexpr std::size_t kMaxEpcBytes = 62;
constexpr std::size_t kMaxTidBytes = 64;
// The TID made up for a tag added without one: a class-E2 TID whose serial
// is the EPC's last bytes.
constexpr std::uint8_t kMadeUpTidHead[] = {0xE2, 0x80, 0x11, 0x05};
constexpr std::size_t kMadeUpTidSize = 12;

Bytes made_up_tid(const Bytes& epc) {
  Bytes tid(std::begin(kMadeUpTidHead), std::end(kMadeUpTidHead));
  tid.resize(kMadeUpTidSize, 0);
  // Behind the 4-byte head there is room for 8 serial bytes. A shorter EPC is set against the end
  // after zeros: ABCD gives E2801105 000000000000ABCD. EPCs that agree in their last 8 bytes get
  // the same TID.
  const std::size_t serial = std::min(epc.size(), kMadeUpTidSize - sizeof kMadeUpTidHead);
  std::copy(epc.end() - static_cast<std::ptrdiff_t>(serial), epc.end(),
            tid.end() - static_cast<std::ptrdiff_t>(serial));
  return tid;
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // send may take just part of the text, hence the loop. MSG_NOSIGNAL turns a client that has
    // hung up into an error here instead of a SIGPIPE, which by default ends the process.
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool parse_field_change(const std::string& line, FieldChange* change, std::string* error) {
  std::istringstream words(line);
  std::string verb, epc, tid, extra;
  // Words the line lacks stay empty, which is how the checks below tell a missing argument; extra
  // catches a fourth word.
  words >> verb >> epc >> tid >> extra;
  if (verb == "clear" && epc.empty()) {
    change->kind = FieldChange::Kind::kClear;
    return true;
  }
  if (verb != "add" && verb != "remove") {
    *error = "expected add EPC [TID], remove EPC, clear or count";
    return false;
  }
  change->kind = verb == "add" ? FieldChange::Kind::kAdd : FieldChange::Kind::kRemove;
  // The EPC goes into *change before it is checked, so a caller must drop the change on false, as
  // serve_client does.
  if (!tools::parse_hex(epc, &change->epc) || change->epc.empty() ||
      change->epc.size() > kMaxEpcBytes || change->epc.size() % 2 != 0) {
    *error = "expected an EPC of 1 to 31 words in hex";
    return false;
  }
  change->tid.clear();
  if (!tid.empty() && (verb == "remove" || !tools::parse_hex(tid, &change->tid) ||
                       change->tid.empty() || change->tid.size() > kMaxTidBytes)) {
    *error = verb == "remove" ? "remove takes the EPC alone" : "expected a TID of 1 to 64 bytes";
    return false;
  }
  if (!extra.empty()) {
    *error = "too many words";
    return false;
  }
  return true;
}

void apply_field_change(const FieldChange& change, TagField& field) {
  auto same = [&](const Tag& tag) { return tag.epc() == change.epc; };
  switch (change.kind) {
    case FieldChange::Kind::kAdd:
      // The EPC alone decides: adding one already present changes nothing, even when the line
      // gives another TID.
      if (std::none_of(field.tags.begin(), field.tags.end(), same)) {
        field.tags.push_back(Tag::make(
            change.epc, change.tid.empty() ? made_up_tid(change.epc) : change.tid, Bytes(16, 0)));
      }
      break;
    case FieldChange::Kind::kRemove:
      field.tags.erase(std::remove_if(field.tags.begin(), field.tags.end(), same),
                       field.tags.end());
      break;
    case FieldChange::Kind::kClear:
      field.tags.clear();
      break;
  }
}

FieldControl::~FieldControl() {
  // The order matters: wake the thread, join it, then close the descriptors, which it may be
  // polling until it ends.
  if (wake_[1] >= 0) {
    const char byte = 0;
    (void)!write(wake_[1], &byte, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (const int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

bool FieldControl::open(std::uint16_t port, std::string* error) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      pipe2(wake_, O_CLOEXEC) != 0) {
    *error = std::string("control: cannot listen on 127.0.0.1: ") + std::strerror(errno);
    return false;
  }
  port_ = ntohs(address.sin_port);
  // Started last, once the listener, pipe and port are set, since serve uses them without a lock.
  // After a failure above, the destructor closes what was opened.
  thread_ = std::thread([this] { serve(); });
  return true;
}

void FieldControl::apply(TagField& field) {
  std::vector<FieldChange> changes;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Swapping empties the queue in one short step, so the control thread is not held up while the
    // field changes.
    changes.swap(pending_);
  }
  for (const FieldChange& change : changes) apply_field_change(change, field);
  count_ = field.tags.size();
}

void FieldControl::serve() {
  for (;;) {
    pollfd fds[] = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // The wake byte is never read, so the pipe stays readable: serve_client returns on it, and
    // then this loop sees it too and ends the thread.
    if ((fds[0].revents & POLLIN) != 0) return;
    if ((fds[1].revents & POLLIN) == 0) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    serve_client(client);
    close(client);
  }
}

void FieldControl::serve_client(int fd) {
  std::string line;
  char byte = 0;
  for (;;) {
    pollfd fds[] = {{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if ((fds[0].revents & POLLIN) != 0) return;
    // A closed connection or an error ends the client, and a last line without its newline is
    // dropped.
    if (recv(fd, &byte, 1, 0) != 1) return;
    if (byte == '\r') continue;
    if (byte != '\n') {
      line.push_back(byte);
      if (line.size() > kMaxLine) return;
      continue;
    }
    std::string answer = "ok";
    if (line == "count") {
      answer = "ok " + std::to_string(count_.load());
    } else {
      FieldChange change;
      std::string error;
      // The answer "ok" means queued, not yet applied, so a count sent straight after an add may
      // still give the old number.
      if (parse_field_change(line, &change, &error)) {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(change);
      } else {
        answer = "error: " + error;
      }
    }
    line.clear();
    if (!write_all(fd, answer + "\n")) return;
  }
}

}  // namespace quorlin::sim
