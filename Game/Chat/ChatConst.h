#pragma once
// The chat constants shared by the chat module, the chat window, the chat
// links and the slash commands: channel numbers and their properties,
// message types and their colours, and the channel numbers the 'chat'
// preference chunk stores.

#include "Core/Basics/Types.h"

enum EChatChannel : uint32_t {
    CHAT_CHANNEL_SPEECH = 0,
    CHAT_CHANNEL_COMBAT = 1,
    CHAT_CHANNEL_DEV = 2,
    CHAT_CHANNEL_EMOTE = 3,
    CHAT_CHANNEL_FEEDBACK = 4,
    CHAT_CHANNEL_SERVER = 5,
    CHAT_CHANNEL_GUILD = 6,
    CHAT_CHANNEL_SYSTEM = 7,
    CHAT_CHANNEL_SAY = 8,
    CHAT_CHANNEL_SHOUT = 9,
    CHAT_CHANNEL_PARTY = 10,
    CHAT_CHANNEL_SQUAD = 11,
    CHAT_CHANNEL_TEAM = 12,
    CHAT_CHANNEL_CUSTOM = 13,
    CHAT_CHANNEL_WHISPER = 14,
    CHAT_CHANNELS = 15,
};
constexpr uint32_t CHAT_CHANNELS_STATIC = 13;

// Message types 0 to 16; 17 and above stand for the channel's default.
enum EChatMsgType : uint32_t {
    CHAT_MSG_TYPE_SPEECH = 0,
    CHAT_MSG_TYPE_CINEMATIC = 1,
    CHAT_MSG_TYPE_COMBAT = 2,
    CHAT_MSG_TYPE_CUSTOM = 3,
    CHAT_MSG_TYPE_DEV = 4,
    CHAT_MSG_TYPE_EMOTE = 5,
    CHAT_MSG_TYPE_ERROR = 6,
    CHAT_MSG_TYPE_FEEDBACK = 7,
    CHAT_MSG_TYPE_SERVER = 8,
    CHAT_MSG_TYPE_GUILD = 9,
    CHAT_MSG_TYPE_SYSTEM = 10,
    CHAT_MSG_TYPE_SAY = 11,
    CHAT_MSG_TYPE_SHOUT = 12,
    CHAT_MSG_TYPE_PARTY = 13,
    CHAT_MSG_TYPE_SQUAD = 14,
    CHAT_MSG_TYPE_TEAM = 15,
    CHAT_MSG_TYPE_WHISPER = 16,
    CHAT_MSG_TYPE_DEFAULT = 17,
};
constexpr uint32_t CHAT_MSG_TYPES = 17;

// The channels shown in every tab: dev, feedback, server and shout.
constexpr uint32_t CHAT_CHANNEL_MASK_ALWAYS = 0x234;

// Pack numbers of the 'chat' chunk: 12 of them; channels 2, 4 and 5 have none.
constexpr uint32_t CHAT_PACK_CHANNELS = 12;
constexpr uint32_t CHAT_PACK_NONE = 0xFFFFFFFFu;

bool ConstChatChannelIsStatic(uint32_t channel);
bool ConstChatChannelIsDynamic(uint32_t channel);
bool ConstChatChannelIsFilter(uint32_t channel);
bool ConstChatChannelCanClientSend(uint32_t channel);
bool ConstChatChannelIsPortal(uint32_t channel);
// The default message type of a channel below 15.
uint32_t ConstChatChannelGetMsgType(uint32_t channel);
// The coded display name of a channel below 15.
const wchar* ConstChatChannelGetName(uint32_t channel);
// The coded command text of a channel the client can send to, 13 excepted.
const wchar* ConstChatChannelGetCommand(uint32_t channel);
// The first colour (0xAARRGGBB) of the default type of a sendable channel.
uint32_t ConstChatChannelGetColor(uint32_t channel);

bool ConstChatMsgTypeIsAlert(uint32_t type);
// The two colours of a message type below 17, as 0xAARRGGBB.
uint32_t ConstChatMsgTypeGetColor(uint32_t type);
uint32_t ConstChatMsgTypeGetColor2(uint32_t type);

// The pack number of a channel, CHAT_PACK_NONE for 2, 4, 5 and above 14.
uint32_t ConstChatChannelToPack(uint32_t channel);
// The channel of a pack number below 12.
uint32_t ConstChatChannelFromPack(uint32_t pack);
// A channel mask as the chunk stores it (12 pack bits) and back.
uint32_t ConstChatMaskToPack(uint32_t mask);
uint32_t ConstChatMaskFromPack(uint32_t packMask);

// The coded text of a literal shown unchanged (text 49787); the result
// lives in the thread's text pool.
const wchar* ConstChatLiteral(const wchar* literal);
// The same for text that other players write: one line of plain text,
// quoted against the text markup.
const wchar* ConstChatQuoted(const wchar* text);
