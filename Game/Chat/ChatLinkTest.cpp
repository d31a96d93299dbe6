// Channel links as the chat module describes its channels to them.

#include "Game/Chat/ChatConst.h"
#include "Game/DataLink/DlApi.h"

#include "Engine/Text/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds two-byte channel link records and checks that decoding yields a link just for channels
// with a command to show, with the colour and text of the chat constants.
DataLinkClient::IData* DecodeChannel(uint8_t channel) {
    const uint8_t record[] = {DATA_LINK_CHANNEL, channel};
    return DataLinkDecodeRecord(record, 2);
}

TEST(ChatLink, ChannelLinksNameTheChannelsTheClientSendsTo) {
    // Channel 15 is one past the last, so a refused number is covered too.
    for (uint8_t channel = 0; channel < 16; ++channel) {
        DataLinkClient::IData* link = DecodeChannel(channel);
        // The custom channel has no command to show.
        const bool expected = channel < CHAT_CHANNELS && ConstChatChannelCanClientSend(channel) &&
                              channel != CHAT_CHANNEL_CUSTOM;
        EXPECT_EQ(expected, link != nullptr) << int{channel};
        if (!link)
            continue;
        EXPECT_EQ(ConstChatChannelGetColor(channel), DataLinkClient::DataLinkGetColor(link));
        EXPECT_EQ(std::u16string(ConstChatChannelGetCommand(channel)), std::u16string(link->GetText()));
        // The decoded link is released by its receiver.
        link->Release();
    }
    TextBuffersRecycle();
}

}  // namespace
