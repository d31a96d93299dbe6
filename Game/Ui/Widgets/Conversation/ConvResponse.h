#pragma once
// The responses of the conversation window: the list, one entry per
// response with its icon and vote count, and the entry's hover tooltip. The
// window hands them the responses; a click comes back as a notification.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

// One response as the window, the list and the entries pass it.
struct ConvResponseInfo {
    const wchar* text;
    int32_t id;  // -10000 .. 9999
    const void* itemDef;
    FrameId frameId;  // the entry that reports it; 0 from the window
    uint32_t icon;    // 0 .. 23; CONV_ICON_NONE
    uint32_t currentAmount;
    uint32_t requiredAmount;
    uint32_t requirementPersonality;  // 0 .. 8; CONV_REQUIREMENT_NONE
    uint32_t personality;             // 0 .. 9; CONV_PERSONALITY_NONE
    uint32_t costAmount;
    uint32_t costType;  // CONV_COST_*
    uint32_t voteFlag;
    uint32_t groupRole;  // 1, 2; CONV_GROUP_ROLE_NONE
};

constexpr uint32_t CONV_ICONS = 24;
constexpr uint32_t CONV_ICON_NONE = 24;
constexpr uint32_t CONV_REQUIREMENT_NONE = 9;
constexpr uint32_t CONV_PERSONALITY_NONE = 10;
constexpr uint32_t CONV_GROUP_ROLE_NONE = 4;
enum : uint32_t {
    CONV_COST_COINS = 0,
    CONV_COST_KARMA = 1,
    CONV_COST_NONE = 2,
};
constexpr int32_t CONV_RESPONSE_ID_MIN = -10000;
constexpr int32_t CONV_RESPONSE_ID_MAX = 9999;

// Control messages of the response list.
enum : uint32_t {
    CONV_LIST_MSG_ADD = 71,
    CONV_LIST_MSG_LOCK = 72,
    CONV_LIST_MSG_FIND = 73,
    CONV_LIST_MSG_FADE = 74,
    CONV_LIST_MSG_SELECTED = 75,
    CONV_LIST_MSG_VOTES = 76,
};
// Notifications of the list to the window and of an entry to the list.
enum : uint32_t {
    CONV_NOTIFY_LIST_CHOICE = 4,
    CONV_NOTIFY_LIST_FLIGHT = 5,
};
constexpr uint32_t CONV_ENTRY_NOTIFY_CHOSEN = 3;
constexpr uint32_t CONV_ENTRY_NOTIFY_POSITION = 4;

// The child code of a response id under the list; 0 for an id out of range.
int32_t ConvResponseChildCode(int32_t responseId);
// The response id of a child code; false for the background or a code that
// is no entry.
bool ConvResponseIdFromCode(int32_t childCode, int32_t* responseId);
// A response record with its server values made safe: an icon out of range
// is none, an unknown cost type none, a requirement personality out of range
// none. False (with an Error line) for an id out of range: no entry shows it.
bool ConvResponseInfoSanitize(ConvResponseInfo* info);
// The aspect of a personality type: 0 .. 2.
uint32_t ConvPersonalityAspect(uint32_t personality);

int32_t ConvResponseListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvResponseProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvResponseIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvResponseVoteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The entry's state, for its owner and tests.
struct ConvResponseState {
    bool locked, affordable, armed, hovered, chosen;
    uint32_t textColor;
};
bool ConvResponseGetState(FrameId entry, ConvResponseState* state);
// The list's entry opacity.
float ConvResponseListGetOpacity(FrameId list);
