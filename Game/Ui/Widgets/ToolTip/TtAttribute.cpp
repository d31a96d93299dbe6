/*
 * Builds two kinds of attribute tooltip out of child text frames. Creation checks the parameter
 * record, looks up text ids by attribute or effect number, reads the stats and encodes the lines;
 * neither tooltip keeps the stats pointer, so later changes do not reach it. Layout and native
 * size then walk the children in the order they were created, which makes creation order the order
 * on screen. A refused record is logged and leaves the tooltip without children.
 */
#include "Game/Ui/Widgets/ToolTip/TtAttribute.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"

#include <algorithm>

namespace Ui::ToolTip {

namespace {

constexpr uint32_t ATTR_POWER = 1;
constexpr uint32_t ATTR_PRECISION = 2;
constexpr uint32_t ATTR_TOUGHNESS = 3;
constexpr uint32_t ATTR_VITALITY = 4;
constexpr uint32_t ATTR_CRIT_DAMAGE = 5;
constexpr uint32_t ATTR_HEALING = 6;
constexpr uint32_t ATTR_CONDITION_DMG = 7;
constexpr uint32_t TEXT_VALUE = 169173;
constexpr uint32_t TEXT_ATTRIBUTE_VALUE = 46585;
// Stands in the value line of an effect for which EffectValue returns null.
constexpr uint32_t TEXT_MISSING = 49789;
constexpr const wchar* VALUE_COLOR = u"#00FF00";
constexpr int32_t STYLE_NAME = 21;
constexpr int32_t STYLE_DESCRIPTION = 22;
constexpr uint32_t CHILD_STYLES = 0x30;

// Indexed by attribute number. Entry 0 is a filler, since attributes start at 1.
constexpr uint32_t DESCRIPTIONS[ATTRIBUTE_END] = {0, 47784, 48891, 48026, 47022, 49697, 49698, 49696};
// Indexed by effect number, 0 to 8. ATTRIBUTE_EFFECT_NONE (9) is both the size of this table and
// the end mark in the effect lists. Each list must carry that mark itself: unused places in a row
// are filled with 0, which is a valid effect.
constexpr uint32_t EFFECT_NAMES[ATTRIBUTE_EFFECT_NONE] = {46935, 169793, 49692, 47843, 49690,
                                                          47474, 169792, 47309, 49691};
// Attributes 0 to 4; the others have no list.
constexpr uint32_t EFFECTS[5][ATTRIBUTE_EFFECTS_MAX + 1] = {
    {ATTRIBUTE_EFFECT_NONE}, {0, 1, 2, ATTRIBUTE_EFFECT_NONE}, {3, 4, ATTRIBUTE_EFFECT_NONE},
    {5, 6, ATTRIBUTE_EFFECT_NONE}, {7, 8, ATTRIBUTE_EFFECT_NONE}};

const wchar* ValueText(uint32_t value) {
    return TextEncodeIdArgs(TEXT_VALUE, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value),
                                         TextParamString(TEXT_PARAM_LITERAL_FIRST, VALUE_COLOR)});
}

// The shown value of an effect; null where the character module has no
// derived statistic to give.
const wchar* EffectValue(uint32_t effect, const CharClient::ICoreStats& stats) {
    // Effects 1 and 6 have no case and return null. Effects 3 and 7 are computed, from the level
    // and, for 7, the profession as well; the others show an effective attribute as it is.
    switch (effect) {
        case 0:
            return ValueText(stats.GetEffectiveAttribute(ATTR_POWER));
        case 2:
            return ValueText(stats.GetEffectiveAttribute(ATTR_CONDITION_DMG));
        case 3:
            return ValueText(
                ConstCharGetAttributeEffect(stats.GetEffectiveAttribute(ATTR_PRECISION), stats.GetEffectiveLevel()));
        case 4:
            return ValueText(stats.GetEffectiveAttribute(ATTR_CRIT_DAMAGE));
        case 5:
            return ValueText(stats.GetEffectiveAttribute(ATTR_TOUGHNESS));
        case 7:
            return ValueText(ConstCharGetHealth(stats.GetProfessionValue(), stats.GetEffectiveLevel(),
                                                stats.GetEffectiveAttribute(ATTR_VITALITY)));
        case 8:
            return ValueText(stats.GetEffectiveAttribute(ATTR_HEALING));
        default:
            return nullptr;
    }
}

FrameId Text(FrameId parent, int32_t code, const wchar* coded, int32_t style) {
    // Style 0 means that no style is set and the text control keeps its own.
    const FrameId text = FrameCreate(parent, CHILD_STYLES, code, CtlTextProc, nullptr);
    if (style)
        CtlTextSetStyle(text, style);
    CtlTextSetText(text, coded);
    return text;
}

