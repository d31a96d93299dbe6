/*
 * Holds the rules behind each profession's resource, state and skill bar slots, and reads their
 * tuning values from the content by name. Server updates enter through SetState and the resource
 * setters, which bound most values before storing them, and the skill bar then asks the same
 * objects for costs, fractions and palettes. A state change runs in a fixed order: store, tell the
 * owner, tell the observers, refresh the controlled character's skill bar. The meter-based kinds
 * keep no current number but work it out from the clock at each read. Tuning values and palettes
 * are looked up again at every call, so nothing here has to be refreshed when they are needed.
 */
#include "Game/Char/CharProfession.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"

#include <algorithm>
#include <iterator>

namespace CharClient {

namespace {

// The position in this table is the profValue that callers pass, so entries must not be reordered
// or inserted in the middle without changing the index constants below. A list shorter than
// CHAR_PROFESSION_CONFIGS would still compile and leave null names at the end.
constexpr const wchar* PROFESSION_CONFIG_NAMES[CHAR_PROFESSION_CONFIGS] = {
    u"Vlm.Common.Configuration.Profession.Elemental Attunement Cooldown Time",
    u"Vlm.Common.Configuration.Profession.Elemental Energy Max",
    u"Vlm.Common.Configuration.Profession.Elemental Energy Regen Interval",
    u"Vlm.Common.Configuration.Profession.Zedovedo Supply Max",
    u"Vlm.Common.Configuration.Profession.Zedovedo Supply Per Kill",
    u"Vlm.Common.Configuration.Profession.Zivozavi Resolve Max",
    u"Vlm.Common.Configuration.Profession.Zivozavi Resolve Rate",
    u"Vlm.Common.Configuration.Profession.Dedera Concentration Max",
    u"Vlm.Common.Configuration.Profession.Dedera Concentration Lost On Damage",
    u"Vlm.Common.Configuration.Profession.Dedera Concentration Combat Rate",
    u"Vlm.Common.Configuration.Profession.Dedera Concentration Idle Rate",
    u"Vlm.Common.Configuration.Profession.Dedera Combat To Idle Wait Time",
    u"Vlm.Common.Configuration.Profession.Dedera Outgoing Damage Magic Number",
    u"Vlm.Common.Configuration.Profession.Necro Life Force Base Percent Per Death",
    u"Vlm.Common.Configuration.Profession.Necro Souls Per Death",
    u"Vlm.Common.Configuration.Profession.Necro Soul Reaping Max Distance",
    u"Vlm.Common.Configuration.Profession.Necro Grave Veil Health Multiplier",
    u"Vlm.Common.Configuration.Profession.Thief Initiative Max",
    u"Vlm.Common.Configuration.Profession.Thief Initiative Rate",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Per Hit",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Rate Degen",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Rate Degen Wait Time",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 0 Damage Multiplier",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 1",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 1 Damage Multiplier",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 2",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 2 Damage Multiplier",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 2 Required Level",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 3",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 3 Damage Multiplier",
    u"Vlm.Common.Configuration.Profession.Warrior Adrenaline Stage 3 Required Level",
};

// Indices into PROFESSION_CONFIG_NAMES, counted from 0: entry 23 is "Warrior Adrenaline Stage 1",
// 25 is "Stage 2" and 28 is "Stage 3". The gaps are uneven because stages 2 and 3 also have a
// required level, while stage 1 has none.
constexpr uint32_t WARRIOR_STAGE_1 = 23, WARRIOR_STAGE_2 = 25, WARRIOR_STAGE_3 = 28;
constexpr uint32_t WARRIOR_LEVEL_2 = 27, WARRIOR_LEVEL_3 = 30;
// Indexed by the value of GetStage, 0..3, where 0 means no stage is reached. Stage 2, for example,
// reads entry 26.
constexpr uint32_t WARRIOR_MULTIPLIERS[4] = {22, 24, 26, 29};
// The three warrior stages are the consecutive states 6, 7 and 8; GetStage relies on them being
// adjacent.
constexpr uint32_t STATE_WARRIOR_STAGE_1 = 6;

// The configuration of an index when it holds a value of the type; null,
// logged, otherwise.
const Content::CConfigurationDef* ProfessionConfig(uint32_t profValue, uint32_t type) {
    // The bound must be checked before the table is read, since the index comes straight from the
    // public ConfigGet functions.
    if (profValue >= CHAR_PROFESSION_CONFIGS) {
        LogPrintf(LOG_ERROR, u"Profession: configuration %u is not in the table (entry.profValue == profValue).",
                  profValue);
        return nullptr;
    }
    const wchar* name = PROFESSION_CONFIG_NAMES[profValue];
    const auto* config = Content::ContentDefCast<Content::CConfigurationDef>(
        ContentContext()->FindByName(Content::CConfigurationDef::TYPE, {name, ContentHashName(name)}));
    // The null test has to come first, because GetType is called on the result. The log line then
    // tells the two failures apart: a name the content does not have, and a value held in another
    // type.
    if (!config || config->GetType() != type) {
        LogPrintf(LOG_ERROR, u"Profession: %s is %s; 0 is used.", name,
                  config ? u"of another type" : u"missing from the content");
        return nullptr;
    }
    return config;
}

// A zero maximum gives 0 instead of a division by zero, which is the case for resources that have
// not been set yet. The result is not limited to 1, so callers that need that must clamp their
// inputs.
float Ratio(float value, float maximum) {
    return maximum != 0.0f ? value / maximum : 0.0f;
}

}  // namespace

bool ConstCharProfessionStateIsAttunement(uint32_t state) {
    // One unsigned comparison covers both ends: state 0 wraps to the largest uint32_t and fails,
    // 1..4 become 0..3 and pass, and 5 becomes 4 and fails.
    return state - 1 <= 3;
}

uint32_t ConstCharProfessionShortageText(uint32_t profession) {
    // Zero and the count value are not real professions, so asking for their text is a caller's
    // error. Professions without a text of their own share the default one.
    ASSERTMSG(profession != CHAR_PROFESSION_NONE && profession != CHAR_PROFESSIONS,
              "profession != CHAR_PROFESSION_NONE && profession != CHAR_PROFESSIONS");
    switch (profession) {
        case 2: return 47016;
        case 5: return 47035;
        case 8: return 48311;
        default: return 46415;
    }
}

uint32_t ConfigGetProfessionInt(uint32_t profValue) {
    // Asks for the integer type only. A fractional value stored under the same index is rejected
    // and read as 0, not converted.
    const Content::CConfigurationDef* config = ProfessionConfig(profValue, Content::CONTENT_TYPE_INTEGER);
    return config ? ContentVariantGetU32(config->GetValue()) : 0;
}

float ConfigGetProfessionNumber(uint32_t profValue) {
    const Content::CConfigurationDef* config = ProfessionConfig(profValue, Content::CONTENT_TYPE_NUMBER);
    return config ? ContentVariantGetFloat(config->GetValue()) : 0.0f;
}

const wchar* ConfigGetProfessionName(uint32_t profValue) {
    // Unlike the value readers, an index past the table gives null without a log line.
    return profValue < CHAR_PROFESSION_CONFIGS ? PROFESSION_CONFIG_NAMES[profValue] : nullptr;
}

//============================================================================
// The base
//============================================================================

CProfession::CProfession(CCharacter* owner) : m_ownerCharacter(owner) {
    // The owner is kept as a plain pointer and not released by this class, so it has to outlive
    // the profession; the destructor still hands it to the observers.
    ASSERTMSG(owner, "m_ownerCharacter");
}

CProfession::~CProfession() {
    // The kind's own part is already destroyed when this body runs, so virtual calls no longer
    // reach it. Observers should use the call to unregister, not to ask for the resource.
    ICharacter* owner = GetOwnerCharacter();
    m_notifyList.ForEach(&IProfessionNotify::OnProfessionDestroyed, owner);
    // Checked after the round of calls: an observer still listed here did not unregister and would
    // keep a pointer to a dead object.
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
}

ICharacter* CProfession::GetOwnerCharacter() const {
    // The header only forward-declares CCharacter, and converting to its ICharacter base needs the
    // full type, so this cannot be inline there.
    return m_ownerCharacter;
}

void CProfession::RegisterNotify(IProfessionNotify* notify) {
    // Registering the same observer twice has no effect, so it is told once per change and needs
    // one UnregisterNotify.
    if (!m_notifyList.Find(notify).IsValid())
        m_notifyList.InsertAfter(notify, nullptr);
}

void CProfession::UnregisterNotify(IProfessionNotify* notify) {
    m_notifyList.Remove(notify);
}

void CProfession::SetState(uint32_t state) {
    // The old value is saved and the new one stored before anyone is told. A listener that calls
    // GetState therefore sees the new state and gets the old one as the argument.
    const uint32_t previous = m_state;
    m_state = state;
    if (m_ownerCharacter)
        m_ownerCharacter->NotifyProfessionState(previous);
    ICharacter* owner = GetOwnerCharacter();
    m_notifyList.ForEach(&IProfessionNotify::OnProfessionStateChanged, owner, previous);
    // Only the controlled character's bar is refreshed. This follows the store because slot rules
    // such as the elemental and warrior ones depend on GetState.
    if (m_ownerCharacter && m_ownerCharacter->IsControlled()) {
        CSkillbar* skillbar = m_ownerCharacter->GetSkillbar();
        ASSERTMSG(skillbar, "skillbar");
        if (skillbar)
            skillbar->RefreshSkills();
        ASSERTMSG(m_ownerCharacter->IsPlayer(), "m_ownerCharacter->IsPlayer()");
    }
}

const Content::IContentDef* CProfession::FindPalette(const wchar* name) {
    return ContentContext()->FindByName(Content::CSkillPaletteDef::TYPE, {name, ContentHashName(name)});
}

// The result is allocated with new and belongs to the caller. A monster made here has no morale,
// so its morale setters refuse; the longer CProfessionMonster constructor is the way to get one
// with morale.
CProfession* CharProfessionCreate(CCharacter* owner, uint32_t profession) {
    switch (profession) {
        case 1: return new CProfessionZivozavi(owner);
        case 2: return new CProfessionWarrior(owner);
        case 3: return new CProfessionZedovedo(owner);
        case 4: return new CProfessionDedera(owner);
        case 5: return new CProfessionThief(owner);
        case 6: return new CProfessionElemental(owner);
        case 7: return new CProfessionDiruzo(owner);
        case 8: return new CProfessionNecro(owner);
        case CHAR_PROFESSION_MONSTER: return new CProfessionMonster(owner);
        default:
            LogPrintf(LOG_ERROR, u"Profession: no profession kind for %u.", profession);
            return nullptr;
    }
}

float CProfessionMeter::Value() const {
    // Each call reads the clock again. Code that compares several readings should take one time
    // and pass it to ValueAt or Fraction.
    return ValueAt(TimeGetMs());
}

//============================================================================
// The kinds
//============================================================================

float CProfessionElemental::GetResourceFraction() const {
    return Ratio(static_cast<float>(m_energy), static_cast<float>(m_energyMax));
}

const Content::IContentDef* CProfessionElemental::GetProfessionBar() const {
    return FindPalette(u"Vlm.Common.SkillPalette.Elemental Profession Bar");
}

bool CProfessionElemental::IsProfessionSlotEnabled(uint32_t slot) const {
    // Slots 12..15 stand for attunements 1..4, and the one already active cannot be picked again:
    // in state 2, slot 13 gives 13 - 11 = 2 and is disabled. In state 0 all four are usable. Slots
    // outside 12..15 also answer true, so the caller must pass a profession slot.
    return !(slot >= 12 && slot <= 15 && slot - 11 == GetState());
}

void CProfessionElemental::SetResource(int32_t maximum, int32_t current) {
    // A negative maximum becomes 0 first, because std::clamp needs a lower bound no greater than
    // the upper one. A maximum of 100 with a current of 150 stores 100; a maximum of -5 stores 0
    // for both.
    m_energyMax = static_cast<uint32_t>(std::max(maximum, 0));
    m_energy = static_cast<uint32_t>(std::clamp(current, 0, std::max(maximum, 0)));
}

void CProfessionElemental::SetAttunement(uint32_t attunement) {
    // SetState accepts any number, so the range is checked here. Going through SetState keeps
    // observers and the skill bar informed.
    ASSERTMSG(ConstCharProfessionStateIsAttunement(attunement), "ConstCharProfessionStateIsAttunement(attunement)");
    SetState(attunement);
}

float CProfessionElemental::GetAttunementRecharge(uint32_t attunement) const {
    ASSERTMSG(ConstCharProfessionStateIsAttunement(attunement), "ConstCharProfessionStateIsAttunement(attunement)");
    return 0.0f;
}

bool CProfessionElemental::IsAttunementReady(uint32_t attunement) const {
    ASSERTMSG(ConstCharProfessionStateIsAttunement(attunement), "ConstCharProfessionStateIsAttunement(attunement)");
    return true;
}

bool CProfessionElemental::IsAttunementRecharging(uint32_t attunement) const {
    ASSERTMSG(ConstCharProfessionStateIsAttunement(attunement), "ConstCharProfessionStateIsAttunement(attunement)");
    return false;
}

float CProfessionZedovedo::GetResourceFraction() const {
    return Ratio(static_cast<float>(m_supply), static_cast<float>(m_supplyMax));
}

void CProfessionZedovedo::SetResource(int32_t maximum, int32_t current) {
    m_supplyMax = std::max(maximum, 0);
    // Clamps against the maximum just stored, so the order of these two lines matters.
    m_supply = std::clamp(current, 0, m_supplyMax);
}

float CProfessionZivozavi::GetResourceFraction() const {
    return m_resolve.Fraction(TimeGetMs());
}

const Content::IContentDef* CProfessionZivozavi::GetProfessionBar() const {
    return FindPalette(u"Vlm.Common.SkillPalette.Zivozavi Profession Bar");
}

void CProfessionZivozavi::SetResourceMeter(uint32_t now, float maximum, float rate, float current) {
    m_resolve.Set(now, maximum, rate, current);
}

bool CProfessionDiruzo::CanAfford(uint32_t amount) const {
    // The cost is paid from free room, m_capacity - m_count. With capacity 3 and count 2 a cost of
    // 1 passes; with count 3 only a cost of 0 does. The comparison before the subtraction stops
    // the unsigned difference from wrapping when count exceeds capacity, and costs of 2 or more
    // are refused outright.
    return amount < 2 && m_capacity >= m_count && m_capacity - m_count >= amount;
}

float CProfessionDiruzo::GetResourceFraction() const {
    // Measures what is still free, not what is in use: capacity 3 with count 1 gives 2/3.
    return m_capacity >= m_count ? Ratio(static_cast<float>(m_capacity - m_count), static_cast<float>(m_capacity))
                                 : 0.0f;
}

const Content::IContentDef* CProfessionDiruzo::GetProfessionBar() const {
    return FindPalette(u"Vlm.Common.SkillPalette.Diruzo Profession Bar");
}

void CProfessionDiruzo::SetClones(uint8_t capacity, uint8_t count) {
    // The bytes are stored as they come, so count may be above capacity; CanAfford and
    // GetResourceFraction both allow for that.
    m_capacity = capacity;
    m_count = count;
}

CProfessionMonster::CProfessionMonster(CCharacter* owner) : CProfession(owner) {
    // The maximum is set even without morale, so the mark fraction divides by 100. The flags stay
    // 0, which makes BreakMorale, RestoreMorale and SetMoraleRate refuse.
    m_morale.Set(0, MORALE_MAX, 0.0f, 0.0f);
}

CProfessionMonster::CProfessionMonster(CCharacter* owner, uint8_t moraleKind, float mark, float rate, float current,
                                       uint8_t broken)
    : CProfession(owner), m_moraleFlags(MORALE_ENABLED | (broken ? MORALE_BROKEN : 0)), m_moraleKind(moraleKind),
      m_moraleMark(mark) {
    // The value and rate count from the moment of construction. The mark is on the same 0..100
    // scale, so a mark of 50 reads as a fraction of 0.5.
    m_morale.Set(TimeGetMs(), MORALE_MAX, rate, current);
}

bool CProfessionMonster::CanAfford(uint32_t amount) const {
    LogPrintf(LOG_DEBUG, u"Profession: a monster was asked to afford %u.", amount);
    return false;
}

float CProfessionMonster::GetMoraleMarkFraction() const {
    return Ratio(m_moraleMark, m_morale.Max());
}

float CProfessionMonster::GetMoraleFraction() const {
    return m_morale.Fraction(TimeGetMs());
}

bool CProfessionMonster::BreakMorale() {
    // Breaking twice is refused, so true means the flag really changed. The meter is left as it
    // was; a new value or rate has to come through SetMoraleRate.
    if (!IsMoraleEnabled() || IsMoraleBroken()) {
        LogPrintf(LOG_ERROR, u"Profession: morale break refused (IsMoraleEnabled() && !IsMoraleBroken()).");
        return false;
    }
    m_moraleFlags |= MORALE_BROKEN;
    return true;
}

bool CProfessionMonster::RestoreMorale() {
    if (!IsMoraleEnabled() || !IsMoraleBroken()) {
        LogPrintf(LOG_ERROR, u"Profession: morale restore refused (IsMoraleEnabled() && IsMoraleBroken()).");
        return false;
    }
    // Clears only the broken bit, so the enabled bit survives and morale can be broken again.
    m_moraleFlags &= ~MORALE_BROKEN;
    return true;
}

bool CProfessionMonster::SetMoraleRate(uint32_t now, float rate, float current) {
    // Only the enabled bit is required, so the rate can also be set while morale is broken.
    if (!IsMoraleEnabled()) {
        LogPrintf(LOG_ERROR, u"Profession: morale rate refused (IsMoraleEnabled()).");
        return false;
    }
    m_morale.Set(now, MORALE_MAX, rate, current);
    return true;
}

bool CProfessionNecro::CanAfford(uint32_t amount) const {
    // The cost is a percentage of the maximum, not an amount of life force. With 5000 of 20000 the
    // ratio is 0.25, so a cost of 20 passes and 30 does not. With a maximum of 0 the ratio is 0
    // and only a cost of 0 passes.
    return Ratio(m_lifeForce, m_lifeForceMax) >= static_cast<float>(amount) * 0.01f;
}

float CProfessionNecro::GetResourceFraction() const {
    return Ratio(m_lifeForce, m_lifeForceMax);
}

const Content::IContentDef* CProfessionNecro::GetProfessionBar() const {
    return FindPalette(u"Vlm.Common.SkillPalette.Necro Profession Bar");
}

void CProfessionNecro::SetLifeForce(float current, float maximum) {
    // Current comes before maximum here, the reverse of SetResource. The maximum is fixed first
    // because it is the upper bound of the clamp.
    m_lifeForceMax = maximum > 0.0f ? maximum : 0.0f;
    m_lifeForce = std::clamp(current, 0.0f, m_lifeForceMax);
}

float CProfessionDedera::GetResourceFraction() const {
    return m_concentration.Fraction(TimeGetMs());
}

void CProfessionDedera::SetResourceMeter(uint32_t now, float maximum, float rate, float current) {
    m_concentration.Set(now, maximum, rate, current);
}

float CProfessionThief::GetResourceFraction() const {
    return m_initiative.Fraction(TimeGetMs());
}

const Content::IContentDef* CProfessionThief::GetProfessionBar() const {
    return m_barOverride ? m_barOverride : FindPalette(u"Vlm.Common.SkillPalette.Thief Profession Bar");
}

bool CProfessionThief::IsProfessionBarSkill(uint32_t skillId) const {
    // Goes through GetProfessionBar so that an override palette is searched in place of the
    // standard one.
    const auto* palette = Content::ContentDefCast<Content::CSkillPaletteDef>(GetProfessionBar());
    if (!palette)
        return false;
    for (uint32_t g = 0; g < palette->GetSkillGroupCount(); ++g) {
        const Content::CSkillPaletteSkillGroup* group = palette->GetSkillGroup(g);
        // A null group ends only this inner loop, and the search goes on with the next group.
        // Empty entries are passed over in the same way.
        for (uint32_t s = 0; group && s < group->GetSkillCount(); ++s) {
            const Content::CSkillPaletteSkill* entry = group->GetSkill(s);
            const auto* skill = entry ? static_cast<const Content::CSkillDef*>(entry->m_Name.ptr) : nullptr;
            if (skill && skill->m_DataId == skillId)
                return true;
        }
    }
    return false;
}

void CProfessionThief::SetResourceMeter(uint32_t now, float maximum, float rate, float current) {
    m_initiative.Set(now, maximum, rate, current);
}

void CProfessionThief::SetProfessionBarOverride(const Content::IContentDef* palette) {
    // Setting the palette already in place does nothing, which avoids a needless refresh. Null
    // removes the override and brings back the palette found by name.
    if (palette == m_barOverride)
        return;
    m_barOverride = palette;
    if (m_ownerCharacter && m_ownerCharacter->IsControlled())
        if (CSkillbar* skillbar = m_ownerCharacter->GetSkillbar())
            skillbar->RefreshSkills();
}

float CProfessionWarrior::GetResourceFraction() const {
    return Ratio(static_cast<float>(m_adrenaline), static_cast<float>(m_adrenalineMax));
}

const Content::IContentDef* CProfessionWarrior::GetProfessionBar() const {
    return FindPalette(u"Vlm.Common.SkillPalette.Warrior Profession Bar");
}

void CProfessionWarrior::SetResource(int32_t maximum, int32_t current) {
    m_adrenalineMax = std::max(maximum, 0);
    m_adrenaline = std::clamp(current, 0, m_adrenalineMax);
}

uint32_t CProfessionWarrior::GetStage() const {
    const uint32_t state = GetState();
    // Maps states 6, 7 and 8 to stages 1, 2 and 3; every other state, including the attunements
    // and life force, gives 0.
    return state >= STATE_WARRIOR_STAGE_1 && state <= STATE_WARRIOR_STAGE_1 + 2 ? state - STATE_WARRIOR_STAGE_1 + 1
                                                                                : 0;
}

float CProfessionWarrior::GetStageProgress() const {
    // Works from the adrenaline amount, not from the state, and measures progress inside the
    // current step. With thresholds of 10, 20 and 30, an amount of 15 gives (15 - 10) / (20 - 10)
    // = 0.5.
    const float a = static_cast<float>(m_adrenaline);
    const float t1 = static_cast<float>(ConfigGetProfessionInt(WARRIOR_STAGE_1));
    const float t2 = static_cast<float>(ConfigGetProfessionInt(WARRIOR_STAGE_2));
    const float t3 = static_cast<float>(ConfigGetProfessionInt(WARRIOR_STAGE_3));
    // At the last threshold there is no next stage to move towards, so progress is 0 and not 1. A
    // stage 3 value missing from the content reads as 0 and also ends here.
    if (a >= t3)
        return 0.0f;
    if (a < t1)
        return Ratio(a, t1);
    if (a < t2)
        return Ratio(a - t1, t2 - t1);
    return Ratio(a - t2, t3 - t2);
}

uint32_t CProfessionWarrior::GetMaxStage() const {
    const CCoreStats* stats = m_ownerCharacter ? m_ownerCharacter->GetCoreStats() : nullptr;
    // An owner without core stats counts as level 0. With required levels of 20 and 40, level 19
    // gives 1, level 20 gives 2 and level 40 gives 3.
    const uint32_t level = stats ? stats->GetEffectiveLevel() : 0;
    // The higher requirement is tested first. If its configuration is missing it reads as 0, and
    // every level then gets stage 3.
    if (level >= ConfigGetProfessionInt(WARRIOR_LEVEL_3))
        return 3;
    return level < ConfigGetProfessionInt(WARRIOR_LEVEL_2) ? 1 : 2;
}

uint32_t CProfessionWarrior::GetStageDamagePercent() const {
    const float percent = ConfigGetProfessionNumber(WARRIOR_MULTIPLIERS[GetStage()]) * 100.0f;
    // A multiplier of 1.5 becomes 150. The lower bound keeps a negative content value away from
    // the unsigned rounding, and a missing multiplier gives 0 percent.
    return MathRoundToUnsigned(std::clamp(percent, 0.0f, 4194303.0f));
}

}  // namespace CharClient
