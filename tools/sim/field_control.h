// A small control the simulator listens on, on 127.0.0.1, to change its
// field while it runs, so that tags can arrive and leave when a test says.
// One line per command, answered "ok" or "error: why":
//   add EPC [TID]   a Gen2 tag enters the field (a TID is made up when none
//                   is given; an EPC already there is left as it is)
//   remove EPC      the tag leaves the field
//   clear           every Gen2 tag leaves
//   count           answers "ok N", the Gen2 tags in the field as of the
//                   last reply sent (a tag killed is gone once that says so)
// Changes wait in a queue until the server thread applies them, before it
// answers the next request, so the model stays the server thread's alone.
#ifndef QUORLIN_TOOLS_SIM_FIELD_CONTROL_H_
#define QUORLIN_TOOLS_SIM_FIELD_CONTROL_H_

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/sim/tag_field.h"

namespace quorlin::sim {

// One change of the field, as the control's command line says it.
struct FieldChange {
  enum class Kind { kAdd, kRemove, kClear } kind = Kind::kAdd;
  Bytes epc;
  Bytes tid;
};

// A command line into a change; false with *error set. "count" is no change
// and is answered by the control itself.
bool parse_field_change(const std::string& line, FieldChange* change, std::string* error);
void apply_field_change(const FieldChange& change, TagField& field);

class FieldControl {
 public:
  ~FieldControl();
  // Listens on 127.0.0.1:port (0: any free port). False with *error set.
  bool open(std::uint16_t port, std::string* error);
  std::uint16_t port() const { return port_; }
  // Applies what has come in and notes what the field holds; on the server
  // thread, before and after each turn.
  void apply(TagField& field);

 private:
  void serve();
  void serve_client(int fd);

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::mutex mutex_;
  std::vector<FieldChange> pending_;
  std::atomic<std::size_t> count_{0};  // tags in the field after the last apply
  std::thread thread_;
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_FIELD_CONTROL_H_
