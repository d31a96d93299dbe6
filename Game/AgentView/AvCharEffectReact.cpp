// The character effects' reactions to the character's events.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvCharEffect.h"

#include <algorithm>

using EffectClient::IEffect;

namespace AgentView {

namespace {

// Turns a character's events, such as hits, landings, skills, buffs, loot and armour, into visual
// effects, camera shakes and rumble. A handler finds its effect definition by name, in the damage
// table or in one of a skill's numbered lists, creates the effect, then places it in the world or
// attaches it to a model. One-shot effects are started and let go, while lasting ones are kept in
// members so that the matching end event can stop them. Buffs move between a shown and a stowed
// list as weapons are drawn and put away. Preloading walks the same skill lists that the handlers
// play from.
struct DamageEffects {
    const wchar* hit;
    const wchar* critical;
    const wchar* downed;
    const wchar* death;
    const wchar* secondDeath;
};

constexpr const wchar* PHYSICAL_HIT = u"Vlm.Common.Effect.Common Physical HitT";
constexpr const wchar* PHYSICAL_CRIT = u"Vlm.Common.Effect.Common Physical CritT";

// Indexed by damage type, so the row order is part of the data: 0 is choking, 2 fire, 3 ice, 4
// lightning, and the physical names fill 1 and 5 to 8. A null name plays nothing, since
// PlayEffectByName returns early on it.
const DamageEffects s_damageEffects[AV_DAMAGE_TYPES] = {
    {u"Vlm.Common.Effect.Common Choking HitT", u"Vlm.Common.Effect.Common Choking CritT", nullptr, nullptr,
     nullptr},
    {PHYSICAL_HIT, PHYSICAL_CRIT, nullptr, nullptr, nullptr},
    {u"Vlm.Common.Effect.Common Fire HitT", u"Vlm.Common.Effect.Common Fire CritT", nullptr,
     u"Vlm.Common.Effect.Death Fire", nullptr},
    {u"Vlm.Common.Effect.Common Ice HitT", u"Vlm.Common.Effect.Common Ice CritT", nullptr,
     u"Vlm.Common.Effect.Death Ice", nullptr},
    {u"Vlm.Common.Effect.Common Lightning HitT", u"Vlm.Common.Effect.Common Lightning CritT", nullptr,
     u"Vlm.Common.Effect.Death Lightning", nullptr},
    {PHYSICAL_HIT, PHYSICAL_CRIT, nullptr, nullptr, nullptr},
    {PHYSICAL_HIT, PHYSICAL_CRIT, nullptr, nullptr, nullptr},
    {PHYSICAL_HIT, PHYSICAL_CRIT, nullptr, nullptr, nullptr},
    {PHYSICAL_HIT, PHYSICAL_CRIT, nullptr, nullptr, nullptr},
};

// Skills to preload when the controlled character is on the given map. OnControlledChanged scans
// the whole table, so one map may have several rows, as 212 does.
struct MapSkill {
    const wchar* skill;
    uint32_t mapId;
} const s_mapSkills[] = {
    {u"Vlm.Common.Skill.Creature.Intelligent Creature Skills.Bandit Hammer Boss Dagger Offhand Throw", 226},
    {u"Vlm.Common.Skill.Quest.Skill Magician Spell 1", 212},
    {u"Vlm.Common.Skill.Quest.Skill Magician Spell 2", 212},
    {u"Vlm.Common.Skill.Quest.Skill Magician Spell 3", 212},
    {u"Vlm.Common.Skill.Quest.Skill Magician Spell 4", 212},
};

// PlayEffect compares the kind only with 7 and 8, so 17 takes the branch that attaches to the
// character's model.
constexpr uint32_t KIND_ATTACHED = 17;
// 7 and 8 are also the numbers of LIST_HIT and LIST_CRITICAL. PlaySkillEffectList passes its list
// number on as the kind of the fallback effect, so a default hit or critical effect is placed
// toward the source only while these values agree.
constexpr uint32_t KIND_TOWARD_SOURCE_A = 7;
constexpr uint32_t KIND_TOWARD_SOURCE_B = 8;
constexpr uint32_t DAMAGE_FLAG_CRITICAL = 1u << 0;
constexpr uint32_t RACE_PERSONAL_DUST = 4;
constexpr int32_t PERSONAL_EFFECT_MS = 1000;
constexpr uint32_t LIST_BUFF = 0;
constexpr uint32_t LIST_BUFF_ONCE = 1;
constexpr uint32_t LIST_HIT = 7;
constexpr uint32_t LIST_CRITICAL = 8;
constexpr uint32_t LIST_ATTACKER = 9;
// The streak index is added to this, so index 0 reads list 13 and index 1 reads list 14.
constexpr uint32_t LIST_STREAK = 13;

// Lists 3, 5, 15 and 16 are created as looping. They are the same lists that OnSkillBegin and
// OnSkillStepEffect ask StartSkillLists to keep, so a list added here must also be kept by its
// caller or nothing will be left to stop it.
bool IsLoopingList(uint32_t list) {
    return list == 3 || list == 5 || list == 15 || list == 16;
}

// In these states the main weapon effect goes to weapon model 0 and the second to model 1.
// IsSecondWeaponState covers the states where the two are swapped.
bool IsFirstWeaponState(uint32_t state) {
    return (state >= 4 && state <= 7) || (state >= 12 && state <= 15);
}

bool IsSecondWeaponState(uint32_t state) {
    return state == 8 || state == 9;
}

bool HasText(const wchar* name) {
    return name && name[0];
}

}  // namespace

//----------------------------------------------------------------------------
// Shared roads
//----------------------------------------------------------------------------

void CAvCharEffect::PlayEffect(const Content::CEffectDef* definition, uint32_t kind, Agent::IAgent* source) {
    if (IsSuppressed() || !definition)
        return;
    // Without a source the character's own agent stands in as the source of the effect.
    IEffect* effect = CreateEffect(definition, 0, false, source ? source : m_host->GetAgent());
    if (!effect)
        return;
    if (kind == KIND_TOWARD_SOURCE_A || kind == KIND_TOWARD_SOURCE_B) {
        // The point stays unset when there is no source or its position can't be read. The reset
        // after a failed lookup discards whatever the call may have written to it.
        Vec3 point = AvUnsetVector();
        if (source && !m_host->GetAgentPosition(source, &point))
            point = AvUnsetVector();
        PlaceEffect(effect, AV_ATTACH_TOWARD, point, m_host->GetPosition());
    } else {
        AttachToModel(effect, true, true);
    }
}

void CAvCharEffect::PlayEffectByName(const wchar* name, uint32_t kind, Agent::IAgent* source) {
    if (!HasText(name))
        return;
    if (const Content::CEffectDef* definition = m_host->FindEffectDef(name))
        PlayEffect(definition, kind, source);
}

// The effect is placed but given no host model here, which suits effects that belong to a spot on
// the ground or water rather than to the moving character.
void CAvCharEffect::PlayEffectAt(const Content::CEffectDef* definition, const Vec3& position, uint32_t kind) {
    if (IsSuppressed() || !definition)
        return;
    if (IEffect* effect = CreateEffect(definition, 0, false, m_host->GetAgent()))
        PlaceEffect(effect, kind, m_host->GetPosition(), position);
}

void CAvCharEffect::PlayEffectOriented(const Content::CEffectDef* definition, const Vec3& position,
                                       const Vec3& direction) {
    if (IsSuppressed() || !definition)
        return;
    if (IEffect* effect = CreateEffect(definition, 0, false, m_host->GetAgent()))
        effect->SetTransform(AvEffectTransform(position, direction, {0.0f, 0.0f, 1.0f}));
}

// Plays one list of the skill without keeping references, so nothing here can stop these effects
// later. The fallback name is used only when the list has no entries, not when an entry fails to
// start.
void CAvCharEffect::PlaySkillEffectList(uint32_t skill, uint32_t list, Agent::IAgent* source,
                                        const wchar* fallbackName) {
    std::vector<AvEffectListEntry> entries;
    m_host->GetSkillEffects(skill, list, &entries);
    for (const AvEffectListEntry& entry : entries)
        StartListEffect(entry, list, source);
    if (entries.empty() && fallbackName)
        PlayEffectByName(fallbackName, list, source);
}

// Creates one list entry, places it and then attaches it by list number: 4, 5, 9 and 16 go to the
// main weapon, 6 to the other weapon, the rest to the character's model. Returns null if
// suppressed or not created, and the caller decides whether to keep the result.
IEffect* CAvCharEffect::StartListEffect(const AvEffectListEntry& entry, uint32_t list, Agent::IAgent* source) {
    if (IsSuppressed())
        return nullptr;
    IEffect* effect = CreateEffect(entry.definition, 0, IsLoopingList(list), m_host->GetAgent());
    if (!effect)
        return nullptr;
    Vec3 point = AvUnsetVector();
    if (source && !m_host->GetAgentPosition(source, &point))
        point = AvUnsetVector();
    // Placed before attaching, because attaching can do nothing: attach mode 2, an unlisted weapon
    // state or an absent weapon model leaves the effect with just this placement.
    PlaceEffect(effect, entry.attachKind, point, m_host->GetPosition());
    if (list == 4 || list == 5 || list == 9 || list == 16)
        AttachToWeapon(effect, entry, source, false);
    else if (list == 6)
        AttachToWeapon(effect, entry, source, true);
    else
        AttachToCharacter(effect, m_host->GetModel(), entry, source);
    return effect;
}

void CAvCharEffect::AttachToCharacter(IEffect* effect, NModel::IModel* attachment, const AvEffectListEntry& entry,
                                      Agent::IAgent* source) {
    if (!effect || entry.attachMode == 2)
        return;
    // The target model stays null unless the entry asks for one: 1 picks the character's own
    // model, 2 the source's model if there is a source.
    NModel::IModel* target = nullptr;
    if (entry.attachTarget == 1)
        target = m_host->GetModel();
    else if (entry.attachTarget == 2 && source)
        target = m_host->GetModelOf(source);
    AvStartListEntry(effect, this, attachment, target, entry);
}

// Mode 2 means placed only, so no host is set. The two flags come from the mode: 0 gives true and
// true, 1 gives true and false, and 3 or more gives false and true.
void AvStartListEntry(IEffect* effect, EffectClient::IEffectHost* host, NModel::IModel* attachment,
                      NModel::IModel* target, const AvEffectListEntry& entry) {
    if (effect && entry.attachMode != 2)
        effect->SetHost(host, attachment, target, entry.boneToken, entry.attachMode <= 1, entry.attachMode != 1);
}

void CAvCharEffect::AttachToWeapon(IEffect* effect, const AvEffectListEntry& entry, Agent::IAgent* source,
                                   bool second) {
    uint32_t state = m_host->GetWeaponState();
    // Left without a value until a branch sets it, which is why the last branch must return. With
    // state 5 the second weapon is model 1, with state 8 it is model 0.
    uint32_t index;
    if (IsFirstWeaponState(state))
        index = second ? 1 : 0;
    else if (IsSecondWeaponState(state))
        index = second ? 0 : 1;
    else
        return;
    if (NModel::IModel* weapon = m_host->GetWeaponModel(index))
        AttachToCharacter(effect, weapon, entry, source);
}

// Runs over the skill's effect lists and preloads or unpreloads each definition found. Both
// directions share this walk so that a release covers the same lists as the preload.
void CAvCharEffect::ForEachSkillEffect(uint32_t skill, bool preload) {
    EffectClient::IContext* effects = EffectClientContext();
    std::vector<AvEffectListEntry> entries;
    for (uint32_t list = 0; list < AV_SKILL_EFFECT_LISTS; ++list) {
        // Emptied for each list so that entries of the previous list can't be handled twice.
        entries.clear();
        // A failed lookup is taken to mean the skill itself is unknown, so the walk ends instead
        // of logging once per list.
        if (!m_host->GetSkillEffects(skill, list, &entries)) {
            LogPrintf(LOG_ERROR, "Character effects: skill %u has no definition to preload", skill);
            return;
        }
        for (const AvEffectListEntry& entry : entries) {
            if (!entry.definition)
                continue;
            if (preload)
                effects->Preload(entry.definition);
            else
                effects->Unpreload(entry.definition);
        }
    }
}

void CAvCharEffect::PreloadSkillEffects(uint32_t skill) {
    ForEachSkillEffect(skill, true);
}

void CAvCharEffect::ReleaseSkillEffects(uint32_t skill) {
    ForEachSkillEffect(skill, false);
}

// Stops the effects first and drops the references after, since clearing first would lose the only
// handles these lists hold.
void CAvCharEffect::StopAll(std::vector<std::unique_ptr<TRef<IEffect>>>& effects, bool immediately) {
    for (auto& reference : effects)
        StopEffect(*reference, immediately);
    effects.clear();
}

// Looks only at the first entry and ignores later ones. Null means either an empty list or a first
// entry without a definition, and callers treat both as no effect.
const Content::CEffectDef* CAvCharEffect::FirstEntry(uint32_t skill, uint32_t list) {
    std::vector<AvEffectListEntry> entries;
    m_host->GetSkillEffects(skill, list, &entries);
    return entries.empty() ? nullptr : entries.front().definition;
}

//----------------------------------------------------------------------------
// Set-up and the personal effect
//----------------------------------------------------------------------------

void CAvCharEffect::Initialize() {
    if (m_host->GetRace() == RACE_PERSONAL_DUST)
        m_personal = m_host->FindEffectDef(u"Vlm.Common.Effect.Vidirar Dust");
    // Buffs and loot that exist before this object is set up are replayed through the normal
    // handlers, so they get the same effects and bookkeeping as those that arrive later.
    std::vector<AvBuff> buffs;
    m_host->GetBuffs(&buffs);
    for (const AvBuff& buff : buffs)
        OnBuffAdded(buff);
    if (m_host->HasLoot())
        OnLootStateChanged(true);
}

void CAvCharEffect::PlayPersonalEffect() {
    // The definition is set in Initialize for one race only, so for other characters this returns
    // at once.
    if (!m_personal || IsSuppressed())
        return;
    AttachToModel(CreateEffect(m_personal, PERSONAL_EFFECT_MS, false, nullptr), true, true);
}

//----------------------------------------------------------------------------
// Blocks, knockdowns, landings and hits
//----------------------------------------------------------------------------

void CAvCharEffect::OnBlock(Agent::IAgent* other) {
    PlayEffectByName(u"Vlm.Common.Effect.Common Block", KIND_TOWARD_SOURCE_A, other);
}

// A z greater than 0 counts as being in water, and the effect is then put at the surface. At (10,
// 20, 35) the water effect plays at (10, 20, 0), while a z of exactly 0 or less plays the land
// effect at the position itself.
void CAvCharEffect::PlayAtCharacter(const wchar* waterName, const wchar* landName) {
    Vec3 position = m_host->GetPosition();
    if (position.z > 0.0f)
        PlayEffectAt(m_host->FindEffectDef(waterName), {position.x, position.y, 0.0f}, AV_ATTACH_AT);
    else
        PlayEffectAt(m_host->FindEffectDef(landName), position, AV_ATTACH_GROUND);
}

// Follows the same water rule as PlayAtCharacter, but takes common effect numbers instead of
// content names.
void CAvCharEffect::PlayLanding(uint32_t waterEffect, uint32_t landEffect) {
    Vec3 position = m_host->GetPosition();
    if (position.z > 0.0f)
        PlayEffectAt(GetCommonEffectDef(waterEffect), {position.x, position.y, 0.0f}, AV_ATTACH_AT);
    else
        PlayEffectAt(GetCommonEffectDef(landEffect), position, AV_ATTACH_GROUND);
}

void CAvCharEffect::OnKnockdown() {
    if (m_host->IsControlled())
        PlayCameraShake(1);
    PlayAtCharacter(u"Vlm.Common.Effect.Common Knockdown Water", u"Vlm.Common.Effect.Common Knockdown");
}

void CAvCharEffect::OnLand(bool hard) {
    PlayCameraShake(hard ? 4 : 3);
    if (hard)
        PlayLanding(AV_EFFECT_LAND_HARD_WATER, AV_EFFECT_LAND_HARD);
    else
        PlayLanding(AV_EFFECT_LAND_WATER, AV_EFFECT_LAND);
}

// Uses the hard landing effects and differs from a hard OnLand only in the shake number.
void CAvCharEffect::OnLandSplat() {
    PlayCameraShake(5);
    PlayLanding(AV_EFFECT_LAND_HARD_WATER, AV_EFFECT_LAND_HARD);
}

void CAvCharEffect::OnKnockback() {
    if (m_host->IsControlled())
        PlayCameraShake(2);
}

void CAvCharEffect::OnDamage(uint32_t skill, Agent::IAgent* source, uint32_t damageType, uint32_t flags) {
    // Must come before the table is indexed below. An out-of-range type also skips the shake, the
    // rumble and the attacker's effects.
    if (damageType >= AV_DAMAGE_TYPES) {
        LogPrintf(LOG_ERROR, "Character effects: damage type %u is not below %u; no hit effects", damageType,
                  AV_DAMAGE_TYPES);
        return;
    }
    bool critical = (flags & DAMAGE_FLAG_CRITICAL) != 0;
    // Rumble happens on both normal and critical hits, the shake only on criticals, and both only
    // for the character being controlled.
    if (m_host->IsControlled()) {
        const AvEffectTweaks& tweaks = AvEffectGetTweaks();
        EffectClientContext()->Rumble(critical ? tweaks.rumbleCritScale : tweaks.rumbleHitScale, tweaks.rumbleTime);
        if (critical)
            PlayCameraShake(0);
    }
    // The attacker's list is played by the attacker's own effects object, so list 9 attaches to
    // the attacker's weapon and uses its weapon state. There is no fallback name, so a skill
    // without such a list adds nothing.
    if (CAvCharEffect* attacker = source ? m_host->GetEffectsOf(source) : nullptr)
        attacker->PlaySkillEffectList(skill, LIST_ATTACKER, source, nullptr);
    const DamageEffects& row = s_damageEffects[damageType];
    // The skill's own effects take priority over the damage type's. For type 2 with flags 1, list
    // 8 is tried first, and if it is empty the fire critical effect plays with kind 8, toward the
    // source.
    PlaySkillEffectList(skill, critical ? LIST_CRITICAL : LIST_HIT, source, critical ? row.critical : row.hit);
    PlayEffectByName(u"Vlm.Common.Effect.Common Hit Flash", KIND_ATTACHED, nullptr);
}

void CAvCharEffect::OnDeath(uint32_t damageType) {
    if (damageType >= AV_DAMAGE_TYPES)
        return;
    // A type without a death name, such as 0 or 1, plays nothing here.
    PlayEffectByName(s_damageEffects[damageType].death, KIND_ATTACHED, nullptr);
    PlayEffectByName(s_damageEffects[damageType].secondDeath, KIND_ATTACHED, nullptr);
}

void CAvCharEffect::OnDowned(uint32_t damageType) {
    if (damageType >= AV_DAMAGE_TYPES)
        return;
    PlayEffectByName(s_damageEffects[damageType].downed, KIND_ATTACHED, nullptr);
}

void CAvCharEffect::OnPersonalityActivated(uint32_t value) {
    static const wchar* const s_names[] = {
        u"Vlm.Common.Effect.Conversation.Allure Activate", u"Vlm.Common.Effect.Conversation.Fervor Activate",
        u"Vlm.Common.Effect.Conversation.Allure Activate", u"Vlm.Common.Effect.Conversation.Allure Activate",
        u"Vlm.Common.Effect.Conversation.Poise Activate",  u"Vlm.Common.Effect.Conversation.Fervor Activate",
        u"Vlm.Common.Effect.Conversation.Fervor Activate", u"Vlm.Common.Effect.Conversation.Poise Activate",
        u"Vlm.Common.Effect.Conversation.Poise Activate",
    };
    // The bounds check keeps the index within the nine names, so a value of 9 or more is ignored.
    // A value of 4 plays the Poise effect.
    if (value < arrsize(s_names))
        PlayEffectByName(s_names[value], KIND_ATTACHED, nullptr);
}

//----------------------------------------------------------------------------
// Stuns, lurks and emotes
//----------------------------------------------------------------------------

void CAvCharEffect::OnStunBegin(Agent::IAgent* source, uint32_t kind) {
    (void)source;
    // Kind 0 is shown as a daze and kind 2 as a stun. Other kinds have no effect and return below.
    const wchar* name = kind == 0 ? u"Vlm.Common.Effect.Common Daze BuffT"
                        : kind == 2 ? u"Vlm.Common.Effect.Common Stun BuffT"
                                    : nullptr;
    // An effect still running is left alone, even if the new event is of the other kind. Once it
    // has stopped, m_stun can be replaced.
    if (!name || (m_stun && !m_stun->IsStopped()) || IsSuppressed())
        return;
    IEffect* effect = CreateEffect(m_host->FindEffectDef(name), -1, true, m_host->GetAgent());
    m_stun.Set(effect);
    AttachToModel(effect, false, true);
}

void CAvCharEffect::OnStunEnd() {
    StopEffect(m_stun, true);
}

void CAvCharEffect::OnLurkBegin(uint32_t lurk) {
    std::vector<AvTimedEffect> effects;
    // Looked up before the suppression test, so a lurk without a definition is logged even while
    // effects are suppressed.
    if (!m_host->GetLurkEffects(lurk, &effects)) {
        LogPrintf(LOG_ERROR, "Character effects: lurk %u has no definition", lurk);
        return;
    }
    if (IsSuppressed())
        return;
    for (const AvTimedEffect& entry : effects) {
        // The reference is not kept, so unlike an emote's effects these can't be stopped from
        // here. Bit 0 of the flags is passed on as the looping argument, together with the entry's
        // own time.
        IEffect* effect = CreateEffect(entry.definition, static_cast<int32_t>(entry.timeMs), (entry.flags & 1) != 0,
                                       nullptr, false);
        AttachToModel(effect, true, false);
    }
}

void CAvCharEffect::OnEmoteBegin(uint32_t emote) {
    // Ends the previous emote's effects first, even if the new emote has none or effects are
    // suppressed, so two emotes never share the list.
    StopAll(m_emoteEffects, false);
    std::vector<AvTimedEffect> effects;
    if (!m_host->GetEmoteEffects(emote, &effects) || IsSuppressed())
        return;
    for (const AvTimedEffect& entry : effects) {
        bool lasting = (entry.flags & 1) != 0;
        // A lasting entry ignores its time and runs with -1 until it is stopped. Timed ones are
        // kept as well, so OnEmoteEnd can cut them short.
        IEffect* effect = CreateEffect(entry.definition, lasting ? -1 : static_cast<int32_t>(entry.timeMs), lasting,
                                       m_host->GetAgent(), false);
        if (!effect)
            continue;
        AttachToModel(effect, true, true);
        m_emoteEffects.push_back(std::make_unique<TRef<IEffect>>(effect));
    }
}

void CAvCharEffect::OnEmoteEnd() {
    StopAll(m_emoteEffects, false);
}

//----------------------------------------------------------------------------
// Skills
//----------------------------------------------------------------------------

void CAvCharEffect::StartSkillLists(uint32_t skill, std::initializer_list<uint32_t> lists, Agent::IAgent* source,
                                    bool keep) {
    std::vector<AvEffectListEntry> entries;
    for (uint32_t list : lists) {
        entries.clear();
        m_host->GetSkillEffects(skill, list, &entries);
        for (const AvEffectListEntry& entry : entries) {
            IEffect* effect = StartListEffect(entry, list, source);
            if (effect && keep)
                m_skillEffects.push_back(std::make_unique<TRef<IEffect>>(effect));
        }
    }
}

void CAvCharEffect::OnSkillBegin(uint32_t skill, Agent::IAgent* target) {
    StartSkillLists(skill, {15, 16}, target, true);
}

void CAvCharEffect::OnSkillStepEffect(uint32_t skill) {
    // The looping lists 3 and 5 are kept for OnSkillEnd, while lists 2, 4 and 6 are one-shots that
    // finish by themselves.
    StartSkillLists(skill, {3, 5}, nullptr, true);
    StartSkillLists(skill, {2, 4, 6}, nullptr, false);
}

// Leaves the weapon streaks running, as they have their own end event. OnSkillCancel is the path
// that stops them too.
void CAvCharEffect::OnSkillEnd() {
    for (auto& reference : m_skillEffects) {
        if (*reference)
            (*reference)->Stop();
    }
    m_skillEffects.clear();
}

void CAvCharEffect::OnSkillCancel() {
    OnSkillEnd();
    StopEffect(m_streaks[0], false);
    StopEffect(m_streaks[1], false);
}

void CAvCharEffect::OnSkillFizzle() {
    if (!IsSuppressed()) {
        const Content::CEffectDef* fizzle = m_host->FindEffectDef(u"Vlm.Common.Effect.Common Skill Fizzle");
        AttachToModel(CreateEffect(fizzle, 0, false, m_host->GetAgent()), true, false);
    }
    // Outside the suppression test on purpose of order: suppression only withholds the new fizzle
    // effect, and the skill's running effects still have to end.
    StopAll(m_skillEffects, true);
}

void CAvCharEffect::OnSkillStreakBegin(uint32_t skill, uint32_t index) {
    if (index >= arrsize(m_streaks)) {
        LogPrintf(LOG_ERROR, "Character effects: streak %u of skill %u is beyond the two streaks", index, skill);
        return;
    }
    // The old streak is stopped before the lookup, so it ends even when the new skill has no
    // streak entry or effects are suppressed.
    StopEffect(m_streaks[index], false);
    std::vector<AvEffectListEntry> entries;
    m_host->GetSkillEffects(skill, LIST_STREAK + index, &entries);
    if (entries.empty() || IsSuppressed())
        return;
    IEffect* effect = CreateEffect(entries.front().definition, -1, true, m_host->GetAgent());
    if (!effect)
        return;
    m_streaks[index].Set(effect);
    AttachToWeapon(effect, entries.front(), nullptr, false);
}

void CAvCharEffect::OnSkillStreakEnd(uint32_t index) {
    if (index < arrsize(m_streaks))
        StopEffect(m_streaks[index], false);
}

void CAvCharEffect::PreloadSkillbar() {
    if (!m_host->IsControlled())
        return;
    for (uint32_t slot = 0; slot < AV_SKILLBAR_SLOTS; ++slot) {
        // A skill number of 0 marks an empty slot.
        if (uint32_t skill = m_host->GetSkillbarSkill(slot))
            PreloadSkillEffects(skill);
    }
    if (uint32_t levelUp = m_host->FindSkill(u"Vlm.Common.Skill.Common.Common Level Up"))
        PreloadSkillEffects(levelUp);
    else
        LogPrintf(LOG_ERROR, "Character effects: the level-up skill is missing from the content");
}

void CAvCharEffect::OnSkillbarRefresh() {
    PreloadSkillbar();
}

void CAvCharEffect::OnSlotSkillChanged(uint32_t slot, uint32_t previousSkill) {
    if (!m_host->IsControlled())
        return;
    // The new skill is read from the skillbar, so the slot must already hold it when this is
    // called. The old one is known only through previousSkill, where 0 means the slot was empty.
    if (uint32_t skill = m_host->GetSkillbarSkill(slot))
        PreloadSkillEffects(skill);
    if (previousSkill)
        ReleaseSkillEffects(previousSkill);
}

void CAvCharEffect::OnControlledChanged(bool controlled) {
    // Only gaining control does work here. Nothing is released when control is lost.
    if (!controlled)
        return;
    PreloadSkillbar();
    if (const Content::CEffectDef* smoke = m_host->FindEffectDef(u"Vlm.Common.Effect.Event Bandit Bombcart Smoke"))
        EffectClientContext()->Preload(smoke);
    else
        LogPrintf(LOG_ERROR, "Character effects: the bombcart smoke is missing from the content");
    uint32_t mapId = m_host->GetMapId();
    // On map 212 this preloads four skills, on 226 one, and on other maps none. A name that isn't
    // found is skipped without a log line.
    for (const MapSkill& row : s_mapSkills) {
        if (row.mapId != mapId)
            continue;
        if (uint32_t skill = m_host->FindSkill(row.skill))
            PreloadSkillEffects(skill);
    }
    PrepareWaterScenes();
}

//----------------------------------------------------------------------------
// Buffs
//----------------------------------------------------------------------------

void CAvCharEffect::ShowBuff(uint32_t key, uint32_t skill, const Content::CEffectDef* definition) {
    auto at = std::lower_bound(m_buffs.begin(), m_buffs.end(), key,
                               [](const std::unique_ptr<BuffEntry>& entry, uint32_t value) {
                                   return entry->key < value;
                               });
    auto entry = std::make_unique<BuffEntry>();
    entry->key = key;
    entry->skill = skill;
    // The insertion point was found before these calls, so creating and attaching the effect must
    // not add to or remove from m_buffs, or that iterator would no longer be valid.
    IEffect* effect = CreateEffect(definition, -1, true, nullptr);
    entry->effect.Set(effect);
    AttachToModel(effect, true, true);
    m_buffs.insert(at, std::move(entry));
}

void CAvCharEffect::OnBuffAdded(const AvBuff& buff) {
    UpdateBreath();
    if (const Content::CEffectDef* once = FirstEntry(buff.skill, LIST_BUFF_ONCE)) {
        // The host must already count the new buff when this runs. A count of 1 is the first buff
        // of the skill and plays the one-time effect, while a second buff gives 2 and skips it.
        if (m_host->CountBuffs(buff.skill) == 1)
            AttachToModel(CreateEffect(once, 0, false, nullptr), true, true);
    }
    const Content::CEffectDef* lasting = FirstEntry(buff.skill, LIST_BUFF);
    if (!lasting)
        return;
    uint32_t flags = 0;
    if (!m_host->GetSkillBuffFlags(buff.skill, &flags)) {
        LogPrintf(LOG_ERROR, "Character effects: skill %u has a buff effect but no buff", buff.skill);
        return;
    }
    auto sameKey = [&](const auto& entry) { return entry.key == buff.key; };
    // With weapons put away, a stowable buff is only recorded with its definition.
    // OnWeaponsDrawnChanged starts the effect when the weapons come out.
    if ((flags & AV_SKILL_BUFF_STOWABLE) && !m_host->AreWeaponsDrawn()) {
        if (std::none_of(m_stowed.begin(), m_stowed.end(), sameKey)) {
            auto at = std::lower_bound(m_stowed.begin(), m_stowed.end(), buff.key,
                                       [](const StowedBuff& entry, uint32_t value) { return entry.key < value; });
            m_stowed.insert(at, {buff.key, buff.skill, lasting});
        }
        return;
    }
    for (const auto& entry : m_buffs) {
        if (entry->key == buff.key)
            return;
    }
    ShowBuff(buff.key, buff.skill, lasting);
}

void CAvCharEffect::OnBuffRemoved(const AvBuff& buff) {
    UpdateBreath();
    // The host must have dropped the buff before this call, because nothing is removed while it
    // still counts one of the same skill.
    if (!FirstEntry(buff.skill, LIST_BUFF) || m_host->CountBuffs(buff.skill) > 0)
        return;
    uint32_t flags = 0;
    m_host->GetSkillBuffFlags(buff.skill, &flags);
    // A failed flag lookup leaves the flags at 0, so the buff is then searched for among the shown
    // ones.
    if ((flags & AV_SKILL_BUFF_STOWABLE) && !m_host->AreWeaponsDrawn()) {
        auto it = std::find_if(m_stowed.begin(), m_stowed.end(),
                               [&](const StowedBuff& entry) { return entry.key == buff.key; });
        if (it == m_stowed.end()) {
            LogPrintf(LOG_ERROR, "Character effects: stowed buff %u was not kept", buff.key);
            return;
        }
        m_stowed.erase(it);
        return;
    }
    for (auto it = m_buffs.begin(); it != m_buffs.end(); ++it) {
        if ((*it)->key == buff.key) {
            StopEffect((*it)->effect, false);
            m_buffs.erase(it);
            return;
        }
    }
    LogPrintf(LOG_ERROR, "Character effects: buff %u had no effect shown", buff.key);
}

void CAvCharEffect::OnWeaponsDrawnChanged(bool drawn) {
    if (drawn) {
        std::vector<StowedBuff> stowed;
        // Swapping empties m_stowed before the effects are shown, so each entry leaves the stowed
        // list even if it turns out to be shown already.
        stowed.swap(m_stowed);
        for (const StowedBuff& pair : stowed) {
            bool shown = std::any_of(m_buffs.begin(), m_buffs.end(),
                                     [&](const std::unique_ptr<BuffEntry>& entry) { return entry->key == pair.key; });
            if (shown) {
                LogPrintf(LOG_ERROR, "Character effects: stowed buff %u is already shown", pair.key);
                continue;
            }
            ShowBuff(pair.key, pair.skill, pair.definition);
        }
        return;
    }
    // Goes from the last entry to the first, so erasing one doesn't shift those still to be
    // visited.
    for (size_t i = m_buffs.size(); i-- > 0;) {
        BuffEntry& entry = *m_buffs[i];
        uint32_t flags = 0;
        if (!m_host->GetSkillBuffFlags(entry.skill, &flags) || !(flags & AV_SKILL_BUFF_STOWABLE))
            continue;
        StopEffect(entry.effect, false);
        bool kept = std::any_of(m_stowed.begin(), m_stowed.end(),
                                [&](const StowedBuff& pair) { return pair.key == entry.key; });
        if (!kept) {
            auto at = std::lower_bound(m_stowed.begin(), m_stowed.end(), entry.key,
                                       [](const StowedBuff& pair, uint32_t value) { return pair.key < value; });
            // The definition is looked up again because a shown entry is stored without one. This
            // has to happen before the erase below, which destroys the entry whose key and skill
            // are read here.
            m_stowed.insert(at, {entry.key, entry.skill, FirstEntry(entry.skill, LIST_BUFF)});
        }
        m_buffs.erase(m_buffs.begin() + static_cast<ptrdiff_t>(i));
    }
}

//----------------------------------------------------------------------------
// Loot, server effects and armour
//----------------------------------------------------------------------------

void CAvCharEffect::OnLootStateChanged(bool hasLoot) {
    if (!hasLoot) {
        StopEffect(m_corpseSparkle, false);
        return;
    }
    // Repeated reports of loot keep the sparkle that is already running instead of starting
    // another.
    if (m_corpseSparkle)
        return;
    const Content::CEffectDef* sparkle = m_host->FindEffectDef(u"Vlm.Common.Effect.Common Corpse Sparkle");
    if (!sparkle) {
        LogPrintf(LOG_ERROR, "Character effects: the corpse sparkle is missing from the content");
        return;
    }
    IEffect* effect = CreateEffect(sparkle, -1, true, nullptr, false);
    m_corpseSparkle.Set(effect);
    AttachToModel(effect, true, false);
}

void CAvCharEffect::OnLootRemoved() {
    StopEffect(m_corpseSparkle, false);
}

void CAvCharEffect::OnServerEffect(const EffectClient::EffectRequest& request) {
    Agent::IAgent* own = m_host->GetAgent();
    Vec3 position = m_host->GetPosition();
    // A request without a source is played by its target on itself. One with a source is played by
    // the source's object, so a target that gets the same request ignores it and the effect isn't
    // doubled.
    if (!request.source && request.target == own) {
        if (IsSuppressed())
            return;
        IEffect* effect = CreateEffect(request.definition, request.duration, false, own);
        if (!effect)
            return;
        PlaceEffect(effect, request.attachKind, position, position);
        // The toward kind stays where it was placed. For other kinds the flags follow the kind, so
        // 0 gives true and true, 1 gives true and false, and 2 gives false and true.
        if (request.attachKind != AV_ATTACH_TOWARD)
            effect->SetHost(this, m_host->GetModel(), nullptr, 0, request.attachKind <= 1, request.attachKind != 1);
        return;
    }
    if (request.source != own)
        return;
    EffectClient::IEffectHost* targetHost = nullptr;
    NModel::IModel* targetModel = nullptr;
    if (!request.target || !m_host->GetTargetHost(request.target, &targetHost, &targetModel) || !targetHost)
        return;
    if (IsSuppressed())
        return;
    IEffect* effect = CreateEffect(request.definition, request.duration, false, own);
    if (!effect)
        return;
    // Starts as the character's own position, so it holds a usable value if the lookup below
    // writes nothing.
    Vec3 targetPosition = position;
    m_host->GetAgentPosition(request.target, &targetPosition);
    // Placement and hosting go through the target's host, which ties the effect to the target
    // although this object created it.
    targetHost->PlaceEffect(effect, request.attachKind, position, targetPosition);
    // With a token the effect links the target's model to this character's model. Without one it
    // is hosted on the target's model alone.
    if (request.attachToken)
        effect->SetHost(targetHost, targetModel, m_host->GetModel(), request.attachToken, true, true);
    else
        effect->SetHost(targetHost, targetModel, nullptr, 0, true, true);
}

void CAvCharEffect::OnArmorEquipped(const void* item) {
    uint32_t kind = 0;
    std::vector<AvTimedEffect> effects;
    if (!m_host->GetArmorEffects(item, &kind, &effects)) {
        LogPrintf(LOG_ERROR, "Character effects: an equipped armour piece has no armour definition");
        return;
    }
    if (kind == 3 || kind == 4)
        UpdateBreath();
    for (const AvTimedEffect& entry : effects) {
        auto record = std::make_unique<ArmorEntry>();
        // The item pointer serves as the key. It is only compared later, and one piece with
        // several effects yields several records with the same pointer.
        record->item = item;
        IEffect* effect = CreateEffect(entry.definition, -1, true, nullptr, false);
        record->effect.Set(effect);
        AttachToModel(effect, true, true);
        m_armor.push_back(std::move(record));
    }
}

void CAvCharEffect::OnArmorRemoved(const void* item) {
    uint32_t kind = 0;
    std::vector<AvTimedEffect> effects;
    // A failed lookup only skips the breath update. The records are matched by pointer, so the
    // effects below are still stopped.
    if (m_host->GetArmorEffects(item, &kind, &effects) && (kind == 3 || kind == 4))
        UpdateBreath();
    // Continues after a match because a piece may own several records, and runs backwards so that
    // erasing doesn't skip one.
    for (size_t i = m_armor.size(); i-- > 0;) {
        if (m_armor[i]->item != item)
            continue;
        StopEffect(m_armor[i]->effect, false);
        m_armor.erase(m_armor.begin() + static_cast<ptrdiff_t>(i));
    }
}

}  // namespace AgentView
