// The frame view and the splitter: whole frames only, the first partial
// frame's start, and never a byte read past the span.
#include "frame/frame_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quorlin::frame {
namespace {

using Bytes8 = std::vector<std::uint8_t>;

struct SplitCase {
  const char* name;
  Bytes8 bytes;
  std::size_t from;
  std::vector<std::size_t> sizes;  // the whole frames yielded, in order
  std::size_t rest;                // where the first partial frame starts
};

const SplitCase kSplitCases[] = {
    {"nothing", {}, 0, {}, 0},
    {"one_reply", {0x05, 0x00, 0x21, 0x00, 0xAA, 0xBB}, 0, {6}, 6},
    {"two_replies",
     {0x05, 0x00, 0x21, 0x01, 0xAA, 0xBB, 0x06, 0x00, 0x21, 0x00, 0x07, 0xAA, 0xBB},
     0,
     {6, 7},
     13},
    {"second_cut_short", {0x05, 0x00, 0x21, 0x03, 0xAA, 0xBB, 0x09, 0x00, 0x21}, 0, {6}, 6},
    {"len_byte_alone", {0x05, 0x00, 0x21, 0x03, 0xAA, 0xBB, 0x05}, 0, {6}, 6},
    // Len 0 is a frame of its Len byte alone: whole, but without a Status.
    {"len_zero", {0x00, 0x00, 0x02, 0x00, 0x21}, 0, {1, 1, 3}, 5},
    {"from_the_middle", {0x05, 0x00, 0x21, 0x03, 0xAA, 0xBB, 0x02, 0x00, 0x21}, 6, {3}, 9},
    {"from_past_the_end", {0x02, 0x00, 0x21}, 7, {}, 3},
    {"largest_len_cut", Bytes8(255, 0xFF), 0, {}, 0},
};

TEST(FrameSplitter, YieldsTheWholeFramesAndWhereThePartialOneStarts) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.name);
    // Exactly the span's bytes on the heap, so ASan sees any read past.
    const Bytes8 heap(c.bytes);
    FrameSplitter split(heap, c.from);
    std::vector<std::size_t> sizes;
    std::size_t expected_at = c.from < heap.size() ? c.from : heap.size();
    while (const auto found = split.next()) {
      EXPECT_EQ(found->bytes(), heap.data() + expected_at);
      expected_at += found->size();
      sizes.push_back(found->size());
    }
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(split.rest(), c.rest);
    EXPECT_EQ(split.at_end(), c.rest == heap.size());
    EXPECT_FALSE(split.next()) << "a split that found nothing stays put";
    EXPECT_EQ(split.rest(), c.rest);
  }
}

struct FieldCase {
  const char* name;
  Bytes8 bytes;
  bool has_status;
  std::uint8_t address, command, status;
  std::size_t data_length;
};

// Header fields a frame is too short to hold read as 0, and its data are
// never counted into the CRC or past it.
const FieldCase kFieldCases[] = {
    {"reply_with_data",
     {0x07, 0x0A, 0x21, 0xFB, 0x11, 0x22, 0xCC, 0xDD},
     true,
     0x0A,
     0x21,
     0xFB,
     2},
    {"status_only", {0x05, 0x0A, 0x21, 0x00, 0xCC, 0xDD}, true, 0x0A, 0x21, 0x00, 0},
    {"no_room_for_crc", {0x03, 0x0A, 0x21, 0x05}, true, 0x0A, 0x21, 0x05, 0},
    {"no_status", {0x02, 0x0A, 0x21}, false, 0x0A, 0x21, 0, 0},
    {"len_alone", {0x00}, false, 0, 0, 0, 0},
};

TEST(FrameView, FieldsStayInsideTheFrame) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    const Bytes8 heap(c.bytes);
    const auto view = FrameView::at_start(heap);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->size(), heap.size());
    EXPECT_EQ(view->has_status(), c.has_status);
    EXPECT_EQ(view->address(), c.address);
    EXPECT_EQ(view->command(), c.command);
    EXPECT_EQ(view->status(), c.status);
    ASSERT_EQ(view->data_length(), c.data_length);
    if (c.data_length != 0) {
      EXPECT_EQ(view->data(), heap.data() + kReplyData);
    }
  }
}

TEST(FrameView, OnlyAWholeFrameIsAView) {
  const Bytes8 cut{0x05, 0x0A, 0x21, 0x00, 0xCC};
  EXPECT_FALSE(FrameView::at_start(cut));
  EXPECT_FALSE(FrameView::at_start(Bytes{}));
  // Bytes behind the frame are not part of it.
  const Bytes8 longer{0x03, 0x0A, 0x21, 0x00, 0x99, 0x99};
  const auto view = FrameView::at_start(longer);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->size(), 4u);
}

}  // namespace
}  // namespace quorlin::frame
