// The simulated reader behind the POSIX reader USB driver stand-in: control
// requests in, answers out, and the reader's replies held in the driver's
// receive buffer until read.
#ifndef QUORLIN_TOOLS_SIM_USB_DRIVER_H_
#define QUORLIN_TOOLS_SIM_USB_DRIVER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/sim/reader_model.h"

namespace quorlin::sim {

// A fault on one kind of control request: answered late, or not at all.
struct UsbFault {
  std::uint32_t late_ms = 0;
  bool drop = false;
  std::uint32_t skip = 0;   // requests answered normally first
  std::uint32_t times = 0;  // requests it applies to; 0 for all
};

// Parses "KIND:late=MS", "KIND:drop" (KIND: write, read, query, open), with
// skip=N and times=N. False with *error set on bad input.
bool parse_usb_fault(const std::string& text, std::uint32_t* code, UsbFault* fault,
                     std::string* error);

// One reader interface: its connection's message stream and its buffer.
class UsbDriver {
 public:
  struct Answer {
    std::uint32_t delay_ms;
    Bytes bytes;
  };
  // Reader bytes that reach the buffer after delay_ms.
  struct Incoming {
    std::uint32_t delay_ms;
    Bytes bytes;
  };

  // Control messages in; answers to send, and reader bytes to buffer.
  // False when the stream breaks the message layout.
  bool feed(ReaderModel& model, const std::uint8_t* data, std::size_t length, std::uint64_t now_ms,
            std::vector<Answer>* answers, std::vector<Incoming>* incoming);
  void buffer(const Bytes& bytes) { buffered_.insert(buffered_.end(), bytes.begin(), bytes.end()); }
  void set_fault(std::uint32_t code, const UsbFault& fault) { faults_[code] = {fault, 0}; }

 private:
  struct ActiveFault {
    UsbFault fault;
    std::uint32_t seen;
  };
  Bytes answer_to(ReaderModel& model, std::uint32_t id, std::uint32_t code, const Bytes& input,
                  std::uint32_t capacity, std::uint64_t now_ms, std::vector<Incoming>* incoming);
  const UsbFault* fault_for(std::uint32_t code);

  Bytes inbox_;
  Bytes buffered_;
  RequestParser parser_;
  std::map<std::uint32_t, ActiveFault> faults_;
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_USB_DRIVER_H_
