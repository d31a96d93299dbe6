#include "Game/Char/CharClient.h"

#include "Engine/Frame/Frame.h"
#include "Services/Msg/MsgSchema.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string s_text;
const void* s_address;

void OnText(uint32_t msgId, const void* param, void*) {
    EXPECT_EQ(FRAME_MSG_ACCT_CLI_TEXT, msgId);
    s_address = param;
    s_text = static_cast<const wchar*>(param);
}

}  // namespace

TEST(AcctCliTest, TextMessageBroadcastsTheReceivedText) {
    FrameRegisterBroadcast(FRAME_MSG_ACCT_CLI_TEXT, OnText, nullptr);
    AcctCliTextMsg msg = {ACCT_CLI_MSG_TEXT, u"Server restarts in 5 minutes"};
    EXPECT_EQ(1u, AcctCliRecvText(&msg, nullptr));
    EXPECT_EQ(u"Server restarts in 5 minutes", s_text);
    // The frames get the text inside the received structure, not a copy.
    EXPECT_EQ(static_cast<const void*>(msg.text), s_address);
    FrameUnregisterBroadcast(FRAME_MSG_ACCT_CLI_TEXT, OnText, nullptr);
}
