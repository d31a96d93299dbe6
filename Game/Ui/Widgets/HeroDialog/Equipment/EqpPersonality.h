#pragma once
// The personality icon of the attribute list: the image of the character's
// personality type, with a tooltip that names the type and shows the three
// personality values as bars.

#include "Engine/Frame/Frame.h"

#include <cstdint>

enum : int32_t {
    EQP_PERSONALITY_CHILD_IMAGE = 0,
    EQP_PERSONALITY_CHILD_TOOLTIP = 1,
};
// Children of the tooltip page: icons 0 to 2, bars 4 to 6, names 8 to 10, the type's name 12.
enum : int32_t {
    EQP_PERSONALITY_TIP_CHILD_ICON = 0,
    EQP_PERSONALITY_TIP_CHILD_BAR = 4,
    EQP_PERSONALITY_TIP_CHILD_VALUE_NAME = 8,
    EQP_PERSONALITY_TIP_CHILD_TYPE = 12,
};
constexpr uint32_t EQP_PERSONALITY_VALUES = 3;

// The create parameter of both: the core stats (CharClient::ICoreStats*).
int32_t EqpPersonalityProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t EqpPersonalityTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The personality type of three values, each taken into 0 to 1 first.
uint32_t EqpPersonalityType(float allure, float poise, float fervor);
// The image file of a personality type; 0 (logged) for a type above 9.
uint32_t EqpPersonalityImage(uint32_t type);
