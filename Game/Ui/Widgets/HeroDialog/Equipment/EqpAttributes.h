#pragma once
// The attribute list of the equipment page: the controlled character's name,
// level, profession and effective level, a header, one row per attribute
// (total and effective value) and one row per attribute effect. Each part
// follows the core stats and the inventory and refreshes itself.

#include "Engine/Frame/Frame.h"

#include <cstdint>

namespace CharClient {
class ICharacter;
class ICoreStats;
class IInventory;
}

enum : int32_t {
    EQP_ATTRIBUTES_CHILD_NAME = 0,
    EQP_ATTRIBUTES_CHILD_LEVEL = 1,
    EQP_ATTRIBUTES_CHILD_EFFECTIVE_LEVEL = 2,
    EQP_ATTRIBUTES_CHILD_PROFESSION_ICON = 3,
    EQP_ATTRIBUTES_CHILD_PERSONALITY = 4,
    EQP_ATTRIBUTES_CHILD_HEADER = 5,
    EQP_ATTRIBUTES_CHILD_ROWS = 6,
    EQP_ATTRIBUTES_CHILD_EFFECT_FIRST = 7,
};

// Children of an attribute row and of an attribute effect row.
enum : int32_t {
    EQP_ATTRIBUTE_CHILD_NAME = 0,
    EQP_ATTRIBUTE_CHILD_TOTAL = 1,
    EQP_ATTRIBUTE_CHILD_EFFECTIVE = 2,
    EQP_ATTRIBUTE_CHILD_ICON = 3,
    // The tooltips while the mouse is over a row.
    EQP_ATTRIBUTE_CHILD_TOOLTIP = 4,
    EQP_ATTRIBUTE_EFFECT_CHILD_TOOLTIP = 3,
};

constexpr uint32_t EQP_ATTRIBUTES_SHOWN = 4;
constexpr float EQP_ATTRIBUTES_MAX_WIDTH = 200.0f;

// The create parameter of a row.
struct EqpAttributeParam {
    uint32_t attribute;
    CharClient::ICoreStats* coreStats;
};

int32_t EqpAttributeListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t EqpAttributeRowProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t EqpAttributeEffectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The icon of attributes 1 to 4; 0 (logged) for another.
uint32_t EqpAttributeIcon(uint32_t attribute);
// The effect name text of attributes 1 to 7; 0 (logged) for another.
uint32_t EqpAttributeEffectName(uint32_t attribute);
// The effect of the attribute value v at level L for the character:
// attack (1) is the upper end of v plus its equipment's strength, the
// critical chance (2) the character constants' rule, armor (3) v plus its
// equipment's defence (both without sidekick scaling when asked), health
// (4) the profession's health at L with v, and 5 to 7 v itself. False for
// another attribute or a profession or level that has no health.
bool EqpAttributeEffect(uint32_t attribute, uint32_t value, uint32_t level, uint32_t profession,
                        const CharClient::ICharacter* character, bool ignoreScaling, uint32_t* effect);
