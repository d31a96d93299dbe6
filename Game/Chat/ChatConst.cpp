/*
 * Holds the fixed tables behind chat channels and message types and answers lookups of names,
 * colours, commands and abilities. A channel's number is both its index in the name and
 * message-type tables and its bit in the masks, so enum order, tables and masks must change
 * together. Colours are found in two steps, from channel to message type to colour pair. A second
 * numbering, the pack order, covers 12 of the 15 channels and has conversions both ways. During
 * static initialization three of the lookups are registered for channel links.
 */
#include "Game/Chat/ChatConst.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"
#include "Game/DataLink/DlApi.h"

namespace {

constexpr uint32_t TEXT_LITERAL = 49787;

// Two ARGB colours per message type, indexed by type; the two getters below pick the first or the
// second.
constexpr uint32_t MSG_TYPE_COLORS[CHAT_MSG_TYPES][2] = {
    {0xFF88FF88, 0xFFFFFFFF}, {0xFFEF8CFF, 0xFFFFFFFF}, {0xFFAAAAAA, 0xFFAAAAAA}, {0xFFE055E0, 0xFFFFFFFF},
    {0xFFFF6400, 0xFFFF6400}, {0xFFAAAAAA, 0xFFAAAAAA}, {0xFFFF0000, 0xFFFF0000}, {0xFFD8FE72, 0xFFD8FE72},
    {0xFFFFFF00, 0xFFFFFF00}, {0xFFFFBB66, 0xFFFFBA65}, {0xFF88FF88, 0xFF88FF88}, {0xFF88FF88, 0xFFFFFFFF},
    {0xFF007F46, 0xFFA0A0A0}, {0xFF00DEFF, 0xFF00DEFF}, {0xFFFFFF00, 0xFFFFFF66}, {0xFFDA1212, 0xFFFFFFFF},
    {0xFFFF61F1, 0xFFFD6EF0},
};

// Each channel's default message type, in channel order.
constexpr uint32_t CHANNEL_MSG_TYPES[CHAT_CHANNELS] = {
    CHAT_MSG_TYPE_SPEECH, CHAT_MSG_TYPE_COMBAT, CHAT_MSG_TYPE_DEV,   CHAT_MSG_TYPE_EMOTE,  CHAT_MSG_TYPE_FEEDBACK,
    CHAT_MSG_TYPE_SERVER, CHAT_MSG_TYPE_GUILD,  CHAT_MSG_TYPE_SYSTEM, CHAT_MSG_TYPE_SAY,   CHAT_MSG_TYPE_SHOUT,
    CHAT_MSG_TYPE_PARTY,  CHAT_MSG_TYPE_SQUAD,  CHAT_MSG_TYPE_TEAM,  CHAT_MSG_TYPE_CUSTOM, CHAT_MSG_TYPE_WHISPER,
};

constexpr const wchar* CHANNEL_NAMES[CHAT_CHANNELS] = {
    u"Speech", u"Combat", u"Developer", u"Emotes", u"Feedback", u"Server", u"Guild",  u"System",
    u"Say",    u"Shout",  u"Party",     u"Squad",  u"Team",     u"Custom", u"Whisper",
};

// Position is the pack number, value the channel. Developer, Feedback and Server have no entry;
// reordering the table changes the meaning of packed masks.
constexpr uint32_t PACK_CHANNELS[CHAT_PACK_CHANNELS] = {
    CHAT_CHANNEL_SPEECH, CHAT_CHANNEL_COMBAT, CHAT_CHANNEL_CUSTOM, CHAT_CHANNEL_EMOTE,
    CHAT_CHANNEL_GUILD,  CHAT_CHANNEL_SYSTEM, CHAT_CHANNEL_SAY,    CHAT_CHANNEL_SHOUT,
    CHAT_CHANNEL_PARTY,  CHAT_CHANNEL_SQUAD,  CHAT_CHANNEL_TEAM,   CHAT_CHANNEL_WHISPER,
};

// The range test comes first because shifting a 32-bit value by 32 or more is undefined; larger
// numbers are simply not in the mask.
bool InMask(uint32_t channel, uint32_t mask) {
    return channel < 32 && ((mask >> channel) & 1);
}

}  // namespace

bool ConstChatChannelIsStatic(uint32_t channel) {
    return channel < CHAT_CHANNELS_STATIC;
}

bool ConstChatChannelIsDynamic(uint32_t channel) {
    return channel == CHAT_CHANNEL_CUSTOM || channel == CHAT_CHANNEL_WHISPER;
}

bool ConstChatChannelIsFilter(uint32_t channel) {
    // Bits 0, 1, 3, 6, 7, 8, 10, 11, 12 and 14: Shout and Custom are not filters, nor are
    // Developer, Feedback and Server.
    return InMask(channel, 0x5DCB);
}

bool ConstChatChannelCanClientSend(uint32_t channel) {
    // Bits 6 and 8 to 14: Guild, then Say through Whisper.
    return InMask(channel, 0x7F40);
}

bool ConstChatChannelIsPortal(uint32_t channel) {
    // Guild, Party, Squad and Team, bits 6, 10, 11 and 12.
    return InMask(channel, 0x1C40);
}

uint32_t ConstChatChannelGetMsgType(uint32_t channel) {
    if (channel >= CHAT_CHANNELS) {
        FATAL("No valid case for switch variable 'EChatMsgType'");
        return CHAT_MSG_TYPE_SAY;
    }
    return CHANNEL_MSG_TYPES[channel];
}

