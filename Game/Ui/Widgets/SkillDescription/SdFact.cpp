/*
 * Works out the name, value and icon of one skill fact and shows them as a line with a text child
 * and an image child. SkillFactDataType picks the payload, SkillResolveValue replaces script
 * variables by their parameters, and SkillFactValueOf feeds the results to the arithmetic
 * functions and pairs the number with its text templates. FactName and FactValueText encode the
 * two halves, which SetSkillFact joins. The public setters first go through Store, which ends the
 * call when the inputs are unchanged, and finish in Show, which writes to both children.
 */
#include "Game/Ui/Widgets/SkillDescription/SdFact.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Ui {
namespace {

using Content::CSkillDef;
using ContentFact = Content::CSkillDescriptionFact;
using Content::ParamValue;
using SkillDescription::CharacterStats;

// TEXT_FACT joins the two halves of a line: the name goes in as PARAM_CODED and the value or kind
// as PARAM_CODED_2.
constexpr uint32_t TEXT_FACT = 47494;
constexpr uint32_t TEXT_FLAG_FACT = 49151;
constexpr uint32_t TEXT_AREA = 141456;
constexpr uint32_t TEXT_INTERACT = 141457;
constexpr uint32_t TEXT_ATTRIBUTE_NAME = 49625;
constexpr uint32_t TEXT_BUFF_NAME = 49627;
constexpr uint32_t TEXT_BUFF_NAME_TIMED = 49626;
constexpr uint32_t TEXT_NUMBER_NEGATIVE = 49784;
constexpr uint32_t ICON_FLAG = 193747;
constexpr uint32_t ICON_AREA = 465213;
constexpr uint32_t ICON_INTERACT = 465214;
constexpr uint32_t SKILL_TYPE_ABILITY = 0;
constexpr uint32_t SKILL_TYPE_BUFF = 1;
constexpr uint32_t WEAPON_TYPE_NONE = 23;
// Upper limit for the level before the monster tables and the weapon power are looked up for a
// strike.
constexpr uint32_t LEVEL_MAX = 100;
constexpr uint32_t RARITY_STRIKE = 2;
constexpr uint32_t PARAM_NUMBER = 1;
constexpr uint32_t PARAM_CODED = 13;
constexpr uint32_t PARAM_CODED_2 = 14;
// One past the payload codes 0 to 6 of SkillFactDataType, so it falls to the default case of
// SkillFactValueOf.
constexpr uint32_t DATA_NONE = 7;

// Indexed by the declared fact type. Entry 2 is 0 because buff facts take their icon from the buff
// skill; SkillFactIconId handles that type before it reads the table.
constexpr uint32_t FACT_ICONS[SD_FACT_TYPES] = {157204, 356527, 0,      157199, 157206, 157204, 157200,
                                                157201, 157202, 157203, 157206, 157207, 157208};
// Indexed by the declared fact type. A 0, as at 1 and 2, means no fixed name; FactName names
// attribute and buff payloads before it gets here and logs an error for what is left.
constexpr uint32_t FACT_NAMES[SD_FACT_TYPES] = {23939, 0,     0,     49505, 46704, 49493, 48366,
                                                46342, 48397, 49012, 47117, 48997, 48468};
// The array length is the first invalid area type, so the range check in SetAreaFact is also the
// bounds check for this table. INTERACT_NAMES works the same way with SetInteractFact.
constexpr uint32_t AREA_NAMES[SD_AREA_NONE] = {168327, 168328, 168325, 168329, 168330,
                                               174539, 174540, 176110, 180026, 180027};
constexpr uint32_t INTERACT_NAMES[SD_INTERACT_NONE] = {186796, 187502, 187503, 190473, 191115, 191177, 191247};

// Content values can be anything: round and clamp without the fast paths'
// range assertions.
int64_t NearestInt(double v) {
    if (!std::isfinite(v))
        return 0;
    // The clamp has to come before the cast, which is undefined for a double outside the integer's
    // range. nearbyint follows the current rounding mode; by default halves go to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int64_t>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// Rounds up, so 0.2 gives 1 and 600.0 stays 600. Negative values, zero, NaN and infinity give 0,
// and large values stop at the uint32_t maximum.
uint32_t CeilUnsigned(double v) {
    if (!std::isfinite(v) || v <= 0.0)
        return 0;
    return static_cast<uint32_t>(std::ceil(std::min(v, 4294967295.0)));
}

// Folds only the letters A to Z; other characters must match exactly. Two null pointers count as
// equal, a null and a string do not. The terminator takes part in the comparison, so a string that
// is a prefix of the other fails at its end.
bool NamesEqualNoCase(const wchar* a, const wchar* b) {
    if (!a || !b)
        return a == b;
    for (;; ++a, ++b) {
        wchar x = *a, y = *b;
        if (x >= u'A' && x <= u'Z')
            x = static_cast<wchar>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = static_cast<wchar>(y - u'A' + u'a');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// Finds the script whose parameters stand behind a skill's variables. An ability's own script wins
// over that of its first tier; a buff has only the first tier to ask. Other skill types, and
// skills without tiers, give null.
const Content::CScript* ScriptOf(const CSkillDef* skill) {
    if (!skill)
        return nullptr;
    if (skill->GetType() == SKILL_TYPE_ABILITY) {
        const Content::CSkillAbility* ability = skill->GetSkillAbility();
        if (!ability)
            return nullptr;
        if (ability->GetScript())
            return ability->GetScript();
        return ability->GetTierCount() && ability->GetTier(0) ? ability->GetTier(0)->GetScript() : nullptr;
    }
    if (skill->GetType() == SKILL_TYPE_BUFF) {
        const Content::CSkillBuff* buff = skill->GetSkillBuff();
        return buff && buff->GetTierCount() && buff->GetTier(0) ? buff->GetTier(0)->GetScript() : nullptr;
    }
    return nullptr;
}

// Returns the brief of the first tier, or null when the skill is null, is not a buff or has no
// tier. Later tiers are not consulted.
const Content::CSkillBuffDescriptionBrief* BriefOf(const CSkillDef* skill) {
    if (!skill || skill->GetType() != SKILL_TYPE_BUFF)
        return nullptr;
    const Content::CSkillBuff* buff = skill->GetSkillBuff();
    return buff && buff->GetTierCount() && buff->GetTier(0) ? buff->GetTier(0)->GetDescriptionBrief() : nullptr;
}

uint32_t U32(const CSkillDef* skill, const ParamValue* v) {
    return ContentVariantGetU32(SkillResolveValue(skill, v));
}

float F32(const CSkillDef* skill, const ParamValue* v) {
    return ContentVariantGetFloat(SkillResolveValue(skill, v));
}

// The content value is an index, and the result is the character's amount at that index. An index
// out of range is logged and counts as 0, so the attribute bonus drops out of the formula while
// the rest of the fact still shows.
uint32_t Attribute(const CSkillDef* skill, const ParamValue* v, const CharacterStats& stats) {
    const uint32_t attribute = ContentVariantGetEnum(SkillResolveValue(skill, v));
    if (attribute >= SkillDescription::STATS_ATTRIBUTES) {
        LogPrintf(LOG_ERROR, "SkillDescription: a fact names attribute %u (attribute < arrsize(m_effectiveAttributes))",
                  attribute);
        return 0;
    }
    return stats.values[attribute];
}

const wchar* NumberText(uint32_t templateId, uint64_t value) {
    return TextEncodeIdArgs(templateId, {TextParamNumber(PARAM_NUMBER, static_cast<uint32_t>(value))});
}

// The reference to the buff is resolved with the script of the skill that applies it, since that
// skill owns the fact. data must not be null.
const CSkillDef* BuffSkillOf(const CSkillDef* skill, const Content::CSkillDescriptionFactDataBuff* data) {
    return Content::ContentDefCast<CSkillDef>(
        ContentVariantGetDef(SkillResolveValue(skill, data->GetBuffValue()), CSkillDef::TYPE));
}

// Builds the buff's name, with its duration in seconds when it has one. A duration of 0 selects
// the template without a time, so no zero is shown. A reference that does not lead to a buff with
// a brief gives the none text.
std::u16string BuffName(const CSkillDef* skill, const Content::CSkillDescriptionFactDataBuff* data) {
    const CSkillDef* buffSkill = BuffSkillOf(skill, data);
    const Content::CSkillBuffDescriptionBrief* brief = BriefOf(buffSkill);
    if (!brief)
        return TextEncodeId(SkillDescription::SD_TEXT_NONE);
    uint32_t nameId = 0;
    brief->GetTextName(&nameId);
    const std::u16string name = ContentTextToString(nameId);
    const uint64_t ms = ContentVariantGetTime(SkillResolveValue(skill, data->GetDurationValue()));
    if (!ms)
        return TextEncodeIdArgs(TEXT_BUFF_NAME, {TextParamString(PARAM_CODED, name.c_str())});
    // Capped first because an unsigned value above INT64_MAX would turn negative in the signed
    // conversion.
    const int64_t seconds = ContentTimeToSeconds(static_cast<int64_t>(std::min<uint64_t>(ms, INT64_MAX)));
    return TextEncodeIdArgs(TEXT_BUFF_NAME_TIMED, {TextParamString(PARAM_CODED, name.c_str()),
                                                   TextParamNumber(PARAM_NUMBER, static_cast<uint32_t>(seconds))});
}

// Tries the sources from most to least specific: the fact's custom name, then the name of its
// attribute or buff, then the table entry for its declared type. The payload code and the declared
// type are separate numberings, so a type 3 fact without a custom name, attribute or buff payload
// gives 49505.
std::u16string FactName(const CSkillDef* skill, const ContentFact* fact, const CharacterStats& stats) {
    uint32_t own = 0;
    fact->GetTextCustomName(&own);
    if (own)
        return ContentTextToString(own);
    const uint32_t dataType = SkillFactDataType(fact);
    if (dataType == 1) {
        const uint32_t attribute =
            ContentVariantGetEnum(SkillResolveValue(skill, fact->GetSkillDescriptionFactDataAttributeAdjust()->GetAttributeValue()));
        (void)stats;
        const wchar* attributeName = ConstCharAttributeGetText(attribute);
        return TextEncodeIdArgs(TEXT_ATTRIBUTE_NAME, {TextParamString(PARAM_CODED, attributeName ? attributeName : u"")});
    }
    if (dataType == 2)
        return BuffName(skill, fact->GetSkillDescriptionFactDataBuff());
    const uint32_t type = fact->GetType();
    if (type >= SD_FACT_TYPES || !FACT_NAMES[type]) {
        LogPrintf(LOG_ERROR, "SkillDescription: fact type %u has no name (skillFact->GetType())", type);
        return TextEncodeId(SkillDescription::SD_TEXT_NONE);
    }
    return TextEncodeId(FACT_NAMES[type]);
}

// A positive template of 0 means there is no value to show. Otherwise the sign is carried by the
// template and the number is a magnitude: -120 with the pair 49415 and 47840 is shown as 120 in
// 47840. A negative value without a negative template is shown as 0.
std::u16string FactValueText(const CSkillDef* skill, const ContentFact* fact, const CharacterStats& stats) {
    const SkillFactNumber number = SkillFactValueOf(skill, fact, stats);
    if (!number.positive)
        return TextEncodeId(SkillDescription::SD_TEXT_NONE);
    const bool negative = number.value < 0 && number.negative;
    const uint64_t shown = static_cast<uint64_t>(negative ? -number.value : std::max<int64_t>(number.value, 0));
    const std::u16string digits = NumberText(negative ? number.negative : number.positive, shown);
    if (SkillFactDataType(fact) != 2)
        return digits;
    // A buff's digits are set into the description text of the buff itself. SkillFactValueOf
    // returns a zero template when the brief is missing, so the function has already returned in
    // that case.
    const Content::CSkillBuffDescriptionBrief* brief = BriefOf(BuffSkillOf(skill, fact->GetSkillDescriptionFactDataBuff()));
    uint32_t valueTemplate = 0;
    if (brief)
        brief->GetTextDescription(&valueTemplate);
    return TextEncodeIdArgs(valueTemplate, {TextParamString(PARAM_CODED, digits.c_str())});
}

}  // namespace

// Classifies a fact by the payload it carries, not by its declared type. The first payload found
// wins, so the order of the tests matters if a fact has more than one. The codes are the case
// labels in SkillFactValueOf, and 1 and 2 are also tested by FactName, FactValueText and
// SkillFactIconId.
uint32_t SkillFactDataType(const ContentFact* fact) {
    if (!fact)
        return DATA_NONE;
    if (fact->GetSkillDescriptionFactDataAdjustByAttributeAndLevel())
        return 0;
    if (fact->GetSkillDescriptionFactDataAttributeAdjust())
        return 1;
    if (fact->GetSkillDescriptionFactDataBuff())
        return 2;
    if (fact->GetSkillDescriptionFactDataDistance())
        return 3;
    if (fact->GetSkillDescriptionFactDataHealthAdjust())
        return 4;
    if (fact->GetSkillDescriptionFactDataStrike())
        return 5;
    if (fact->GetSkillDescriptionFactDataTime())
        return 6;
    return DATA_NONE;
}

// Plain values and null pass straight through. A variable is looked up among the script parameters
// of the given skill, so the caller must pass the skill that owns the value. The parameter's value
// is returned as it stands and is not resolved a second time. A missing parameter is logged and
// gives null.
const ParamValue* SkillResolveValue(const CSkillDef* skill, const ParamValue* value) {
    if (!value || value->type != Content::CONTENT_TYPE_VARIABLE)
        return value;
    const Content::NameKey key = ContentVariantGetVariable(value);
    const Content::CScript* script = ScriptOf(skill);
    if (script)
        for (uint32_t i = 0; i < script->GetParamCount(); ++i) {
            const Content::CParamValue* param = script->GetParam(i);
            // The hash is a cheap first filter; the name comparison then rules out two names that
            // share a hash.
            if (param && param->GetKey().hash == key.hash && NamesEqualNoCase(param->GetKey().str, key.str))
                return param->GetValue();
        }
    LogPrintf(LOG_ERROR, u"SkillDescription: skill %u has no script parameter '%s' (scriptParamValue)",
              skill ? skill->GetDataId() : 0u, key.str ? key.str : u"");
    return nullptr;
}

// Computes base + attributeFactor * attribute + levelFactor * level ^ levelExponent. With base
// 100, factor 0.5 on 1000, and factor 2 on level 80 with exponent 1, that is 100 + 500 + 160 =
// 760. The sum is formed in double and rounded once at the end, where NearestInt also limits it to
// the int32_t range.
int64_t SkillAdjustByAttributeAndLevel(uint32_t base, float attributeFactor, uint32_t attribute, float levelFactor,
                                       uint32_t level, float levelExponent) {
    const double v = static_cast<double>(base) + static_cast<double>(attributeFactor) * attribute +
                     static_cast<double>(levelFactor) * std::pow(static_cast<double>(level), levelExponent);
    return NearestInt(v);
}

// The bonus is floored before the base is added, and the hits multiply the finished amount. Base
// 100, factor 0.25 on 1001 and 2 hits give floor(250.25) = 250, then 350, then 700. A negative
// factor rounds away from zero: -250.25 becomes -251, which gives -302.
int64_t SkillHealthAdjust(uint32_t base, float attributeFactor, uint32_t attribute, uint32_t count) {
    const double scaled = std::floor(static_cast<double>(attributeFactor) * attribute);
    return static_cast<int64_t>(count) * (static_cast<int64_t>(base) + NearestInt(scaled));
}

// Rounds after the stacks and again after the factor, then multiplies by the number of whole
// intervals in the duration. 10 per stack, 3 stacks and factor 1.5 give 45; over 10 seconds with
// interval 3 there are 3 pulses, so 135. The interval divides seconds, not milliseconds. Without a
// duration or an interval the value counts once, while a duration shorter than the interval gives
// 0.
int64_t SkillBuffFactValue(int64_t perStack, uint32_t stacks, float finalFactor, uint64_t durationMs,
                           uint32_t interval) {
    const int64_t b = NearestInt(static_cast<double>(NearestInt(static_cast<double>(perStack) * stacks)) * finalFactor);
    const int64_t seconds = ContentTimeToSeconds(static_cast<int64_t>(std::min<uint64_t>(durationMs, INT64_MAX)));
    const int64_t n = durationMs && interval ? seconds / interval : 1;
    return n * b;
}

uint32_t SkillStrikeValue(float multiplier, float coefficient, uint32_t base, float weaponMid, uint32_t attribute1,
                          uint32_t level, uint32_t count) {
    level = std::min(level, LEVEL_MAX);
    const double sum = static_cast<double>(ConstTableGetMonsterDefense(level)) + ConstTableGetMonsterAttribute(level);
    // Guards the division when both table values for this level are 0; the ratio is then 0 and the
    // minimum below takes over.
    const double r = sum != 0.0 ? attribute1 / sum : 0.0;
    double x = static_cast<double>(multiplier) * coefficient * r * (static_cast<double>(base) + weaponMid);
    // Written as a negation so that NaN, which fails every comparison, also ends up at the minimum
    // of 1 per hit.
    if (!(x >= 1.0))
        x = 1.0;
    // One hit is rounded, half up, before it is multiplied, so the total is a whole multiple of
    // the single hit: 300.4 with 3 hits gives 900, not 901. The product of two 32-bit values fits
    // in uint64_t, and the last step caps it to 32 bits.
    const uint64_t rounded = static_cast<uint64_t>(std::min(x + 0.5, 4294967295.0));
    return static_cast<uint32_t>(std::min<uint64_t>(rounded * count, 0xFFFFFFFFu));
}

// Derives the weapon type from the palettes that refer to the skill. Palettes without a weapon
// type are ignored, and the others must agree. Both no palette and conflicting palettes give 0,
// but only the conflict is logged.
uint32_t SkillPaletteWeaponType(const CSkillDef* skill) {
    Content::IContext* content = ContentContext();
    if (!skill || !content)
        return 0;
    uint32_t cursor = 0, found = 0, weaponType = 0;
    while (const Content::IContentDef* source = content->IterateRefSources(&skill->m_header, &cursor)) {
        const auto* palette = Content::ContentDefCast<Content::CSkillPaletteDef>(source);
        if (!palette || palette->GetWeaponType() == WEAPON_TYPE_NONE)
            continue;
        // Testing found first keeps the initial weaponType of 0 from being taken for a type
        // already seen. The count goes up on a change of type, not for each palette, so three
        // palettes of one type still count as 1.
        if (found && palette->GetWeaponType() == weaponType)
            continue;
        weaponType = palette->GetWeaponType();
        ++found;
    }
    if (found > 1) {
        LogPrintf(LOG_ERROR, "The skill-palettes referencing skill %i use multiple weapon-types.",
                  static_cast<int>(skill->GetDataId()));
        return 0;
    }
    return found ? weaponType : 0;
}

// Returns the value with its positive and negative template ids, in that order. A negative id of 0
// means the kind has no negative form, and a positive id of 0 means there is no value at all,
// which is also the result for a null fact.
SkillFactNumber SkillFactValueOf(const CSkillDef* skill, const ContentFact* fact,
                                 const CharacterStats& stats) {
    const uint32_t level = stats.values[SkillDescription::STATS_LEVEL];
    switch (SkillFactDataType(fact)) {
        case 0: {
            const auto* d = fact->GetSkillDescriptionFactDataAdjustByAttributeAndLevel();
            const int64_t one = SkillAdjustByAttributeAndLevel(
                U32(skill, d->GetBaseValue()), F32(skill, d->GetAttributeBonusMultiplierValue()),
                Attribute(skill, d->GetAttributeBonusAttributeValue(), stats),
                F32(skill, d->GetLevelBonusMultiplierValue()), level, F32(skill, d->GetLevelBonusExponentValue()));
            return {one * U32(skill, d->GetHitCountValue()), 23938, 23937};
        }
        case 1: {
            // Starts at zero, and the second number of the pair is the one shown.
            int32_t pair[2] = {};
            ContentVariantGetPair(SkillResolveValue(skill, fact->GetSkillDescriptionFactDataAttributeAdjust()->GetAdjustRangeValue()),
                                  pair);
            return {pair[1], 49628, 49624};
        }
        case 2: {
            const auto* d = fact->GetSkillDescriptionFactDataBuff();
            const CSkillDef* buffSkill = BuffSkillOf(skill, d);
            const Content::CSkillBuffDescriptionBrief* brief = BriefOf(buffSkill);
            if (!brief)
                return {0, 0, 0};
            // Two skills are in play. The brief's values are resolved with buffSkill, whose script
            // defines their variables, while the apply count and the duration belong to the fact
            // and are resolved with skill. Swapping them would look parameters up in the wrong
            // script.
            const int64_t perStack = SkillAdjustByAttributeAndLevel(
                U32(buffSkill, brief->GetBaseValue()), F32(buffSkill, brief->GetAttributeBonusMultiplierValue()),
                Attribute(buffSkill, brief->GetAttributeBonusAttributeValue(), stats),
                F32(buffSkill, brief->GetLevelBonusMultiplierValue()), level,
                F32(buffSkill, brief->GetLevelBonusExponentValue()));
            const int64_t v = SkillBuffFactValue(
                perStack, U32(skill, d->GetApplyCountValue()), F32(buffSkill, brief->GetDisplayMultiplierValue()),
                ContentVariantGetTime(SkillResolveValue(skill, d->GetDurationValue())),
                U32(buffSkill, brief->GetPulsePeriodValue()));
            return {v, SkillDescription::SD_TEXT_NUMBER, TEXT_NUMBER_NEGATIVE};
        }
        case 3:
            return {CeilUnsigned(F32(skill, fact->GetSkillDescriptionFactDataDistance()->GetValue())), 48645, 0};
        case 4: {
            const auto* d = fact->GetSkillDescriptionFactDataHealthAdjust();
            return {SkillHealthAdjust(U32(skill, d->GetBaseValue()), F32(skill, d->GetBonusMultiplierValue()),
                                      Attribute(skill, d->GetBonusAttributeValue(), stats),
                                      U32(skill, d->GetHitCountValue())),
                    49415, 47840};
        }
        case 5: {
            const auto* d = fact->GetSkillDescriptionFactDataStrike();
            const uint32_t weaponType = SkillPaletteWeaponType(skill);
            const bool monster = stats.values[SkillDescription::STATS_IS_PLAYER] == 0;
            // The weapon power lookup needs the limited level too; SkillStrikeValue limits its own
            // copy again.
            const uint32_t atLevel = std::min(level, LEVEL_MAX);
            const ConstItem::PowerRange range = ConstItem::GetWeaponPowerRange(
                weaponType, ConstItem::GetWeaponPower(RARITY_STRIKE, weaponType, atLevel, monster));
            // A strike is shown for the middle of the weapon's power range: 900 to 1100 gives
            // 1000.
            const float mid = static_cast<float>(range.min + range.max) * 0.5f;
            float multiplier = 1.0f;
            const std::u16string name = u"Vlm.Common.Configuration.Base Damage Multiplier";
            const auto* config = Content::ContentDefCast<Content::CConfigurationDef>(ContentContext()->FindByName(
                Content::CONTENT_TYPE_CONFIGURATION, {name.c_str(), ContentHashName(name.c_str())}));
            // The multiplier stays at 1.0, which leaves the damage unscaled, when the
            // configuration entry is missing or is not a number.
            if (config && config->GetType() == Content::CONTENT_TYPE_NUMBER)
                multiplier = ContentVariantGetFloat(config->GetValue());
            else
                LogPrintf(LOG_ERROR, u"SkillDescription: %s is missing or not a number (baseDamageMultiplierConfig)",
                          name.c_str());
            return {SkillStrikeValue(multiplier, F32(skill, d->GetDamageMultiplyValue()), U32(skill, d->GetDamageAdjustValue()),
                                     mid, stats.values[1], level, U32(skill, d->GetHitCountValue())),
                    47760, 0};
        }
        case 6: {
            const uint64_t ms = ContentVariantGetTime(SkillResolveValue(skill, fact->GetSkillDescriptionFactDataTime()->GetValue()));
            return {ContentTimeToSeconds(static_cast<int64_t>(std::min<uint64_t>(ms, INT64_MAX))), 49204, 0};
        }
        default:
            return {0, 0, 0};
    }
}

// 0 is not an icon but a signal that the fact has a buff payload and the caller must take the icon
// from the buff skill. A fact declared as type 2 without that payload has no buff to ask, so it is
// logged and borrows entry 3. Null and unknown types get the default icon.
uint32_t SkillFactIconId(const ContentFact* fact) {
    if (!fact)
        return SD_ICON_DEFAULT;
    if (SkillFactDataType(fact) == 2)
        return 0;
    const uint32_t type = fact->GetType();
    if (type == 2) {
        LogPrintf(LOG_ERROR, "SkillDescription: Buff-facts get their icon from ISkillDef");
        return FACT_ICONS[3];
    }
    return type < SD_FACT_TYPES ? FACT_ICONS[type] : SD_ICON_DEFAULT;
}

//============================================================================
// The fact line
//============================================================================

void CSkillDescriptionFact::Create(const FrameParam* createParam) {
    (void)createParam;
    // The text is child 0 and the image child 1; the methods below find them by these numbers.
    const FrameId self = ThisFrame();
    if (const FrameId text = FrameCreate(self, 0x30, 0, CtlTextProc, nullptr)) {
        CtlTextSetStyle(text, 22);
        const uint32_t color = 0xFFB0B0B0u;
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    }
    FrameCreate(self, 0xB0, 1, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
}

// Remembers the inputs and tells whether they changed, which spares the setters the encoding work
// when they are called repeatedly. Skill and fact are compared by pointer, so an edit inside the
// same object goes unnoticed. The stats belong to the comparison because the shown values are
// computed from them.
bool CSkillDescriptionFact::Store(const CSkillDef* skill, uint32_t flag, uint32_t area, uint32_t interact,
                                  const ContentFact* fact, const CharacterStats& stats) {
    if (skill == m_skill && flag == m_flag && area == m_areaType && interact == m_interactType && fact == m_fact &&
        SkillDescription::CharacterStatsEqual(stats, m_stats))
        return false;
    m_skill = skill;
    m_flag = flag;
    m_areaType = area;
    m_interactType = interact;
    m_fact = fact;
    m_stats = stats;
    return true;
}

// Null and an empty icon path both clear the image. The native size is invalidated each time
// because a new text can change the width.
void CSkillDescriptionFact::Show(const wchar* text, const wchar* icon) {
    const FrameId self = ThisFrame();
    if (const FrameId label = FrameGetChild(self, 0))
        CtlTextSetText(label, text);
    if (SimpleImage::CSimpleImageFrame* image = SimpleImage::CSimpleImageFrame::FromChild(&self, 1))
        image->SetImage(icon && icon[0] ? icon : nullptr, {32.0f, 32.0f});
    FrameInvalidateNativeSize(self);
}

void CSkillDescriptionFact::ShowIconId(const wchar* text, uint32_t iconId) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    Show(text, FileMakeIdPath(iconId, path) ? path : nullptr);
}

// SD_FACT_FLAG is the one flag with a text of its own; other values show the none text with the
// default icon. The unused kinds are stored as their none values, so a later switch to another
// kind of fact is seen as a change.
void CSkillDescriptionFact::SetFlagFact(const CSkillDef* skill, uint32_t flag, const CharacterStats& stats) {
    if (!Store(skill, flag, SD_AREA_NONE, SD_INTERACT_NONE, nullptr, stats))
        return;
    if (flag == SD_FACT_FLAG)
        ShowIconId(TextEncodeId(TEXT_FLAG_FACT), ICON_FLAG);
    else
        ShowIconId(TextEncodeId(SkillDescription::SD_TEXT_NONE), SD_ICON_DEFAULT);
}

void CSkillDescriptionFact::SetInteractFact(const CSkillDef* skill, uint32_t interactType, const CharacterStats& stats) {
    if (!Store(skill, 0, SD_AREA_NONE, interactType, nullptr, stats))
        return;
    // Keeps the index inside INTERACT_NAMES. The bad value is already stored, so repeating the
    // same call returns early and does not log again.
    if (interactType >= SD_INTERACT_NONE) {
        LogPrintf(LOG_ERROR, "SkillDescription: interaction type %u (No valid case for switch variable 'interactType')",
                  interactType);
        ShowIconId(TextEncodeId(SkillDescription::SD_TEXT_NONE), SD_ICON_DEFAULT);
        return;
    }
    // Both parts are held in strings because the outer encode receives pointers to them.
    // Interaction type 0 joins text 141457 with text 186796.
    const std::u16string name = TextEncodeId(TEXT_INTERACT);
    const std::u16string kind = TextEncodeId(INTERACT_NAMES[interactType]);
    ShowIconId(TextEncodeIdArgs(TEXT_FACT, {TextParamString(PARAM_CODED, name.c_str()),
                                            TextParamString(PARAM_CODED_2, kind.c_str())}),
               ICON_INTERACT);
}

void CSkillDescriptionFact::SetAreaFact(const CSkillDef* skill, uint32_t areaType, const CharacterStats& stats) {
    if (!Store(skill, 0, areaType, SD_INTERACT_NONE, nullptr, stats))
        return;
    // The same bounds check for AREA_NAMES: area type 2 gives text 168325, while SD_AREA_NONE and
    // above end here.
    if (areaType >= SD_AREA_NONE) {
        LogPrintf(LOG_ERROR, "SkillDescription: area type %u (No valid case for switch variable 'areaType')", areaType);
        ShowIconId(TextEncodeId(SkillDescription::SD_TEXT_NONE), SD_ICON_DEFAULT);
        return;
    }
    const std::u16string name = TextEncodeId(TEXT_AREA);
    const std::u16string kind = TextEncodeId(AREA_NAMES[areaType]);
    ShowIconId(TextEncodeIdArgs(TEXT_FACT, {TextParamString(PARAM_CODED, name.c_str()),
                                            TextParamString(PARAM_CODED_2, kind.c_str())}),
               ICON_AREA);
}

// Without a skill there is no script to search, so this suits facts whose values are plain; a
// variable would be logged and stay unresolved.
void CSkillDescriptionFact::SetFact(const ContentFact* fact, const CharacterStats& stats) {
    SetSkillFact(nullptr, fact, stats);
}

void CSkillDescriptionFact::SetSkillFact(const CSkillDef* skill, const ContentFact* fact,
                                         const CharacterStats& stats) {
    if (!Store(skill, 0, SD_AREA_NONE, SD_INTERACT_NONE, fact, stats))
        return;
    if (!fact) {
        ShowIconId(TextEncodeId(SkillDescription::SD_TEXT_NONE), SD_ICON_DEFAULT);
        return;
    }
    const std::u16string name = FactName(skill, fact, stats);
    const std::u16string value = FactValueText(skill, fact, stats);
    const wchar* text = TextEncodeIdArgs(TEXT_FACT, {TextParamString(PARAM_CODED, name.c_str()),
                                                     TextParamString(PARAM_CODED_2, value.c_str())});
    const uint32_t iconId = SkillFactIconId(fact);
    if (iconId) {
        ShowIconId(text, iconId);
        return;
    }
    // An icon id of 0 stands for a buff payload, so the icon file comes from the buff skill
    // itself. A skill that is missing, of another type or without an icon path falls back to the
    // default icon.
    const CSkillDef* buffSkill = BuffSkillOf(skill, fact->GetSkillDescriptionFactDataBuff());
    if (buffSkill && buffSkill->GetType() == SKILL_TYPE_BUFF && buffSkill->GetFileIcon().str &&
        buffSkill->GetFileIcon().str[0])
        Show(text, buffSkill->GetFileIcon().str);
    else
        ShowIconId(text, SD_ICON_DEFAULT);
}

// Asks the label for its coded text and collects it in m_shown, which is emptied first so that old
// text cannot remain when there is no label. The pointer refers to that member, so it holds only
// until the next call. The result is an empty string, not null, when there is nothing to return.
const wchar* CSkillDescriptionFact::GetText() const {
    m_shown.SetCount(0);
    if (const FrameId label = FrameGetChild(ThisFrame(), 0))
        FrameSendMsg(label, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &m_shown);
    return m_shown.Count() ? m_shown.Ptr() : u"";
}

const wchar* CSkillDescriptionFact::GetIcon() const {
    const FrameId self = ThisFrame();
    const SimpleImage::CSimpleImageFrame* image = SimpleImage::CSimpleImageFrame::FromChild(&self, 1);
    return image ? image->GetFileName() : nullptr;
}

void CSkillDescriptionFact::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    // A local copy of the content rectangle that both placements receive by pointer, the image
    // before the text.
    RectF margins = rec->content;
    if (const FrameId image = FrameGetChild(ThisFrame(), 1))
        FramePlaceInMargins(image, 0x86, &margins, nullptr);
    if (const FrameId text = FrameGetChild(ThisFrame(), 0))
        FramePlaceInMargins(text, 6, &margins, nullptr);
}

// The text is measured with the width the image leaves, not below 0, because that width may decide
// how it wraps. An image of 32 by 32 and a text of 180 by 16 give 212 by 32.
int32_t CSkillDescriptionFact::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId image = FrameGetChild(ThisFrame(), 1), text = FrameGetChild(ThisFrame(), 0);
    const Vec2 imageSize = image ? FrameMeasureNativeSize(image, {query->availableWidth, query->availableHeight})
                                 : Vec2{0.0f, 0.0f};
    const Vec2 textSize = text ? FrameMeasureNativeSize(text, {std::max(0.0f, query->availableWidth - imageSize.x),
                                                               query->availableHeight})
                               : Vec2{0.0f, 0.0f};
    *query->nativeSize = {imageSize.x + textSize.x, std::max(imageSize.y, textSize.y)};
    return 0;
}

}  // namespace Ui
