// Every pointer parameter of every export, null in turn: a required one
// makes the call return ResultParameterError at once, with nothing sent and
// none of the other buffers written; an optional one is skipped, never
// refused. The rows come from
// the header (scripts/generate_bindings.py), so a new export has its rows
// the moment it is declared.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/quorlin.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/library_state.h"

namespace quorlin::test {
namespace {

// What a call that returns nothing gives the table.
constexpr int kNoResult = -1000;
// Larger than any buffer the header documents (8000 bytes at most).
constexpr std::size_t kBufferSize = 16384;
constexpr std::uint8_t kCanary = 0xCD;
// Every number argument: small enough for every range, large enough that
// each counted buffer is read (4 EPC words, a 4-bit mask, 4 bytes...).
constexpr int kNumber = 4;
// The tag named by mask, and the inventories' mask switched on: the
// arguments under which a mask buffer is read (and an EPC buffer is not).
constexpr int kByMask = 0xFF;
constexpr int kSwitchOn = 1;
// The COM number that an open's comNumber names: its device is watched too.
constexpr int kOpenedCom = kNumber;
constexpr std::size_t kMaxParameters = 24;

void quiet_trace(void*, int, int, const unsigned char*, int) {}

// The arguments of one call: the null pointer at null_at, a guarded buffer
// for every other pointer (ending in a NUL, so that a text parameter is a
// string), the test's port and a number everywhere else.
class NullArguments {
 public:
  NullArguments(std::size_t null_at, bool by_mask) : null_at_(null_at), by_mask_(by_mask) {
    for (auto& buffer : buffers_) {
      buffer.assign(kBufferSize, kCanary);
      buffer.back() = 0;
    }
  }

  template <typename Pointer>
  Pointer pointer(std::size_t index) {
    if (index == null_at_) return nullptr;
    // NOLINTNEXTLINE: a byte buffer handed out as the parameter's type
    return reinterpret_cast<Pointer>(buffers_[index].data());
  }
  template <typename Callback>
  Callback callback(std::size_t index) {
    return index == null_at_ ? nullptr : quiet_trace;
  }
  template <typename Number>
  Number number(std::string_view name) const {
    if (by_mask_ && name == "epcWords") return static_cast<Number>(kByMask);
    if (by_mask_ && name == "maskSwitch") return static_cast<Number>(kSwitchOn);
    return static_cast<Number>(kNumber);
  }
  int port() const { return kTestCom; }

  // Indexes of the buffers that no longer hold what they were given.
  std::vector<std::size_t> written() const {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
      const auto& b = buffers_[i];
      for (std::size_t at = 0; at + 1 < b.size(); ++at) {
        if (b[at] != kCanary) {
          changed.push_back(i);
          break;
        }
      }
    }
    return changed;
  }

 private:
  std::size_t null_at_;
  bool by_mask_;
  std::array<std::vector<std::uint8_t>, kMaxParameters> buffers_;
};

struct NullCase {
  const char* function;
  const char* parameter;
  std::size_t index;
  bool optional;
  int (*call)(NullArguments&);
};

const NullCase kNullCases[] = {
#include "tests/unit/null_pointer_cases.inc"
};

// A reader that answers every frame it is sent with a successful reply
// that carries 64 data bytes, so that every output would be written.
class AnswersEverything : public fake::Peer {
 public:
  void on_write(fake::Link& link, const fake::Bytes& written) override {
    if (written.size() < 3) return;
    std::vector<std::uint8_t> data(64);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i + 1);
    link.deliver(reply(written[1], written[2], 0x00, data));
  }
};

struct Outcome {
  int result;
  bool sent;
  std::vector<std::size_t> written;
};

Outcome run(const NullCase& c, std::size_t null_at, bool by_mask) {
  reset_library();
  AnswersEverything reader;
  fake::Link& link = open_serial(kTestCom);
  link.set_peer(&reader);
  fake::serial_device(kOpenedCom).link.set_peer(&reader);
  NullArguments arguments(null_at, by_mask);
  const int result = c.call(arguments);
  const bool sent =
      !link.written().empty() || !fake::serial_device(kOpenedCom).link.written().empty();
  Outcome outcome{result, sent, arguments.written()};
  reset_library();
  return outcome;
}

bool is_mask(std::string_view parameter) {
  return parameter.substr(0, 4) == "mask";
}

// A required pointer is refused where the other arguments have the call
// use it: a mask when the tag is named by mask or the mask is switched on,
// every other pointer under the plain numbers. Where they leave it unused
// (an EPC when the tag is named by mask), a null is no fault either way,
// but a refusal still sends and writes nothing.
TEST(NullPointers, EveryExportsPointerParameters) {
  ASSERT_GT(std::size(kNullCases), 300u) << "the table covers every export";
  for (const NullCase& c : kNullCases) {
    ASSERT_LT(c.index, kMaxParameters);
    for (const bool by_mask : {false, true}) {
      SCOPED_TRACE(std::string(c.function) + " " + c.parameter + (by_mask ? " by mask" : ""));
      const Outcome with_null = run(c, c.index, by_mask);
      if (c.optional) {
        // Skipped, never the cause of a refusal: what it would receive is
        // not written, and a null that gives has its function's own meaning.
        if (with_null.result == ResultParameterError) {
          EXPECT_EQ(run(c, kMaxParameters, by_mask).result, ResultParameterError);
        }
        continue;
      }
      const bool used = is_mask(c.parameter) == by_mask;
      if (!used && with_null.result != ResultParameterError) continue;
      if (with_null.result != kNoResult) {
        EXPECT_EQ(with_null.result, ResultParameterError);
      }
      EXPECT_FALSE(with_null.sent);
      EXPECT_EQ(with_null.written, std::vector<std::size_t>{});
    }
  }
}

}  // namespace
}  // namespace quorlin::test