const wchar* ConstChatChannelGetName(uint32_t channel) {
    if (channel >= CHAT_CHANNELS) {
        FATAL("No valid case for switch variable 'EChatChannel'");
        return ConstChatLiteral(u"");
    }
    return ConstChatLiteral(CHANNEL_NAMES[channel]);
}

// Custom passes the assertion, being a channel the client can send on, but has no command and ends
// in the default case; callers have to exclude it first, as LinkCanSend does.
const wchar* ConstChatChannelGetCommand(uint32_t channel) {
    ASSERTMSG(ConstChatChannelCanClientSend(channel), "ConstChatChannelCanClientSend(channel)");
    switch (channel) {
        case CHAT_CHANNEL_GUILD:
            return ConstChatLiteral(u"/guild");
        case CHAT_CHANNEL_SAY:
            return ConstChatLiteral(u"/say");
        case CHAT_CHANNEL_SHOUT:
            return ConstChatLiteral(u"/shout");
        case CHAT_CHANNEL_PARTY:
            return ConstChatLiteral(u"/party");
        case CHAT_CHANNEL_SQUAD:
            return ConstChatLiteral(u"/squad");
        case CHAT_CHANNEL_TEAM:
            return ConstChatLiteral(u"/team");
        case CHAT_CHANNEL_WHISPER:
            return ConstChatLiteral(u"/whisper");
        default:
            FATAL("No valid case for switch variable 'EChatChannel'");
            return ConstChatLiteral(u"");
    }
}

uint32_t ConstChatChannelGetColor(uint32_t channel) {
    ASSERTMSG(ConstChatChannelCanClientSend(channel), "ConstChatChannelCanClientSend(channel)");
    // The bounds check keeps an invalid channel from reading past the table; it gets the Say
    // colour.
    return ConstChatMsgTypeGetColor(channel < CHAT_CHANNELS ? CHANNEL_MSG_TYPES[channel] : CHAT_MSG_TYPE_SAY);
}

bool ConstChatMsgTypeIsAlert(uint32_t type) {
    return InMask(type, 0x1FB08);
}

namespace {

uint32_t MsgTypeColor(uint32_t type, uint32_t which) {
    if (type >= CHAT_MSG_TYPES) {
        FATAL("No valid case for switch variable 'EChatDisplayType'");
        return 0xFFFFFFFF;
    }
    return MSG_TYPE_COLORS[type][which];
}

}  // namespace

uint32_t ConstChatMsgTypeGetColor(uint32_t type) {
    return MsgTypeColor(type, 0);
}

uint32_t ConstChatMsgTypeGetColor2(uint32_t type) {
    return MsgTypeColor(type, 1);
}

// A linear search of the pack table; a channel without an entry gives CHAT_PACK_NONE.
uint32_t ConstChatChannelToPack(uint32_t channel) {
    for (uint32_t pack = 0; pack < CHAT_PACK_CHANNELS; ++pack) {
        if (PACK_CHANNELS[pack] == channel)
            return pack;
    }
    return CHAT_PACK_NONE;
}

uint32_t ConstChatChannelFromPack(uint32_t pack) {
    if (pack >= CHAT_PACK_CHANNELS) {
        FATAL("No valid case for switch variable 'EChatChannel'");
        return CHAT_CHANNEL_SAY;
    }
    return PACK_CHANNELS[pack];
}

// Moves each channel bit to its pack position: Guild, bit 6, becomes bit 4, so 0x40 gives 0x10.
// Bits of channels outside the pack order are lost, so a round trip need not return the same mask.
uint32_t ConstChatMaskToPack(uint32_t mask) {
    uint32_t packMask = 0;
    for (uint32_t pack = 0; pack < CHAT_PACK_CHANNELS; ++pack) {
        if (InMask(PACK_CHANNELS[pack], mask))
            packMask |= 1u << pack;
    }
    return packMask;
}

uint32_t ConstChatMaskFromPack(uint32_t packMask) {
    uint32_t mask = 0;
    for (uint32_t pack = 0; pack < CHAT_PACK_CHANNELS; ++pack) {
        if ((packMask >> pack) & 1)
            mask |= 1u << PACK_CHANNELS[pack];
    }
    return mask;
}

// Wraps plain text as the argument of the literal string, giving the coded form that chat lines
// use.
const wchar* ConstChatLiteral(const wchar* literal) {
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, literal)});
}

const wchar* ConstChatQuoted(const wchar* text) {
    return MarkupQuoteCoded(TEXT_LITERAL, text, MARKUP_QUOTE_ONE_LINE);
}

namespace {

// Channel links name a channel by its command, which the custom channel has not.
bool LinkCanSend(uint32_t channel) {
    return ConstChatChannelCanClientSend(channel) && channel != CHAT_CHANNEL_CUSTOM;
}

// Registered by address, so it needs static storage; being constexpr, it is ready before the
// registration below runs.
constexpr DataLinkChannelInfo LINK_CHANNEL_INFO = {LinkCanSend, ConstChatChannelGetColor, ConstChatChannelGetCommand};

// The comma expression makes the registration call while this variable is initialized; the value
// itself is not used.
[[maybe_unused]] const bool s_linkChannelInfo = (DataLinkSetChannelInfo(&LINK_CHANNEL_INFO), true);

}  // namespace
