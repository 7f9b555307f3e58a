// GetResultText, GetTagErrorText and GetLibraryVersion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/quorlin.h"

namespace {

// Pins the exact wording of the text functions: tables of values and expected texts are walked row
// by row, so a changed word fails here. Named is the row type the three table tests share, and its
// value is an int so that negative results and numbers past one byte fit beside the byte codes.
// The tests move from named codes to the fallback texts, and the last one checks the version
// string against two separate sources. No state is carried from one test to the next.
struct Named {
  int value;
  const char* text;
};

// Library codes print their name and hex value first, while the negative USB results put the
// number in brackets at the end.
TEST(ResultText, NamesEveryResultCode) {
  for (const Named& n : {
           Named{ResultOk, "ResultOk (0x00): success"},
           Named{ResultNoData, "ResultNoData (0x0E): nothing was read"},
           Named{ResultCommError,
                 "ResultCommError (0x30): no complete reply in time, or the link "
                 "could not be opened"},
           Named{ResultCrcError, "ResultCrcError (0x31): the reply's CRC is wrong"},
           Named{ResultPortOpened, "ResultPortOpened (0x35): the port is already open"},
           Named{ResultPortInvalid,
                 "ResultPortInvalid (0x37): the PortIndex is out of range or "
                 "its link is not open"},
           Named{ResultCommandMismatch,
                 "ResultCommandMismatch (0xEE): the reply answers another command"},
           Named{ResultParameterError,
                 "ResultParameterError (0xFF): a parameter is out of range "
                 "(nothing was sent, or the reader refused it)"},
           Named{-1, "USB write not completed in time (-1)"},
           Named{-2, "USB wait failed (-2)"},
           Named{-3, "USB driver refused the request (-3)"},
           Named{-4, "USB request records all held by requests that never completed (-4)"},
       }) {
    // The comparison is by content, not by pointer, and a mismatch does not end the loop, so one
    // run reports each wrong row.
    EXPECT_STREQ(GetResultText(n.value), n.text);
  }
}

// Reader status values share one number space with the library codes: 0x0B is a reader status,
// 0x0E is ResultNoData. A new library code must therefore not reuse a value listed here.
TEST(ResultText, NamesTheCommonReaderStatusValues) {
  for (const Named& n : {
           Named{0x01, "reader status 0x01: inventory finished within the scan time"},
           Named{0x02, "reader status 0x02: inventory ended at the reader's scan time"},
           Named{0x03, "reader status 0x03: more inventory frames follow"},
           Named{0x04,
                 "reader status 0x04: more inventory frames follow; the reader's memory is full"},
           Named{0x05, "reader status 0x05: wrong access password"},
           Named{0x0B, "reader status 0x0B: the tag does not support the command"},
           Named{0x10, "reader status 0x10: some words are locked; the write failed"},
           Named{0xFA, "reader status 0xFA: a tag is there but did not answer well enough"},
           Named{0xFB, "reader status 0xFB: no tag answered"},
           Named{0xFC, "reader status 0xFC: the tag answered with an error (see the tag error)"},
           Named{0xFD, "reader status 0xFD: the reader could not parse the request"},
           Named{0xFE, "reader status 0xFE: the reader does not know the command"},
       }) {
    EXPECT_STREQ(GetResultText(n.value), n.text);
  }
}

// A byte without a name is printed as two upper-case hex digits, padded with a zero, as 0x06
// shows. 256 is the first value past a byte and -5 the first below the named USB results, so both
// get the general text.
TEST(ResultText, DescribesTheRestByValueAndNeverGivesNull) {
  EXPECT_STREQ(GetResultText(0x42), "reader status 0x42");
  EXPECT_STREQ(GetResultText(0x06), "reader status 0x06");
  EXPECT_STREQ(GetResultText(0xAB), "reader status 0xAB");
  EXPECT_STREQ(GetResultText(256), "unknown result");
  EXPECT_STREQ(GetResultText(-5), "unknown result");
  for (int value = -1000; value <= 1000; ++value) {
    // This check must come before strlen, which may not be given a null pointer; ASSERT leaves the
    // test at once.
    ASSERT_NE(GetResultText(value), nullptr) << value;
    ASSERT_GT(std::strlen(GetResultText(value)), 0u) << value;
  }
  // Static: the same pointer every time.
  EXPECT_EQ(GetResultText(0x42), GetResultText(0x42));
}

// Zero is a real tag error here, so the value for no error is -1. 0x42 and 0xFF take the fallback
// for bytes without a name, and 256 and -2 lie just outside the accepted values on either side.
TEST(TagErrorText, NamesTheGen2TagErrorCodes) {
  for (const Named& n : {
           Named{-1, "no tag error"},
           Named{0x00, "tag error 0x00: other error"},
           Named{0x01, "tag error 0x01: not supported"},
           Named{0x02, "tag error 0x02: insufficient privileges"},
           Named{0x03, "tag error 0x03: memory overrun"},
           Named{0x04, "tag error 0x04: memory locked"},
           Named{0x05, "tag error 0x05: crypto suite error"},
           Named{0x06, "tag error 0x06: command not encapsulated"},
           Named{0x07, "tag error 0x07: response buffer overflow"},
           Named{0x08, "tag error 0x08: security timeout"},
           Named{0x0B, "tag error 0x0B: insufficient power"},
           Named{0x0F, "tag error 0x0F: non-specific error"},
           Named{0x42, "tag error 0x42"},
           Named{0xFF, "tag error 0xFF"},
           Named{256, "unknown tag error"},
           Named{-2, "unknown tag error"},
       }) {
    EXPECT_STREQ(GetTagErrorText(n.value), n.text);
  }
}

TEST(LibraryVersion, IsTheHeadersVersion) {
  // The parts are joined as plain decimal numbers without padding, so 1, 2 and 3 would give 1.2.3.
  const std::string expected = std::to_string(QUORLIN_VERSION_MAJOR) + "." +
                               std::to_string(QUORLIN_VERSION_MINOR) + "." +
                               std::to_string(QUORLIN_VERSION_PATCH);
  EXPECT_EQ(GetLibraryVersion(), expected);
  // And the version the changelog's newest entry names, a statement made
  // apart from the header's macros.
  EXPECT_EQ(std::string(GetLibraryVersion()), QUORLIN_CHANGELOG_VERSION);
}

}  // namespace
