/*
 * Drives broadcast registration and delivery, the key remap table and the start of the built-in
 * frame system through their public calls. The receivers append what they are handed to one shared
 * string, so a single comparison checks who ran, in which order and with which parameter.
 * Receivers are registered and removed within the test, since registrations would outlive it.
 */
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameSystem.h"

#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string s_log;

void First(uint32_t msgId, const void* param, void* user) {
    s_log += "1:" + std::to_string(*static_cast<const int*>(param)) + (user ? "u" : "") + " ";
    // Leaving during a delivery, and taking the next receiver along.
    FrameUnregisterBroadcast(msgId, First, user);
    // First is not registered under msgId + 1 in this test, so the call must also pass when there
    // is nothing to remove.
    FrameUnregisterBroadcast(msgId + 1, First, nullptr);
}

void Second(uint32_t, const void* param, void*) {
    s_log += "2:" + std::to_string(*static_cast<const int*>(param)) + " ";
}

// Reads entry 3 of the table, the one entry the test sets to a nonzero key.
void Keys(uint32_t msgId, const void* param, void*) {
    s_log += "keys:" + std::to_string(msgId) + ":" + std::to_string(static_cast<const uint32_t*>(param)[3]);
}

}  // namespace

TEST(FrameBroadcastTest, DeliversToTheReceiversOfTheIdInOrder) {
    const uint32_t id = FRAME_MSG_EX + 0x40;
    int value = 7;
    FrameRegisterBroadcast(id, First, &value);
    FrameRegisterBroadcast(id, First, &value);  // once only
    FrameRegisterBroadcast(id, Second, nullptr);
    FrameRegisterBroadcast(id + 1, Second, nullptr);
    FrameBroadcastMsg(id, &value, nullptr);
    FrameBroadcastMsg(id, &value, nullptr);
    FrameBroadcastMsg(id + 1, &value, nullptr);
    // The first broadcast reaches First, then Second. First has left by the second broadcast,
    // which adds one 2:7, and the last 2:7 comes from id + 1. The u shows that the user pointer
    // arrived.
    EXPECT_EQ("1:7u 2:7 2:7 2:7 ", s_log);
    FrameUnregisterBroadcast(id, Second, nullptr);
    FrameUnregisterBroadcast(id + 1, Second, nullptr);

    s_log.clear();
    FrameRegisterBroadcast(FRAME_MSG_KEY_MAP_CHANGED, Keys, nullptr);
    uint32_t keys[FRAME_KEY_BINDINGS] = {};
    keys[3] = 0x51;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, keys);
    EXPECT_EQ(0x51u, FrameKeyGetRemapTable()[3]);
    // The message id is 66, and 0x51 prints as 81.
    EXPECT_EQ("keys:66:81", s_log);
    FrameUnregisterBroadcast(FRAME_MSG_KEY_MAP_CHANGED, Keys, nullptr);
}

TEST(FrameBroadcastDeathTest, IdsBelowTheBroadcastRangeAssert) {
    int value = 0;
    // 66 is the key map message that the remap table delivers above; sent through
    // FrameBroadcastMsg, the same id asserts.
    EXPECT_DEATH(FrameBroadcastMsg(66, &value, nullptr), "msgId >= FRAME_MSG_EX");
}

namespace {

// The built-in system starts (a 0 would end the client) but says once that
// nothing is drawn.
TEST(FrameSystemTest, BuiltInStartSaysOnceThatItIsNotBuilt) {
    TestSupport::CLogLines::Clear();
    TestSupport::CLogLines::Start();
    EXPECT_EQ(FrameSystemStart(3), 1);
    EXPECT_EQ(FrameSystemStart(3), 1);
    TestSupport::CLogLines::Stop();
    size_t lines = 0;
    for (const std::string& line : TestSupport::CLogLines::Lines())
        lines += line.find("Frame system: not built") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

}  // namespace
