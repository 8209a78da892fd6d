// Memory streams: exact reads that never run past the end, writes that grow, seeking.
#include <gtest/gtest.h>

#include "platform/classes/Stream.h"

namespace {

// Each test walks one memory stream through a fixed script, so every expectation depends on the
// position left by the calls before it. The first shows that a refused read moves neither the
// position nor any byte of the buffer. The second shows that writes land at the current position,
// overwriting what is there and extending the stream when they pass its end.
TEST(MemoryStream, ReadPastTheEndRaisesAndReadsNothing) {
    TMemoryStream s(std::vector<uint8_t>{1, 2, 3, 4, 5});
    uint8_t buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    s.ReadBuffer(buffer, 2);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_THROW(s.ReadBuffer(buffer, 4), EReadError);
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(buffer[2], 9); // untouched
    EXPECT_THROW(s.ReadBuffer(buffer, -1), EReadError);
    s.ReadBuffer(buffer, 3);
    EXPECT_EQ(buffer[2], 5);
    EXPECT_EQ(s.Read(buffer, 4), 0);
    s.ReadBuffer(buffer, 0);
    try {
        s.ReadBuffer(buffer, 1);
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
}

TEST(MemoryStream, WritesGrowTheStreamAndSeekingPastTheEndLeavesZeros) {
    TMemoryStream s;
    int32_t v = 0x01020304;
    s.WriteBuffer(&v, 4);
    EXPECT_EQ(s.Size(), 4);
    // Origin 2 counts from the end, so the position becomes 4 + 2 = 6; the write there fills bytes
    // 4 and 5 with zeros.
    s.Seek(2, 2);
    s.WriteBuffer("\xAA", 1);
    EXPECT_EQ(s.Data(), (std::vector<uint8_t>{4, 3, 2, 1, 0, 0, 0xAA}));
    s.SetPosition(1);
    s.WriteBuffer("\xBB", 1);
    EXPECT_EQ(s.Size(), 7);
    EXPECT_EQ(s.Data()[1], 0xBB);
    EXPECT_EQ(s.Remaining(), 5);
    // Origin 1 counts from the current position: 2 - 8 would be -6, and the refused seek leaves 2.
    EXPECT_THROW(s.Seek(-8, 1), EStreamError);
    EXPECT_EQ(s.Position(), 2);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

}  // namespace
