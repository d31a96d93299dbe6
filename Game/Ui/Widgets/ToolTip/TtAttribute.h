#pragma once
// The hero window's attribute tooltips: one names an attribute, describes
// it and shows its value; the other lists the attribute's derived effects
// with their values. Both show the values of the moment they are built.

#include "Engine/Frame/Frame.h"

namespace CharClient {
class ICoreStats;
}

namespace Ui::ToolTip {

// Attributes 1 to 7: Power, Precision, Toughness, Vitality, CritDamage,
// Healing, ConditionDmg.
constexpr uint32_t ATTRIBUTE_FIRST = 1;
constexpr uint32_t ATTRIBUTE_END = 8;
constexpr uint32_t ATTRIBUTE_EFFECTS_MAX = 3;
constexpr uint32_t ATTRIBUTE_EFFECT_NONE = 9;

// The create parameter of both tooltips.
struct TtAttributeParam {
    uint32_t attribute;
    const CharClient::ICoreStats* coreStats;
};

// The effects of an attribute (ATTRIBUTE_EFFECT_NONE ends the list); an
// attribute without effects (0, or 5 and up) gives none.
const uint32_t* TtAttributeEffects(uint32_t attribute);
// The effect's name text id; 0 for an effect that does not exist.
uint32_t TtAttributeEffectName(uint32_t effect);

int32_t TtAttributeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t TtAttributeEffectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::ToolTip
