// GetResultText and GetTagErrorText: one table of texts for the library's
// result codes, one for the reader Status values it knows a meaning of, and
// one for the Gen2 tag error codes. Each family adds its rows in a block of
// its own. Every text handed out is static.
#include <cstddef>

#include "api/quorlin.h"
#include "protocol/result_codes.h"

namespace quorlin {
namespace {

struct Text {
  int value;
  const char* text;
};

// The library's own results, and the USB send's.
constexpr Text kResultTexts[] = {
    {ResultOk, "ResultOk (0x00): success"},
    {ResultNoData, "ResultNoData (0x0E): nothing was read"},
    {ResultCommError,
     "ResultCommError (0x30): no complete reply in time, or the link could not be opened"},
    {ResultCrcError, "ResultCrcError (0x31): the reply's CRC is wrong"},
    {ResultPortOpened, "ResultPortOpened (0x35): the port is already open"},
    {ResultPortInvalid,
     "ResultPortInvalid (0x37): the PortIndex is out of range or its link is not open"},
    {ResultCommandMismatch, "ResultCommandMismatch (0xEE): the reply answers another command"},
    {ResultParameterError,
     "ResultParameterError (0xFF): a parameter is out of range (nothing was sent, or the reader "
     "refused it)"},
    {-1, "USB write not completed in time (-1)"},
    {-2, "USB wait failed (-2)"},
    {-3, "USB driver refused the request (-3)"},
    {-4, "USB request records all held by requests that never completed (-4)"},
};

// Reader Status values with a meaning the library knows.
constexpr Text kStatusTexts[] = {
    // Inventory reply frames.
    {0x01, "reader status 0x01: inventory finished within the scan time"},
    {0x02, "reader status 0x02: inventory ended at the reader's scan time"},
    {0x03, "reader status 0x03: more inventory frames follow"},
    {0x04, "reader status 0x04: more inventory frames follow; the reader's memory is full"},
    // Tag access.
    {0x05, "reader status 0x05: wrong access password"},
    {0x0B, "reader status 0x0B: the tag does not support the command"},
    {0x10, "reader status 0x10: some words are locked; the write failed"},
    {0xFA, "reader status 0xFA: a tag is there but did not answer well enough"},
    {0xFB, "reader status 0xFB: no tag answered"},
    {StatusTagError, "reader status 0xFC: the tag answered with an error (see the tag error)"},
    // Any command.
    {0xFD, "reader status 0xFD: the reader could not parse the request"},
    {0xFE, "reader status 0xFE: the reader does not know the command"},
};

// Gen2 tag error codes, the first data byte of a Status 0xFC reply.
constexpr Text kTagErrorTexts[] = {
    {-1, "no tag error"},
    {0x00, "tag error 0x00: other error"},
    {0x01, "tag error 0x01: not supported"},
    {0x02, "tag error 0x02: insufficient privileges"},
    {0x03, "tag error 0x03: memory overrun"},
    {0x04, "tag error 0x04: memory locked"},
    {0x05, "tag error 0x05: crypto suite error"},
    {0x06, "tag error 0x06: command not encapsulated"},
    {0x07, "tag error 0x07: response buffer overflow"},
    {0x08, "tag error 0x08: security timeout"},
    {0x0B, "tag error 0x0B: insufficient power"},
    {0x0F, "tag error 0x0F: non-specific error"},
};

constexpr int kByteValues = 256;

// "PREFIX0xNN" for every byte value, made at compile time.
template <std::size_t PrefixSize>
struct ByteTexts {
  static constexpr std::size_t kTextSize = PrefixSize + 4;  // "0xNN" and the NUL
  char text[kByteValues][kTextSize]{};

  constexpr explicit ByteTexts(const char (&prefix)[PrefixSize]) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t value = 0; value < kByteValues; ++value) {
      char* out = text[value];
      for (std::size_t i = 0; i + 1 < PrefixSize; ++i) *out++ = prefix[i];
      *out++ = '0';
      *out++ = 'x';
      *out++ = kDigits[value >> 4];
      *out++ = kDigits[value & 0x0F];
      *out = '\0';
    }
  }
};

constexpr ByteTexts kNumberedStatus("reader status ");
constexpr ByteTexts kNumberedTagError("tag error ");

template <std::size_t N>
const char* find(const Text (&table)[N], int value) {
  for (const Text& row : table) {
    if (row.value == value) return row.text;
  }
  return nullptr;
}

bool is_byte(int value) {
  return value >= 0 && value < kByteValues;
}

}  // namespace
}  // namespace quorlin

const char* GetResultText(int result) {
  using namespace quorlin;
  if (const char* text = find(kResultTexts, result)) return text;
  if (const char* text = find(kStatusTexts, result)) return text;
  if (is_byte(result)) return kNumberedStatus.text[result];
  return "unknown result";
}

const char* GetTagErrorText(int tagError) {
  using namespace quorlin;
  if (const char* text = find(kTagErrorTexts, tagError)) return text;
  if (is_byte(tagError)) return kNumberedTagError.text[tagError];
  return "unknown tag error";
}
