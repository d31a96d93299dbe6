/*
 * Holds one character's pet state, announces changes to registered observers and turns the
 * player's pet commands into messages. Changes from the server are stored first and announced
 * afterwards, so an observer that calls back into the getters reads the new state. Player requests
 * run the other way: they send a message and, apart from the pet mode, leave the stored state
 * alone. Skill queries resolve a companion's palettes against a made-up skill bar at the owner's
 * effective level. The active slot ties these parts together, and its value
 * CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS means that no pet is out.
 */
#include "Game/Char/CharKennel.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCommon.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharSkillbar.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>

namespace CharClient {

// Only the low byte of kennelValue is kept. The unlocked words are optional and are copied into
// the kennel's own array; without them every companion id starts out locked.
CKennel::CKennel(CCharacter* owner, uint32_t kennelValue, uint32_t petMode, const uint32_t* unlockedWords,
                 uint32_t unlockedWordCount)
    : m_kennelValue(kennelValue & 0xFF), m_petMode(petMode), m_ownerCharacter(owner) {
    if (unlockedWords && unlockedWordCount)
        m_unlockedCompanions.AddArray(unlockedWords, unlockedWordCount);
}

CKennel::~CKennel() {
    // Observers must take themselves off the list inside this call, because the assert that
    // follows expects the list to be empty.
    Notify(&IKennelNotify::OnKennelDestroyed);
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
}

template <typename F, typename... A>
void CKennel::Notify(F func, A&&... args) {
    // The callbacks take an IKennel*, so this is converted once here. The arguments go on as plain
    // lvalues, not forwarded, since every observer in the list has to receive the same values.
    IKennel* self = this;
    m_notifyList.ForEach(func, self, args...);
}

bool CKennel::CanSwapPet() {
    // With no pet out there is no partner to look for, and the answer is true even while a
    // cooldown runs.
    if (!IsSlot(m_dederaPetActiveEquipSlot))
        return true;
    if (GetSwapCooldownFraction() < 1.0f)
        return false;
    // Slots work in pairs, so with slot 0 active it is slot 1 that must hold a companion.
    return m_slots[CharDederaPetPartnerSlot(m_dederaPetActiveEquipSlot)].companion != nullptr;
}

float CKennel::GetSwapCooldownFraction() {
    return GetSwapCooldownFractionAt(TimeGetMs());
}

// Returns how much of the cooldown has passed, from 0 to 1, where 1 means a swap is allowed. It is
// not const because the first read after the end also clears the cooldown. The unsigned
// differences stay right when the millisecond clock wraps between start and end.
float CKennel::GetSwapCooldownFractionAt(uint32_t now) {
    // Equal ends stand for no cooldown; this also keeps the division below from dividing by zero.
    if (m_swapCooldownEnd == m_swapCooldownStart)
        return 1.0f;
    // A cooldown from 1000 to 11000 read at 6000 gives 5000 / 10000 = 0.5.
    const float f = static_cast<float>(now - m_swapCooldownStart) /
                    static_cast<float>(m_swapCooldownEnd - m_swapCooldownStart);
    if (f >= 1.0f) {
        // Collapsing the interval makes the result stick. Otherwise the 32-bit difference would
        // start again from zero once the clock had gone all the way round, and a finished cooldown
        // would seem to run again.
        m_swapCooldownEnd = m_swapCooldownStart;
        return 1.0f;
    }
    return std::max(f, 0.0f);
}

// The character is borrowed: the kennel stores the pointer on activation, drops it on deactivation
// and does not delete it.
ICharacter* CKennel::GetActiveDederaPetCharacter() const {
    return IsSlot(m_dederaPetActiveEquipSlot) ? m_slots[m_dederaPetActiveEquipSlot].character : nullptr;
}

const Content::CCompanionDef* CKennel::GetActiveCompanionDef() const {
    return IsSlot(m_dederaPetActiveEquipSlot) ? m_slots[m_dederaPetActiveEquipSlot].companion : nullptr;
}

ICharacter* CKennel::GetOwner() const {
    ASSERTMSG(m_ownerCharacter, "m_ownerCharacter");
    return m_ownerCharacter;
}

const Content::CCompanionDef* CKennel::GetCompanionDef(uint32_t slot) const {
    ASSERTMSG(IsSlot(slot), "equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS");
    // The range is tested again after the assert, so an out-of-range slot gives null instead of
    // reading past the array.
    return IsSlot(slot) ? m_slots[slot].companion : nullptr;
}

// An unnamed slot answers null, not an empty string. The pointer refers to the slot's own string
// and is good only until SetPetSlot changes that name.
const wchar* CKennel::GetPetName(uint32_t slot) const {
    ASSERTMSG(IsSlot(slot), "equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS");
    return IsSlot(slot) && !m_slots[slot].name.empty() ? m_slots[slot].name.c_str() : nullptr;
}

const Content::IContentDef* CKennel::GetSectorDef(uint32_t slot) const {
    ASSERTMSG(IsSlot(slot), "equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS");
    return IsSlot(slot) ? m_slots[slot].sector : nullptr;
}

namespace {

// A dedera pet's skill bar as it would be, answering constants: the owner's
// effective level, nothing in either hand, every skill ready, affordable and
// available, and values for the game type and the profession that only
// candidates accepting any value match.
class CHypotheticalSkillbarForDederaPet final : public CharCommon::ISkillbarCommon {
public:
    // The level is the one input that varies; it decides which levelled candidates of a palette
    // the pet can have.
    explicit CHypotheticalSkillbarForDederaPet(uint32_t level) : m_level(level) {}
    bool CanAffordEnduranceCost(const Content::CSkillDef*) const override { return true; }
    bool CanAffordProfessionCost(const Content::CSkillDef*) const override { return false; }
    bool HasSlot10Skill() const override { return true; }
    bool IsSkillReady(const Content::CSkillDef*) const override { return true; }
    uint32_t GetCharLocale() const override { return 0; }
    uint32_t GetLevel() const override { return m_level; }
    uint32_t GetEffectiveLevel() const override { return m_level; }
    // This is neither of the concrete game types, so a candidate bound to one of them does not
    // match.
    uint32_t IsPvp() const override { return CharCommon::CHAR_PVP_FLAG_ANY; }
    const Content::CSkillPaletteDef* GetGatherToolPalette() const override { return nullptr; }
    const Content::CSkillPaletteDef* GetMainHandPalette() const override { return nullptr; }
    uint32_t GetMainHandWeaponType() const override { return CharCommon::CHAR_WEAPON_TYPE_NONE; }
    const Content::CSkillPaletteDef* GetOffHandPalette() const override { return nullptr; }
    uint32_t GetOffHandWeaponType() const override { return CharCommon::CHAR_WEAPON_TYPE_NONE; }
    uint32_t GetProfessionValue() const override { return CharCommon::CHAR_PROFESSION_STATE_ANY; }
    uint32_t GetProfessionState() const override { return CharCommon::CHAR_PROFESSION_STATE_ANY; }
    uint32_t GetConditionValue() const override { return 0; }
    const Content::CSkillDef* GetConditionSkill() const override { return nullptr; }
    const Content::CSkillDef* GetSlotSkillDef(uint32_t) const override { return nullptr; }
    const Content::CSkillPaletteDef* GetStandardSlotPalette(uint32_t) const override { return nullptr; }
    bool HasBuffOfSkill(const Content::CSkillDef*) const override { return false; }
    // Preview mode lets palettes that are flagged for previews only be resolved too.
    bool IsPreviewMode() const override { return true; }
    bool IsSkillAvailable(const Content::CSkillDef*) const override { return true; }
    bool IsTraitActive(const Content::CTraitDef*) const override { return false; }
    bool IsTraitEquipped(const Content::CTraitDef*) const override { return false; }

private:
    uint32_t m_level;
};

// The main-hand slots whose skills a pet's weapon gives.
constexpr uint32_t PET_WEAPON_SLOTS[3] = {5, 6, 7};

// The companion's skill for the pet special slot, null without a palette.
const Content::CSkillDef* PetSpecialSkill(const Content::CCompanionDef* companion,
                                          const CharCommon::ISkillbarCommon& skillbar) {
    // The companion must not be null here; both callers make sure of that before they call.
    const auto* palette = Content::ContentDefCast<Content::CSkillPaletteDef>(companion->GetDederaPetSpecialSkill());
    return palette ? CharCommon::ResolvePaletteSkill(palette, CHAR_SKILLBAR_SLOT_PET_SPECIAL, &skillbar) : nullptr;
}

}  // namespace

// Works for any companion, whether or not it sits in a slot. The special skill comes from the
// companion itself, the other three from the main-hand weapon of its species.
void CKennel::GetCompanionSkills(const Content::CCompanionDef* companion, const Content::CSkillDef** special,
                                 const Content::CSkillDef** skill1, const Content::CSkillDef** skill2,
                                 const Content::CSkillDef** skill3) const {
    // The special skill takes index 0, so weapon skill i is found at index i + 1 in the loop at
    // the end.
    const Content::CSkillDef** outputs[4] = {special, skill1, skill2, skill3};
    // The outputs are cleared before anything can fail, so an early return never leaves a caller
    // with skills from a previous call.
    for (const Content::CSkillDef** out : outputs)
        if (out)
            *out = nullptr;
    ASSERTMSG(companion, "companionDef");
    const auto* species = companion ? Content::ContentDefCast<Content::CSpeciesDef>(companion->GetSpecies()) : nullptr;
    ASSERTMSG(species, "speciesDef");
    // Without a species nothing is resolved, not even the special skill, which does not depend on
    // it.
    if (!species)
        return;
    const auto* weapon = Content::ContentDefCast<Content::CItemDef>(species->GetEquipMain());
    // An item of another type is logged and then treated as if the species had no weapon, so the
    // special skill is still delivered.
    if (weapon && weapon->GetType() != CHAR_ITEM_TYPE_WEAPON) {
        LogPrintf(LOG_ERROR, u"Kennel: the pet weapon of species %u is no weapon "
                             u"(itemDef->GetItemType() == Content::ITEM_TYPE_WEAPON).",
                  species->GetDataId());
        weapon = nullptr;
    }
    const CHypotheticalSkillbarForDederaPet skillbar(OwnerEffectiveLevel());
    if (special)
        *special = PetSpecialSkill(companion, skillbar);
    const Content::CSkillPaletteDef* weaponPalette = weapon ? CharCommon::GetItemSkillPalette(weapon) : nullptr;
    // Slots 5, 6 and 7 fill skill1, skill2 and skill3 in that order; an output the caller passed
    // as null is skipped.
    for (uint32_t i = 0; i < 3; ++i)
        if (outputs[i + 1] && weaponPalette)
            *outputs[i + 1] = CharCommon::ResolvePaletteSkill(weaponPalette, PET_WEAPON_SLOTS[i], &skillbar);
}

const Content::CSkillDef* CKennel::GetActivePetSpecialSkill() const {
    // The slot's companion comes from the server: an active slot without
    // one answers no skill.
    const Content::CCompanionDef* companion = GetActiveCompanionDef();
    // The temporary skill bar lives until the whole expression has been evaluated, which covers
    // its use by reference in PetSpecialSkill.
    return companion ? PetSpecialSkill(companion, CHypotheticalSkillbarForDederaPet(OwnerEffectiveLevel())) : nullptr;
}

uint32_t CKennel::OwnerEffectiveLevel() const {
    // An owner without core stats counts as level 0, so candidates that ask for level 1 or more
    // are passed over.
    const CCoreStats* stats = m_ownerCharacter ? m_ownerCharacter->GetCoreStats() : nullptr;
    return stats ? stats->GetEffectiveLevel() : 0;
}

bool CKennel::IsCompanionUnlocked(const Content::CCompanionDef* companion) const {
    ASSERTMSG(companion, "companionDef");
    // The kind is tested before the map, so a companion that is no pet stays locked on PvP maps as
    // well.
    if (!companion || companion->m_Type != CHAR_KENNEL_COMPANION_KIND_PET)
        return false;
    if (CharHost()->IsPvpMap())
        return true;
    const uint32_t id = companion->m_DataId;
    // Each word holds 32 ids: id 41 is bit 9 of word 1. The count is tested first, so an id beyond
    // the stored words reads as locked.
    return id / 32 < m_unlockedCompanions.Count() && ((m_unlockedCompanions[id / 32] >> (id % 32)) & 1);
}

// Only the cooldown holds the request back; whether the partner slot is filled is not asked here,
// unlike in CanSwapPet.
void CKennel::RequestPetSwap() {
    if (GetSwapCooldownFraction() >= 1.0f)
        CharSendPetSwap(0);
}

void CKennel::RequestPetSwapUnchecked() {
    CharSendPetSwap(1);
}

void CKennel::TogglePetMode() {
    // Flips the lowest bit and drops the rest, so 0 becomes 1, 1 becomes 0 and 2 becomes 1.
    const uint32_t mode = ~m_petMode & 1u;
    SetPetMode(mode);
    CharSendPetMode(mode);
}

void CKennel::SendPetCommand() {
    CharSendPetCommand();
}

void CKennel::SendPetTargetCommand(uint8_t command, Agent::IAgent* agent) {
    // Agent id 0 tells the server that the command has no target.
    CharSendPetTargetCommand(command, agent ? agent->GetAgentId() : 0);
}

void CKennel::RequestCompanionInSlot(uint32_t slot, const Content::CCompanionDef* companion) {
    ASSERTMSG(IsSlot(slot), "equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS");
    ASSERTMSG(companion, "companionDef");
    // The slot itself is left as it is; a new companion appears in it only through SetPetSlot.
    if (IsSlot(slot) && companion)
        CharSendCompanionInSlot(slot, companion->m_DataId);
}

void CKennel::RequestPetRename(uint32_t slot, const wchar* name) {
    ASSERTMSG(IsSlot(slot), "equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS");
    ASSERTMSG(name && name[0], "name && name[0]");
    if (IsSlot(slot) && name && name[0])
        CharSendPetRename(slot, name);
}

void CKennel::RequestPetMode(uint32_t mode) {
    // The mode is applied locally before it is sent, so observers hear of it at once. The message
    // goes out even if the mode was already set.
    SetPetMode(mode);
    CharSendPetMode(mode);
}

bool CKennel::IsMinion(Agent::IAgent* agent) const {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return false;
    // Gadgets are settled by agent id alone and never reach the character lookup below.
    if (agent->GetAgentType() == AGENT_TYPE_GADGET)
        return OwnsAgent(agent->GetAgentId());
    CContext* context = CharClientContext();
    const ICharacter* character = context ? context->CharacterFindByAgent(agent) : nullptr;
    // The masters come from the server: a chain that loops stops here.
    for (uint32_t step = 0; character && step < KENNEL_MASTER_CHAIN_MAX; ++step) {
        const ICharacter* master = character->GetOwner();
        // A character without a master is the top of its chain, so this one comparison decides.
        // The owner's own agent passes too, being the top of a chain of one.
        if (!master)
            return character == m_ownerCharacter;
        character = master;
    }
    return false;
}

void CKennel::RegisterNotify(IKennelNotify* notify) {
    const bool registered = m_notifyList.Find(notify).IsValid();
    ASSERTMSG(!registered, "!iterator.IsValid()");
    if (!registered)
        m_notifyList.InsertAfter(notify, nullptr);
}

void CKennel::UnregisterNotify(IKennelNotify* notify) {
    const bool removed = m_notifyList.Remove(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

//============================================================================
// The server's changes
//============================================================================

void CKennel::SetKennelValue(uint32_t value) {
    if (value == m_kennelValue)
        return;
    m_kennelValue = value;
    Notify(&IKennelNotify::OnKennelValueChanged);
}

// Takes a pet out, or puts it away when slot is CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS. A change from
// one pet to another therefore takes two calls, first to none and then to the new slot. A refused
// call changes nothing and notifies nobody.
bool CKennel::ActivatePet(uint32_t slot, AgentId petAgentId) {
    const bool none = slot == CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS;
    // The second test demands an agent id exactly when a real slot is named. The third demands a
    // real change between out and away: it refuses a slot while another pet is out, and none while
    // none is out.
    if (slot > CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS || none == (petAgentId != 0) ||
        none == (m_dederaPetActiveEquipSlot == CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS)) {
        LogPrintf(LOG_ERROR, u"Kennel: activation of slot %u (agent %u) refused with slot %u active.", slot,
                  petAgentId, m_dederaPetActiveEquipSlot);
        return false;
    }
    CCharacter* pet = nullptr;
    if (!none) {
        CContext* context = CharClientContext();
        // The character is looked up before any state is touched, so a missing one leaves the
        // kennel as it was.
        pet = context->CharacterFind(petAgentId);
        if (!pet) {
            LogPrintf(LOG_ERROR, context->CharacterFindAny(petAgentId)
                                     ? u"Pet character not found on activate, but unsafe one was."
                                     : u"Pet character not found on activate, not even unsafe.");
            return false;
        }
    }
    const uint32_t previous = m_dederaPetActiveEquipSlot;
    // The new slot is set before the notification, so during OnPetDeactivated the getters already
    // answer that no pet is out.
    m_dederaPetActiveEquipSlot = slot;
    if (IsSlot(previous)) {
        Notify(&IKennelNotify::OnPetDeactivated, previous);
        m_slots[previous].character = nullptr;
    }
    if (pet) {
        // Character and skills are in place before observers hear of the activation.
        m_slots[slot].character = pet;
        if (CSkillbar* skillbar = pet->GetSkillbar())
            skillbar->RefreshSkills();
        Notify(&IKennelNotify::OnPetActivated, slot);
    }
    return true;
}

bool CKennel::SetPetSlot(uint32_t slot, const wchar* name, const Content::CCompanionDef* companion,
                         const Content::IContentDef* sector) {
    if (!IsSlot(slot)) {
        LogPrintf(LOG_ERROR, u"Kennel: pet slot %u refused.", slot);
        return false;
    }
    PetSlot& record = m_slots[slot];
    bool changed = record.companion != companion || record.sector != sector;
    record.companion = companion;
    record.sector = sector;
    // Names are cut to CHAR_PET_NAME_UNITS before the comparison, so two names that differ only
    // beyond that length count as equal. A null name becomes an empty one.
    const std::u16string newName = name ? std::u16string(name).substr(0, CHAR_PET_NAME_UNITS) : std::u16string();
    if (newName != record.name) {
        record.name = newName;
        changed = true;
    }
    // However many of the three values differ, observers get one call, after the whole record is
    // written.
    if (changed)
        Notify(&IKennelNotify::OnPetSlotChanged, slot);
    return true;
}

void CKennel::SetPetMode(uint32_t mode) {
    if (mode == m_petMode)
        return;
    m_petMode = mode;
    Notify(&IKennelNotify::OnPetModeChanged);
}

void CKennel::StartSwapCooldown(uint32_t durationMs, uint32_t now) {
    m_swapCooldownStart = now;
    // The end may wrap past zero, which the reader's unsigned arithmetic allows for. A duration of
    // 0 makes both ends equal and so clears the cooldown.
    m_swapCooldownEnd = now + durationMs;
}

bool CKennel::UnlockCompanion(const Content::CCompanionDef* companion) {
    if (!companion) {
        LogPrintf(LOG_ERROR, u"Kennel: unlock of no companion refused (companionDef).");
        return false;
    }
    const uint32_t id = companion->m_DataId;
    const uint32_t words = id / 32 + 1;
    // Grows the array only as far as this id needs: id 40 needs 40 / 32 + 1 = 2 words.
    if (m_unlockedCompanions.Count() < words) {
        const uint32_t old = m_unlockedCompanions.Count();
        m_unlockedCompanions.SetCount(words);
        // The added words are zeroed so that the other ids they cover stay locked.
        std::fill(m_unlockedCompanions.begin() + old, m_unlockedCompanions.end(), 0u);
    }
    m_unlockedCompanions[id / 32] |= 1u << (id % 32);
    // Sent on every successful call, also when the bit was set before.
    Notify(&IKennelNotify::OnCompanionUnlocked, companion);
    return true;
}

}  // namespace CharClient
