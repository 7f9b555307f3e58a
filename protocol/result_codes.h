// Result codes (declared in the public header) and the reader Status values
// that the library itself gives a meaning.
#ifndef QUORLIN_PROTOCOL_RESULT_CODES_H_
#define QUORLIN_PROTOCOL_RESULT_CODES_H_

#include <cstdint>

#include "api/quorlin.h"
#include "frame/status.h"

namespace quorlin {

// Reader Status 0xFC: the tag answered a tag-access command with an error,
// whose code is the reply's first data byte.
inline constexpr std::uint8_t StatusTagError = frame::kStatusTagError;

// The name of a result code ("ResultCommError"), or nullptr for a value that
// is a reader Status.
constexpr const char* result_name(int result) {
  switch (result) {
    case ResultOk:
      return "ResultOk";
    case ResultNoData:
      return "ResultNoData";
    case ResultCommError:
      return "ResultCommError";
    case ResultCrcError:
      return "ResultCrcError";
    case ResultPortOpened:
      return "ResultPortOpened";
    case ResultPortInvalid:
      return "ResultPortInvalid";
    case ResultCommandMismatch:
      return "ResultCommandMismatch";
    case ResultParameterError:
      return "ResultParameterError";
    default:
      return nullptr;
  }
}

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_RESULT_CODES_H_