// Children stacked from the top at their native sizes; gap after the first.
void Stack(FrameId frame, const FrameLayoutRec& rec, float gapAfterFirst) {
    // This copy is handed on from child to child, so each one is placed in the space left by those
    // before it.
    RectF margins = rec.content;
    bool first = true;
    for (FrameId child = FrameGetRelative(frame, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(frame, FRAME_REL_NEXT_CREATED, child)) {
        FramePlaceInMargins(child, 0x114, &margins, nullptr);
        // y grows upward, so lowering y1 moves the top of the remaining space down. With the top
        // at 300, a first child of no height and a gap of 10, the second child starts at 290.
        if (first)
            margins.y1 -= gapAfterFirst;
        first = false;
    }
}

// Width is that of the widest child, height the sum of all plus the gap. Children of 80x20, 120x40
// and 60x20 with a gap of 10 give 120x90. Pass the same gap as to Stack, or the reported size will
// not fit the layout.
Vec2 StackSize(FrameId frame, float gap) {
    Vec2 size = {0.0f, gap};
    for (FrameId child = FrameGetRelative(frame, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(frame, FRAME_REL_NEXT_CREATED, child)) {
        const Vec2 s = FrameGetNativeSize(child);
        size.x = std::max(size.x, s.x);
        size.y += s.y;
    }
    return size;
}

// Both tooltips pass their create parameter through here. A missing parameter and a record without
// core stats are treated alike: one log entry and null, on which the caller builds nothing.
const TtAttributeParam* Param(const FrameParam* createParam) {
    const TtAttributeParam* param = createParam ? createParam->As<const TtAttributeParam>() : nullptr;
    if (!param || !param->coreStats) {
        LogPrintf(LOG_ERROR, "Ui: an attribute tooltip without its record (msg.createParam != NULL)");
        return nullptr;
    }
    return param;
}

class CAttributeTip final : public TCtlInstance<CAttributeTip> {
public:
    void Create(const FrameParam* createParam) {
        const TtAttributeParam* param = Param(createParam);
        if (!param)
            return;
        // Keeps the index into DESCRIPTIONS in range and also refuses 0, whose entry is only a
        // filler.
        if (param->attribute < ATTRIBUTE_FIRST || param->attribute >= ATTRIBUTE_END) {
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'attribute' (%u)", param->attribute);
            return;
        }
        const uint32_t a = param->attribute;
        const FrameId self = ThisFrame();
        Text(self, 0, ConstCharAttributeGetText(a), STYLE_NAME);
        Text(self, 1, TextEncodeId(DESCRIPTIONS[a]), STYLE_DESCRIPTION);
        // The earned part is the first number and the attribute the second; the text tells them
        // apart by parameter position. These are not the effective values that the effect tooltip
        // reads.
        Text(self, 2,
             TextEncodeIdArgs(TEXT_ATTRIBUTE_VALUE,
                              {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, param->coreStats->GetEarnedAttribute(a)),
                               TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, param->coreStats->GetAttribute(a)),
                               TextParamString(TEXT_PARAM_LITERAL_FIRST, VALUE_COLOR)}),
             0);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // Half a name line separates the name from the description. NativeSize has to use the same
        // expression.
        if (const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr)
            Stack(ThisFrame(), *rec, FrameTextStyleLineHeight(STYLE_NAME) / 2.0f);
    }
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = StackSize(ThisFrame(), FrameTextStyleLineHeight(STYLE_NAME) / 2.0f);
        return 0;
    }
};

class CAttributeEffectTip final : public TCtlInstance<CAttributeEffectTip> {
public:
    void Create(const FrameParam* createParam) {
        const TtAttributeParam* param = Param(createParam);
        if (!param)
            return;
        // The lookup accepts any number, so no range check is needed here; an empty list covers
        // both unknown attributes and those without effects.
        const uint32_t* effects = TtAttributeEffects(param->attribute);
        if (effects[0] == ATTRIBUTE_EFFECT_NONE) {
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'attribute' (%u)", param->attribute);
            return;
        }
        const FrameId self = ThisFrame();
        for (uint32_t e = 0; effects[e] != ATTRIBUTE_EFFECT_NONE; ++e) {
            const uint32_t effect = effects[e];
            const wchar* value = EffectValue(effect, *param->coreStats);
            // Each effect takes two child codes, an even one for its name and the next for its
            // value. Attribute 2 lists effects 3 and 4, giving codes 0 and 1, then 2 and 3.
            Text(self, static_cast<int32_t>(2 * e), TextEncodeId(EFFECT_NAMES[effect]), STYLE_DESCRIPTION);
            Text(self, static_cast<int32_t>(2 * e + 1), value ? value : TextEncodeId(TEXT_MISSING), 0);
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr)
            Stack(ThisFrame(), *rec, 0.0f);
    }
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = StackSize(ThisFrame(), 0.0f);
        return 0;
    }
};

}  // namespace

// The returned list has static storage: callers neither free it nor need to copy it. The bound 5
// is the number of rows in EFFECTS and must change with it.
const uint32_t* TtAttributeEffects(uint32_t attribute) {
    // Attributes past the table (5 to 7 and any other) have no effects.
    static constexpr uint32_t NONE[1] = {ATTRIBUTE_EFFECT_NONE};
    return attribute >= ATTRIBUTE_FIRST && attribute < 5 ? EFFECTS[attribute] : NONE;
}

uint32_t TtAttributeEffectName(uint32_t effect) {
    return effect < ATTRIBUTE_EFFECT_NONE ? EFFECT_NAMES[effect] : 0;
}

// The tooltip classes are local to this file, so other code creates them through these plain
// functions.
int32_t TtAttributeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CAttributeTip::Proc(hdr, p1, p2);
}

int32_t TtAttributeEffectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CAttributeEffectTip::Proc(hdr, p1, p2);
}

}  // namespace Ui::ToolTip
