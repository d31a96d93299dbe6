#pragma once
// The conversation window's side widgets: the speaker's line with its
// portrait, the speaker's name, the response chosen last with the portrait
// of who chose it, the countdown, the price of the state and the player's
// karma and coins. The window feeds them through control messages.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace CharClient {
class ICharacter;
}

// Message 72 of the line: the personality overlay.
struct ConvLineOverlay {
    uint32_t type;  // 9: none
    float value;
};
// Message 73 of the line.
struct ConvLineText {
    const wchar* text;
    const wchar* portraitName;  // null: the speaker's portrait
    uint32_t speakerAgentId;
};
// Message 71 of the portrait.
struct ConvPortraitParams {
    const wchar* portraitName;
    uint32_t speakerAgentId;
};
// Message 71 of the previous-response panel.
struct ConvPrevResponseParams {
    const wchar* text;
    uint32_t icon;
};
// Message 71 of the cost panel.
struct ConvCostParams {
    uint32_t costAmount;
    uint32_t costType;
};

enum : uint32_t {
    CONV_LINE_MSG_OVERLAY = 72,
    CONV_LINE_MSG_TEXT = 73,
    CONV_LINE_MSG_FADE = 74,
};
constexpr uint32_t CONV_SIDE_MSG_SET = 71;

// A portrait texture name the server gave is used only when it names an
// archive file: no path separators, drive or parent references.
bool ConvPortraitNameIsSafe(const wchar* name);

int32_t ConvLineProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvPortraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvSpeakerNameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvPrevResponseProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvResponderPortraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvTimerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvTimerFillProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvCostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ConvKarmaAvailableProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// State of the widgets for their owner and tests.
float ConvLineGetTextOpacity(FrameId line);
float ConvTimerFillGetFill(FrameId fill);
uint32_t ConvResponderGetAgent(FrameId portrait);
