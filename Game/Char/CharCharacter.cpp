/*
 * Runs one character on the client: it owns the character's components, turns what its agent
 * reports into flags, life state and movement group, and passes the changes to registered
 * observers. Setup data and components come first, then Finalize announces the character. Signals
 * enter at OnSignal, which gives skill signals to the order manager and sends the rest through
 * DispatchSignal to handlers such as Death, Revive and Damage. A hit whose sync point is still
 * ahead waits in the attacker's sync list until FlushSyncEvents shows it on the target. Map
 * markers are derived from life state, flags and the relation to the controlled character.
 */
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharBytes.h"
#include "Game/Char/CharMsgSend.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Game/Char/CharCommon.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharKennel.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Tvt/TvtClient.h"

#include <cmath>
#include <cstring>

namespace CharClient {

namespace {

constexpr uint32_t CHAR_CONFIG_LANDING_THRESHOLD = 33;
constexpr uint32_t CONTENT_VALUE_FLOAT = 119;
constexpr const wchar* PLAYER_SPECIES = u"Vlm.Common.Species.Player";


// The exact payload size of each signal type that reads fields; 0 for a
// type that reads none, ~0 for one that is ignored.
constexpr uint32_t SIGNAL_ANY = 0;
constexpr uint32_t SIGNAL_IGNORED = 0xFFFFFFFFu;
// Indexed by the signal's first byte, and the sizes count that byte. Type 0 is 9: one type byte, a
// four-byte agent id and a four-byte skill id; type 19 is 6: type, agent id and one resistance
// byte. The handlers read fixed offsets without checking lengths themselves, so a handler that
// reads further needs its entry raised here.
constexpr uint32_t SIGNAL_SIZES[24] = {
    9,  2,          CHAR_DAMAGE_BYTES_ONE, CHAR_DAMAGE_BYTES, 11,         11,         9,          SIGNAL_ANY, 9,          2,  SIGNAL_ANY, SIGNAL_ANY,
    SIGNAL_ANY, 9,  9,  SIGNAL_ANY, SIGNAL_ANY, SIGNAL_ANY, SIGNAL_ANY, 6,          2,          5,  SIGNAL_IGNORED, 2,
};

}  // namespace

// Copies sizeof(damage) bytes whatever the signal's own length was, so the record must be at least
// that large. Damage meets this by copying a shorter signal into a zeroed buffer first.
SyncEventDamage::SyncEventDamage(const uint8_t* record, Agent::IAgent* targetAgent) : SyncEvent(SYNC_EVENT_DAMAGE) {
    memcpy(damage, record, sizeof(damage));
    target.Set(targetAgent);
}

// Offset 9 follows the type byte, the source agent id and the skill id (1 + 4 + 4). Damage and
// NotifyDamage read the same offset, so the three must change together.
uint32_t SyncEventDamage::GetSyncId() const {
    return CharReadU16(damage + 9);
}

//============================================================================
// Life cycle
//============================================================================

CCharacter::CCharacter(CContext* context, Agent::IAgent* agent)
    : m_context(context), m_agentRef(agent), m_agentId(agent->GetAgentId()), m_idWord(agent->GetCreationWord()) {
    // The water group starts from the agent's state, one in the air on land.
    Agent::IAgentChar* moving = agent->AsChar();
    // CharAgentStateGroup takes the current group as its second argument; there is none yet, so
    // land stands in. If the agent is no character agent or its state is refused, both members
    // keep their declared defaults.
    uint32_t group = CHAR_STATE_GROUP_LAND;
    if (moving && CharAgentStateGroup(moving->GetAgentState(), CHAR_STATE_GROUP_LAND, &group)) {
        m_agentState = moving->GetAgentState();
        m_agentStateGroup = group;
    }
}

// The order matters: the agent and the player's managers let go of this object before its parts
// are freed, and observers hear of the end after that. An OnDestroy handler must therefore not ask
// the character for its components, which are already deleted.
CCharacter::~CCharacter() {
    // An agent that outlives its character (the module leaves the game
    // before the agent world stops) must not call it again.
    Agent::AgentForgetNotify(GetAgent(), static_cast<Agent::IAgentNotify*>(this));
    UnregisterTaskMgr();
    UnregisterSkillMgr();
    m_chatter.Unregister();
    CancelAll();
    // Deleting a null pointer does nothing, so components that were not created need no test.
    delete[] m_compositeData;
    delete m_coreStats;
    delete m_endurance;
    delete m_profession;
    delete m_health;
    delete m_inventory;
    delete m_kennel;
    // A skill order still running lets go of its slot when the order
    // manager goes, after this: it must find no skill bar then.
    delete m_skillbar;
    m_skillbar = nullptr;
    // Observers hear of the end even of a character that was never
    // finalized: whatever registered on it early must not keep it.
    Notify(&ICharacterNotify::OnDestroy);
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnCombatantDestroyed,
                                  static_cast<CombatClient::ICombatant*>(this));
    // Nothing here takes observers off the lists, so each one has to remove itself while handling
    // its destroy callback. One that stays behind would hold a pointer to a freed character.
    ASSERTMSG(m_combatantNotifyList.IsEmpty(), "m_combatantNotifyList.IsEmpty()");
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
    // This ends the registration made by RegisterTaskMgr or RegisterSkillMgr. Leaving a player's
    // manager does not end it, so it lasts until here.
    m_context->RemoveNotify(this);
    // Events still held are never delivered.
    while (SyncEvent* event = m_syncList.Head())
        delete event;
}

// Announces a character once its setup is complete. The checks come before any change, so a
// refused call leaves the character as it was and may be repeated after the cause is gone. A
// second call on a finalized character is an error and returns false.
bool CCharacter::Finalize() {
    if (IsFinalized()) {
        LogPrintf(LOG_ERROR, u"CharClient: character %u is finalized already.", GetAgentId());
        return false;
    }
    if (!IsPlayer() && !IsMonster()) {
        LogPrintf(LOG_ERROR, u"CharClient: character %u has the id word %#x.", GetAgentId(), m_idWord);
        return false;
    }
    // GetPlayer looks the id up in the context, so the player has to be known there before its
    // character is finalized.
    if (IsPlayer() && !GetPlayer()) {
        LogPrintf(LOG_ERROR, u"CharClient: character %u has no player %u.", GetAgentId(), GetPlayerId());
        return false;
    }
    // Set before the components and observers are called, so that code reached from them already
    // sees a finalized character. UpdateMarker below depends on it as well and would choose no
    // marker otherwise.
    m_flags |= FLAG_CREATE_FINALIZED;
    if (m_coreStats)
        m_coreStats->OnOwnerFinalized();
    if (m_skillbar)
        m_skillbar->RegisterWithOwner();
    m_chatter.Register();
    if (CPlayer* player = IsPlayer() ? GetPlayer() : nullptr) {
        // The player takes the character in first; the ownership test that follows then reads the
        // player's state after that step. Without core stats there is nothing for the trait
        // manager to follow, so the registration is skipped.
        player->AdoptCharacter(this);
        // Trait points follow the owned character's level.
        if (player->GetCharOwned() == this && m_coreStats)
            player->GetTraitMgr()->RegisterCoreStats(m_coreStats);
    }
    m_context->NotifyCharacterCreated(this);
    // Last, because the marker depends on the finalized flag and on the relation to the controlled
    // character, which for a player goes through its CPlayer.
    UpdateMarker();
    return true;
}

// Expects a real change: switching on twice, or off twice, trips the assertion. The order manager
// learns of the change before the observers do, so a handler of OnControlledChanged finds flag and
// orders in agreement.
void CCharacter::SetControlled(uint32_t flag) {
    if (flag) {
        ASSERTMSG(!IsControlled(), "!IsControlled()");
        m_flags |= CHAR_FLAG_CONTROLLED;
    } else {
        ASSERTMSG(IsControlled(), "IsControlled()");
        m_flags &= ~CHAR_FLAG_CONTROLLED;
    }
    m_orders.SetControlled(flag != 0);
    Notify(&ICharacterNotify::OnControlledChanged, flag);
}

bool CCharacter::HasCombatBuffKey(uint32_t effectKey) const {
    return m_buffMgr.IsEffectActive(effectKey);
}

// Walks the whole list, so the cost grows with the number of held events.
uint32_t CCharacter::SyncEventCount() const {
    uint32_t count = 0;
    for (const SyncEvent* event = m_syncList.Head(); event; event = m_syncList.Next(event))
        ++count;
    return count;
}

//============================================================================
// Components
//============================================================================

namespace {

// Fills an empty slot and refuses a full one, so an existing component is neither leaked nor
// replaced. The slot is written after the constructor returns: a component that asks the character
// for itself while being constructed still gets null.
template <typename T, typename... A>
bool Create(T** slot, const wchar* name, AgentId agentId, A&&... args) {
    if (*slot) {
        LogPrintf(LOG_ERROR, u"CharClient: character %u has its %s already.", agentId, name);
        return false;
    }
    *slot = new T(std::forward<A>(args)...);
    return true;
}

// Clears the slot after the delete, so during the component's destructor the character's getter
// still returns the object being destroyed. An empty slot is logged and reported as false.
template <typename T>
bool Destroy(T** slot, const wchar* name, AgentId agentId) {
    if (!*slot) {
        LogPrintf(LOG_ERROR, u"CharClient: character %u has no %s.", agentId, name);
        return false;
    }
    delete *slot;
    *slot = nullptr;
    return true;
}

}  // namespace

bool CCharacter::CreateCoreStats() {
    return Create(&m_coreStats, u"core stats", GetAgentId(), this);
}
bool CCharacter::DestroyCoreStats() {
    return Destroy(&m_coreStats, u"core stats", GetAgentId());
}
// The numbers are checked before the slot is, so bad values are refused even when an endurance
// component exists already.
bool CCharacter::CreateEndurance(uint32_t points, uint32_t baseMaximum, uint32_t effectiveMaximum) {
    if (!CEndurance::IsValid(points, baseMaximum, effectiveMaximum)) {
        LogPrintf(LOG_ERROR, u"CharClient: character %u endurance %u of base %u, effective %u refused.", GetAgentId(),
                  points, baseMaximum, effectiveMaximum);
        return false;
    }
    return Create(&m_endurance, u"endurance", GetAgentId(), this, points, baseMaximum, effectiveMaximum);
}
bool CCharacter::DestroyEndurance() {
    return Destroy(&m_endurance, u"endurance", GetAgentId());
}
// Of the component creators here, this is the one that tells observers, and it does so after the
// slot is filled, so a handler of OnHealthCreated can call GetHealth. A refused or repeated
// creation sends nothing.
bool CCharacter::CreateHealth(float current, float maximum, float rate) {
    // A rate that is not a number would make every later value one.
    if (!CHealth::IsValid(current, maximum) || !std::isfinite(rate)) {
        LogPrintf(LOG_ERROR, "CharClient: character %u health %f of %f at %f a second refused.", GetAgentId(),
                  static_cast<double>(current), static_cast<double>(maximum), static_cast<double>(rate));
        return false;
    }
    if (!Create(&m_health, u"health", GetAgentId(), this, current, maximum, rate))
        return false;
    Notify(&ICharacterNotify::OnHealthCreated);
    return true;
}
bool CCharacter::DestroyHealth() {
    return Destroy(&m_health, u"health", GetAgentId());
}
// Unlike the other creators, a second call succeeds quietly and keeps the inventory that is there.
bool CCharacter::CreateInventory() {
    if (!m_inventory)
        m_inventory = new CInventory(this);
    return true;
}
bool CCharacter::DestroyInventory() {
    return Destroy(&m_inventory, u"inventory", GetAgentId());
}
bool CCharacter::CreateKennel(uint32_t kennelValue, uint32_t petMode, const uint32_t* unlockedWords,
                              uint32_t unlockedWordCount) {
    return Create(&m_kennel, u"kennel", GetAgentId(), this, kennelValue, petMode, unlockedWords, unlockedWordCount);
}
bool CCharacter::DestroyKennel() {
    return Destroy(&m_kennel, u"kennel", GetAgentId());
}
bool CCharacter::CreateSkillbar() {
    return Create(&m_skillbar, u"skill bar", GetAgentId(), this);
}
bool CCharacter::DestroySkillbar() {
    return Destroy(&m_skillbar, u"skill bar", GetAgentId());
}
// Takes ownership of the object whatever the outcome: when a profession exists already, the new
// one is deleted. After a false result the caller must not touch or delete the pointer again. Null
// is refused without a log line.
bool CCharacter::CreateProfession(CProfession* profession) {
    if (!profession)
        return false;
    if (m_profession) {
        LogPrintf(LOG_ERROR, u"CharClient: character %u has its profession already.", GetAgentId());
        delete profession;
        return false;
    }
    m_profession = profession;
    return true;
}
bool CCharacter::DestroyProfession() {
    return Destroy(&m_profession, u"profession", GetAgentId());
}


//============================================================================
// ICharacter
//============================================================================

const CCoreStats* CCharacter::GetCoreStats() const {
    return m_coreStats;
}
CCoreStats* CCharacter::GetCoreStats() {
    return m_coreStats;
}
const CDeathPenalty* CCharacter::GetDeathPenalty() const {
    return &m_deathPenalty;
}
CDeathPenalty* CCharacter::GetDeathPenalty() {
    return &m_deathPenalty;
}
const CEndurance* CCharacter::GetEndurance() const {
    return m_endurance;
}
CEndurance* CCharacter::GetEndurance() {
    return m_endurance;
}
const CHealth* CCharacter::GetHealth() const {
    return m_health;
}
CHealth* CCharacter::GetHealth() {
    return m_health;
}
const CInventory* CCharacter::GetInventory() const {
    return m_inventory;
}
CInventory* CCharacter::GetInventory() {
    return m_inventory;
}
const CKennel* CCharacter::GetKennel() const {
    return m_kennel;
}
CKennel* CCharacter::GetKennel() {
    return m_kennel;
}
const COrderMgr* CCharacter::GetOrderMgr() const {
    return &m_orders;
}
COrderMgr* CCharacter::GetOrderMgr() {
    return &m_orders;
}
const CProfession* CCharacter::GetProfession() const {
    return m_profession;
}
CProfession* CCharacter::GetProfession() {
    return m_profession;
}
const CSkillbar* CCharacter::GetSkillbar() const {
    return m_skillbar;
}
CSkillbar* CCharacter::GetSkillbar() {
    return m_skillbar;
}
const CTransformationMgr* CCharacter::GetTransformationMgr() const {
    return &m_transformation;
}
CTransformationMgr* CCharacter::GetTransformationMgr() {
    return &m_transformation;
}
// The first word is the low half. NotifyPairA(1, 2) gives 0x0000000200000001. The cast has to come
// before the shift, because shifting a 32-bit value by 32 is undefined.
uint64_t CCharacter::GetPairA() const {
    return m_pairA[0] | (static_cast<uint64_t>(m_pairA[1]) << 32);
}
uint64_t CCharacter::GetPairB() const {
    return m_pairB[0] | (static_cast<uint64_t>(m_pairB[1]) << 32);
}
CombatClient::ICombatant* CCharacter::GetCombatant() {
    return this;
}
bool CCharacter::IsRevivable() const {
    return (m_flags & CHAR_FLAG_REVIVABLE) != 0;
}

// The profession that keeps charmed pets.
constexpr uint32_t PET_CHARMING_PROFESSION = 4;

// True when the target could become a new pet: the map type and this character's profession allow
// it, the target is alive, flagged by its species and has no owner, and its species has a
// companion that the kennel does not hold unlocked yet.
bool CCharacter::CanCharmPet(const ICharacter* target) const {
    if (CharHost()->GetMapType() != CHAR_MAP_TYPE_PET_CHARMING || !m_coreStats ||
        m_coreStats->GetProfessionValue() != PET_CHARMING_PROFESSION)
        return false;
    const ICharacter* other = target;
    if (!other || !other->IsAlive() || !other->IsSpeciesFlag26() || other->GetOwner() || !other->GetSpeciesDef())
        return false;
    const auto* companion =
        Content::ContentDefCast<Content::CCompanionDef>(CharGetCompanionForSpecies(other->GetSpeciesDef()));
    if (!companion)
        return false;
    // Tested after the target's conditions, so the missing kennel is logged just when the answer
    // really depends on it.
    if (!m_kennel) {
        LogPrintf(LOG_ERROR, u"CharClient: agent %u can charm pets but has no kennel (m_kennel).", GetAgentId());
        return false;
    }
    return !m_kennel->IsCompanionUnlocked(companion);
}

// May return null once the agent is gone, as callers such as Damage and OnAgentAboutToCrash allow
// for. GetAgentId returns a copy taken at construction and keeps working then.
Agent::IAgent* CCharacter::GetAgent() const {
    return m_agentRef.Get();
}
AgentId CCharacter::GetAgentId() const {
    return m_agentId;
}

namespace {

// The gadget behind a gadget's or an attack target's agent.
bool FindGadget(Agent::IAgent* agent, CharGadgetFacts* out) {
    // The host is asked about gadget agents and attack targets alone. On false the facts must not
    // be relied on; callers pass them zeroed.
    const EAgentType type = agent->GetAgentType();
    return (type == AGENT_TYPE_GADGET || type == AGENT_TYPE_GADGET_ATTACK_TARGET) &&
           CharHost()->DescribeGadget(agent, out);
}

}  // namespace

// The attitude is stored on the other character, as its attitude toward the controlled one. The
// controlled character reads it there; any other character can answer just about the controlled
// one's agent and turns the question round. With attitude 1 reported for a monster, the controlled
// character gets 1 for the monster and the monster gets 1 back. Unknown cases give 3, neutral.
uint32_t CCharacter::GetAttitudeTowardAgent(Agent::IAgent* agent) const {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return 3;
    if (IsControlled()) {
        if (agent->GetCategory() != AGENT_CATEGORY_CHAR) {
            // A gadget, or an attack target through its gadget, carries the
            // server's attitude; anything else is neutral.
            CharGadgetFacts gadget{};
            // The upper bound keeps the result within 0 to 3; a gadget with a higher value counts
            // as neutral.
            if (FindGadget(agent, &gadget) && gadget.attitude < 4)
                return gadget.attitude;
            return 3;
        }
        const CCharacter* character = m_context->CharacterFind(agent->GetAgentId());
        if (!character)
            return 3;
        return character->m_attitudeTowardControlled;
    }
    const CCharacter* controlled = m_context->GetControlledCharacter();
    if (!controlled || controlled->GetAgent() != agent)
        return 3;
    return controlled->GetAttitudeTowardAgent(GetAgent());
}

uint32_t CCharacter::GetAgentStateGroup() const {
    return m_agentStateGroup;
}

namespace {

// The text that shows its one literal parameter as it stands.
constexpr uint32_t TEXT_LITERAL_WRAPPER = 0xC27B;
constexpr uint32_t TEXT_TITLE_FLAGGED = 47561;
constexpr uint32_t TEXT_TITLE_DEFAULT = 48490;
constexpr uint32_t TEXT_TVT_NO_CONTROLLED = 0x2BE69;
// The side names of the large-scale PvP teams 1, 2 and 3.
constexpr uint32_t TEXT_TVT_SIDE[3] = {47651, 46560, 48204};

}  // namespace

// A stored title is used when its first unit is above 256. An empty title, or one that starts
// lower, gives way to a default text, and the flagged default needs both flags, of which IsFlag11
// holds for monsters alone.
const wchar* CCharacter::GetTitle() const {
    if (!m_title.empty() && m_title[0] > 256)
        return m_title.c_str();
    return TextSetIdArgs(&m_titleText, IsFlag11() && IsFlag17() ? TEXT_TITLE_FLAGGED : TEXT_TITLE_DEFAULT, {});
}

const wchar* CCharacter::GetDecoratedName() const {
    const wchar* name = GetName();
    // A monster whose content gives it no name has none to decorate.
    if (!IsMonster() || !name)
        return name;
    return ConstCharGetSpeciesDecoratedName(name, GetSpeciesDef(), &m_decoratedText);
}

// Makes a shown name fit for use inside coded text. A player's name is quoted as a literal; any
// other name is taken as coded text already and has to pass validation. Null and empty names come
// back unchanged, and a name that fails validation becomes null, so callers must expect null.
const wchar* CharShownNameCoded(const ICharacter* character, const wchar* shown) {
    if (!shown || !shown[0])
        return shown;
    if (character && character->IsPlayer())
        return MarkupQuoteCoded(TEXT_LITERAL_WRAPPER, shown, MARKUP_QUOTE_ONE_LINE);
    return TextValidateCoded(shown) ? shown : nullptr;
}

// The first source that has something wins: the player's own name, then for the rest a custom
// name, the name text, the side name on a large-scale PvP map, and the species name. The last may
// be null, which GetDecoratedName tests for; a character without a species gets an empty string.
const wchar* CCharacter::GetName() const {
    if (IsPlayer()) {
        const CPlayer* player = GetPlayer();
        return player ? player->GetName() : u"";
    }
    if (!m_customName.empty())
        return TextSetIdArgs(&m_nameText, TEXT_LITERAL_WRAPPER,
                             {TextParamString(TEXT_PARAM_LITERAL_FIRST, m_customName.c_str())});
    if (!m_name.empty())
        return m_name.c_str();
    // A pet of a player on a large-scale PvP map of another side bears its
    // side's name.
    const TvtClient::CContext* tvt = TvtClientModule();
    const ICharacter* owner = tvt && tvt->IsTvtMap() ? GetOwner() : nullptr;
    if (owner && owner->IsPlayer()) {
        const CCharacter* controlled = m_context->GetControlledCharacter();
        if (!controlled)
            return TextSetIdArgs(&m_nameText, TEXT_TVT_NO_CONTROLLED, {});
        // Sides are compared by team index. With mine 1 and theirs 3 the name is TEXT_TVT_SIDE[2];
        // with equal indices the species name below is used. The range test also keeps theirs - 1
        // inside the three entries.
        const uint32_t mine = TvtTeamIndex(controlled->GetServerValue());
        const uint32_t theirs = TvtTeamIndex(owner->GetServerValue());
        if (mine >= 1 && mine <= 3 && theirs >= 1 && theirs <= 3 && mine != theirs)
            return TextSetIdArgs(&m_nameText, TEXT_TVT_SIDE[theirs - 1], {});
    }
    if (const Content::IContentDef* species = GetSpeciesDef())
        return species->m_name.full;
    return u"";
}

const uint32_t* CCharacter::GetCompositeData() const {
    return m_compositeData;
}

// Here 6 means that no comparison is possible: no agent, an agent that is no character, a
// character the context does not know, or missing core stats on either side.
uint32_t CCharacter::GetLevelDifference(Agent::IAgent* agent) const {
    if (!agent || agent->GetCategory() != AGENT_CATEGORY_CHAR)
        return 6;
    const CCharacter* other = m_context->CharacterFind(agent->GetAgentId());
    if (!other || !m_coreStats || !other->m_coreStats)
        return 6;
    return ConstCharLevelDifferenceKind(m_coreStats->GetLevel(), other->m_coreStats->GetLevel());
}

const Content::IContentDef* CCharacter::GetModelDef() const {
    return m_modelDef;
}

void CCharacter::SetModelDef(const Content::IContentDef* def) {
    m_modelDef = def;
}

uint32_t CCharacter::GetSpeciesValue() const {
    return 0;
}
uint32_t CCharacter::GetUnsetValue() const {
    return m_unsetValue;
}
uint32_t CCharacter::GetLifeState() const {
    return m_lifeState;
}
// Looked up by agent id on each call, so the result can be null while HasOwner is true: the id is
// kept even when the context has no such character.
ICharacter* CCharacter::GetOwner() const {
    return m_ownerAgentId ? m_context->CharacterFind(m_ownerAgentId) : nullptr;
}
// The untyped pointer holds the address of a CCharacter and must be cast back to exactly that
// type. Casting it straight to a base class could give a wrong address.
const void* CCharacter::GetKennelPet() const {
    return m_kennel ? m_context->CharacterFind(m_kennel->GetPetAgent()) : nullptr;
}
AgentId CCharacter::GetKennelAgentId() const {
    return m_kennel ? m_kennel->GetPetAgent() : 0;
}
CPlayer* CCharacter::GetPlayer() const {
    const uint32_t playerId = GetPlayerId();
    return playerId ? m_context->PlayerFind(playerId) : nullptr;
}
// The top four bits of the id word are the kind and the rest is the id: 0x30000005 is player 5. A
// character that is no player gives 0, which GetPlayer takes as no player.
uint32_t CCharacter::GetPlayerId() const {
    return IsPlayer() ? m_idWord - 0x30000000u : 0;
}
float CCharacter::GetScale() const {
    return m_scale;
}

// Players share one species, found by its name; a monster's species data id is the low 28 bits of
// its id word. The lookup runs on each call and may find nothing, so callers test for null.
const Content::IContentDef* CCharacter::GetSpeciesDef() const {
    if (IsPlayer()) {
        const Content::NameKey name = {PLAYER_SPECIES, ContentHashName(PLAYER_SPECIES)};
        return ContentContext()->FindByName(Content::CSpeciesDef::TYPE, name);
    }
    if (IsMonster())
        return ContentContext()->FindByDataId(Content::CSpeciesDef::TYPE, m_idWord & 0x0FFFFFFFu);
    return nullptr;
}

// No species reads as no flags, so tests of single species bits come out false instead of failing.
uint32_t CCharacter::SpeciesFlags() const {
    const auto* species = Content::ContentDefCast<Content::CSpeciesDef>(GetSpeciesDef());
    return species ? species->m_Flags : 0;
}

const Content::IContentDef* CCharacter::GetServerDef() const {
    return m_serverDef;
}
uint32_t CCharacter::GetServerValue() const {
    return m_serverValue;
}

// Sorts this character into a relation code as the controlled character sees it: 0 is itself and 6
// the neutral answer, also given when nobody is controlled. UpdateMarker depends on the numbering,
// treating 1 to 6 differently from 7 and above.
uint32_t CCharacter::GetRelationToControlled() const {
    const CCharacter* controlled = m_context->GetControlledCharacter();
    if (!controlled)
        return 6;
    if (controlled == this)
        return 0;
    const uint32_t attitude = controlled->GetAttitudeTowardAgent(GetAgent());
    // A player with attitude 0 or 3 is judged by party, not by the switch below. Attitudes 1 and 2
    // skip this, so a hostile party relation is not asked for. If the CPlayer is missing, the
    // later steps decide.
    if (IsPlayer() && (attitude == 0 || attitude == 3)) {
        const CPlayer* player = GetPlayer();
        if (player) {
            if (!CharHost()->IsDemo() && CharHost()->IsPlayerApart(player))
                return 1;
            return CharHost()->PartyRelation(player);
        }
    }
    // Comes before the switch, so an agent of the controlled character's kennel gives 3 whatever
    // its attitude is.
    if (controlled->m_kennel && controlled->m_kennel->OwnsAgent(GetAgentId()))
        return 3;
    switch (attitude) {
        case 0:
            return 5;
        case 1:
            return 7;
        case 2:
            // Gives 8, or 9 when species bit 19 is set. A character whose value differs from
            // CHAR_UNSET_VALUE gives 7, the same as attitude 1.
            if (m_unsetValue == CHAR_UNSET_VALUE)
                return 8 + ((SpeciesFlags() >> 19) & 1);
            return 7;
        default:
            return 6;
    }
}

// Just the controlled character can answer; asked of another it returns 6. Character agents are
// passed to their own GetRelationToControlled, and the rest of the method maps gadgets onto the
// same codes.
uint32_t CCharacter::GetRelationOfAgent(Agent::IAgent* agent) const {
    ASSERTMSG(agent, "agent");
    if (!agent || m_context->GetControlledCharacter() != this)
        return 6;
    if (agent->GetCategory() == AGENT_CATEGORY_CHAR) {
        const CCharacter* character = m_context->CharacterFind(agent->GetAgentId());
        return character ? character->GetRelationToControlled() : 6;
    }
    CharGadgetFacts gadget{};
    if (!FindGadget(agent, &gadget))
        return 6;
    if (m_kennel && m_kennel->OwnsAgent(gadget.agentId))
        return 3;
    // Must stand before the switch: a neutral gadget with a gatherable resource gives 8, where the
    // switch would give 6 for the same attitude.
    if (gadget.gatherableResource && gadget.attitude == 3)
        return 8;
    switch (gadget.attitude) {
        case 0:
            return 5;
        case 1:
            return 7;
        case 2:
            return 8;
        case 3:
            return 6;
        default:
            LogPrintf(LOG_ERROR, u"CharClient: gadget %u has attitude %u (No valid case for switch variable "
                                 u"'gadget->GetAttitude()').",
                      gadget.agentId, gadget.attitude);
            return 6;
    }
}

bool CCharacter::HasOwner() const {
    return m_ownerAgentId != 0;
}
// IsAlive, IsDead and IsDowned compare the same field, so at most one of them is true. Not alive
// is therefore not the same as dead.
bool CCharacter::IsAlive() const {
    return m_lifeState == CHAR_LIFE_ALIVE;
}
bool CCharacter::IsControlled() const {
    return (m_flags & CHAR_FLAG_CONTROLLED) != 0;
}
bool CCharacter::IsDead() const {
    return m_lifeState == CHAR_LIFE_DEAD;
}
bool CCharacter::IsDowned() const {
    return m_lifeState == CHAR_LIFE_DOWNED;
}
bool CCharacter::IsFlag4() const {
    return (m_flags & CHAR_FLAG_4) != 0;
}
bool CCharacter::IsFlag5() const {
    return (m_flags & CHAR_FLAG_5) != 0;
}
bool CCharacter::IsGathering() const {
    return (m_flags & CHAR_FLAG_GATHERING) != 0;
}
uint32_t CCharacter::GetCombatValue12() const {
    return 0;
}
bool CCharacter::IsFlag7() const {
    return (m_flags & CHAR_FLAG_7) != 0;
}
// Reads the walk flag, which NotifyWalkMode sets and which NotifyFlag7 clears when it switches its
// own flag on.
bool CCharacter::IsFlag8() const {
    return (m_flags & CHAR_FLAG_WALK) != 0;
}
bool CCharacter::IsInWater() const {
    return CharStateGroupIsInWater(m_agentStateGroup);
}
bool CCharacter::IsFlag10() const {
    return (m_flags & CHAR_FLAG_10) != 0;
}
bool CCharacter::IsSpeciesFlag12() const {
    return !IsPlayer() && ((SpeciesFlags() >> 12) & 1);
}
bool CCharacter::IsMonster() const {
    return (m_idWord >> 28) == CHAR_KIND_MONSTER;
}
// Three sources can switch this on for a character that is no player: the map, its species and its
// own flag. Clearing the own flag does not make the answer false while the map or the species
// still asks for it.
bool CCharacter::IsFlag13Effective() const {
    if (IsPlayer())
        return false;
    if (CharHost()->GetMapFlags() & CHAR_MAP_FLAG_FLAG13)
        return true;
    if ((SpeciesFlags() >> 9) & 1)
        return true;
    return (m_flags & CHAR_FLAG_13) != 0;
}
bool CCharacter::IsFlag14() const {
    return (m_flags & CHAR_FLAG_14) != 0;
}
bool CCharacter::IsFlag15() const {
    return (m_flags & CHAR_FLAG_15) != 0;
}
bool CCharacter::IsMonsterPlayerClone() const {
    return (m_flags & CHAR_FLAG_PLAYER_CLONE) != 0;
}
// The bit counts for monsters alone; on a player it may be set and this still returns false.
bool CCharacter::IsFlag11() const {
    return IsMonster() && (m_flags & CHAR_FLAG_11) != 0;
}
bool CCharacter::IsFlag17() const {
    return (m_flags & CHAR_FLAG_17) != 0;
}
// Species bit 13 overrides the character's own flag: with both set the answer is false.
bool CCharacter::IsFlag12Effective() const {
    return (m_flags & CHAR_FLAG_12) && !((SpeciesFlags() >> 13) & 1);
}
bool CCharacter::IsSpeciesFlag26() const {
    return !IsPlayer() && ((SpeciesFlags() >> 26) & 1);
}
bool CCharacter::IsPlayer() const {
    return (m_idWord >> 28) == CHAR_KIND_PLAYER;
}
bool CCharacter::IsJumpPreparing() const {
    return (m_flags & CHAR_FLAG_JUMP_PREPARING) != 0;
}
bool CCharacter::HasRenownSubRegion() const {
    return m_renownSubRegion != nullptr;
}
bool CCharacter::IsSwimmingSurface() const {
    return CharStateGroupIsUnderwater(m_agentStateGroup);
}

//============================================================================
// Requests
//============================================================================

void CCharacter::SendAliveRequest() {
    if (IsDead())
        return;
    CharSendAliveRequest();
}

void CCharacter::SendDefeatedRequest() {
    // Sent for the controlled character while it is downed or dead; otherwise the request is
    // dropped without a message.
    if (!IsControlled() || IsAlive())
        return;
    CharSendDefeatedRequest();
}

bool CCharacter::SendPointOfInterest(uint32_t pointOfInterestDataId) {
    return CharSendPointOfInterest(pointOfInterestDataId);
}

bool CCharacter::SendMapPings(const CharPing* pings, uint32_t pingCount, uint32_t value) {
    return CharSendMapPings(pings, pingCount, value);
}

bool CCharacter::SendMapStroke(uint32_t strokeId, const CharStrokePoint* points, uint32_t strokePointCount,
                               uint32_t value) {
    return CharSendMapStroke(strokeId, points, strokePointCount, value);
}

// The deck reference is read at once for its id, so it must not be null. The same holds for each
// item reference in the three requests below.
bool CCharacter::RequestMiniDeckActivate(const CItemRef* deck, uint32_t minipetSlotIndex) {
    ASSERTMSG(deck, "deck");
    return CharSendMiniDeckActivate(deck->GetId(), minipetSlotIndex);
}

bool CCharacter::RequestMiniDeckEquip(const CItemRef* mini, uint32_t slotType, const CItemRef* deck,
                                      uint32_t destSlotIndex) {
    ASSERTMSG(mini, "mini");
    ASSERTMSG(deck, "deck");
    return CharSendMiniDeckEquip(mini->GetId(), slotType, deck->GetId(), destSlotIndex);
}

bool CCharacter::RequestMiniDeckMove(const CItemRef* sourceDeck, const CItemRef* targetDeck, uint32_t slotType,
                                     uint32_t sourceSlotIndex, uint32_t targetSlotIndex) {
    ASSERTMSG(sourceDeck, "sourceDeck");
    ASSERTMSG(targetDeck, "targetDeck");
    return CharSendMiniDeckMove(sourceDeck->GetId(), targetDeck->GetId(), slotType, sourceSlotIndex, targetSlotIndex);
}

bool CCharacter::RequestMiniDeckUnequip(const CItemRef* deck, uint32_t slotType, uint32_t sourceDeckSlotIndex,
                                        uint32_t destSlotIndex) {
    ASSERTMSG(deck, "deck");
    return CharSendMiniDeckUnequip(deck->GetId(), slotType, sourceDeckSlotIndex, destSlotIndex);
}

//============================================================================
// Observers and plain notifiers
//============================================================================

void CCharacter::AddNotify(ICharacterNotify* notify) {
    // An observer may be on the list once. A second registration trips the assertion and is then
    // ignored, so the observer does not hear each event twice.
    const bool present = m_notifyList.Find(notify).IsValid();
    ASSERTMSG(!present, "!iterator.IsValid()");
    if (!present)
        m_notifyList.InsertAfter(notify, nullptr);
}

// The observer must be registered; removing one that is not on the list trips the assertion.
void CCharacter::RemoveNotify(ICharacterNotify* notify) {
    const bool removed = m_notifyList.Remove(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

void CCharacter::NotifySkillTarget(AgentId agentId, uint32_t skillDataId) {
    Notify(&ICharacterNotify::OnCombatNotice, FindSkill(skillDataId), FindAgent(agentId));
}
void CCharacter::Notify67(uint32_t first, uint32_t second) {
    Notify(&ICharacterNotify::OnPlaySoundEvent, first, second);
}
void CCharacter::Notify95(uint32_t first, uint32_t second, float amount, uint32_t value) {
    Notify(&ICharacterNotify::OnVoiceEvent, first, second, amount, value);
}
void CCharacter::Notify96() {
    Notify(&ICharacterNotify::OnVoiceStop);
}
void CCharacter::Notify73(uint32_t first, uint32_t second) {
    Notify(&ICharacterNotify::OnSoundEvent, first, second);
}

// The words are stored before the notification, so a handler that calls GetPairA sees the values
// it was passed. NotifyPairB keeps the same order.
void CCharacter::NotifyPairA(uint32_t first, uint32_t second) {
    m_pairA[0] = first;
    m_pairA[1] = second;
    Notify(&ICharacterNotify::OnStateWordAChanged, first, second);
}
void CCharacter::NotifyPairB(uint32_t first, uint32_t second) {
    m_pairB[0] = first;
    m_pairB[1] = second;
    Notify(&ICharacterNotify::OnStateWordBChanged, first, second);
}
// The range is checked before the value is stored, so GetAttitudeTowardAgent cannot hand on a
// reported value of CHAR_ATTITUDES or more. Observers are told even when the attitude is the same
// as before.
bool CCharacter::NotifyAttitude(uint32_t attitude) {
    if (attitude >= CHAR_ATTITUDES) {
        LogPrintf(LOG_ERROR, u"CharClient: attitude %u of character %u is out of range.", attitude, GetAgentId());
        return false;
    }
    m_attitudeTowardControlled = attitude;
    Notify(&ICharacterNotify::OnAttitudeChanged, attitude);
    return true;
}
// Clearing the flag is silent, setting it notifies. The marker is not touched here: UpdateMarker
// reads the flag the next time it runs.
void CCharacter::NotifyRevivable(uint32_t value) {
    if (!value) {
        m_flags &= ~CHAR_FLAG_REVIVABLE;
        return;
    }
    m_flags |= CHAR_FLAG_REVIVABLE;
    Notify(&ICharacterNotify::OnServerFlagSet);
}
// For setup: no observer is told and no marker changes. A player who arrives downed or dead is
// made revivable, which UpdateMarker needs before it shows a marker.
void CCharacter::SetInitialLifeState(uint32_t lifeState) {
    m_lifeState = lifeState;
    if (IsPlayer() && !IsAlive())
        m_flags |= CHAR_FLAG_REVIVABLE;
}
void CCharacter::NotifyItemUsed(const Content::IContentDef* item, uint32_t value, Agent::IAgent* agent) {
    Notify(&ICharacterNotify::OnItemUsed, item, value, agent);
}
// The argument is a mask such as CHAR_FLAG_4, not a bit number.
void CCharacter::SetFlagBit(uint32_t bit, bool on) {
    if (on)
        m_flags |= bit;
    else
        m_flags &= ~bit;
}
void CCharacter::NotifyFlag4(uint32_t value) {
    SetFlagBit(CHAR_FLAG_4, value != 0);
    Notify(&ICharacterNotify::OnInCombatChanged, value);
}
void CCharacter::NotifyJump() {
    m_flags &= ~CHAR_FLAG_JUMP_PREPARING;
    Notify(&ICharacterNotify::OnJump);
}
// Just the bit with the value 8 becomes the stored flag, while observers get the whole value.
// DispatchSignal builds that value for signal 1, so the two places must agree on the 8.
void CCharacter::NotifyFlag5(uint32_t value) {
    SetFlagBit(CHAR_FLAG_5, (value & 8) != 0);
    Notify(&ICharacterNotify::OnWeaponsDrawnChanged, value);
}
void CCharacter::NotifyFlag6(uint32_t value) {
    SetFlagBit(CHAR_FLAG_GATHERING, value != 0);
    Notify(&ICharacterNotify::OnGatheringChanged, value);
}
// This flag and the walk flag exclude each other. Switching one on clears the other without the
// other's notification; switching one off leaves the other alone. NotifyWalkMode mirrors this.
void CCharacter::NotifyFlag7(uint32_t value) {
    if (value) {
        m_flags |= CHAR_FLAG_7;
        m_flags &= ~CHAR_FLAG_WALK;
    } else {
        m_flags &= ~CHAR_FLAG_7;
    }
    Notify(&ICharacterNotify::OnAgentSignal9, value);
}
void CCharacter::NotifyWalkMode(uint32_t value) {
    if (value) {
        m_flags |= CHAR_FLAG_WALK;
        m_flags &= ~CHAR_FLAG_7;
    } else {
        m_flags &= ~CHAR_FLAG_WALK;
    }
    Notify(&ICharacterNotify::OnWalkModeChanged, value);
}
void CCharacter::NotifyProfessionState(uint32_t previousState) {
    Notify(&ICharacterNotify::OnProfessionStateChanged, previousState);
}
// Choice 9 is dropped here and reaches no observer.
void CCharacter::NotifyConversationChoice(uint32_t choice) {
    if (choice == 9)
        return;
    Notify(&ICharacterNotify::OnPersonalityActivated, choice);
}
// Asks observers to read the component again. False means there is no such component and nobody
// was told; the inventory, kennel and skill bar versions below work alike.
bool CCharacter::NotifyCoreStatsReady() {
    if (!m_coreStats)
        return false;
    Notify(&ICharacterNotify::OnCoreStatsRefresh);
    return true;
}
bool CCharacter::NotifyInventoryReady() {
    if (!m_inventory)
        return false;
    Notify(&ICharacterNotify::OnInventoryRefresh);
    return true;
}
bool CCharacter::NotifyKennelReady() {
    if (!m_kennel)
        return false;
    Notify(&ICharacterNotify::OnStatusRefresh);
    return true;
}
bool CCharacter::NotifySkillbarReady() {
    if (!m_skillbar)
        return false;
    Notify(&ICharacterNotify::OnSkillbarRefresh);
    return true;
}
void CCharacter::NotifyMonsterPlayerClone() {
    m_flags |= CHAR_FLAG_PLAYER_CLONE;
    Notify(&ICharacterNotify::OnModelRefresh);
}
void CCharacter::Say(const wchar* text, float duration, uint32_t kind) {
    Notify(&ICharacterNotify::OnSpeech, text, duration, kind);
}
void CCharacter::NotifyScale(float scale) {
    m_scale = scale;
    Notify(&ICharacterNotify::OnScaleChanged, scale);
}
// The comparison must come before the assignment. A new definition sends both notifications, while
// the same definition with a new value sends OnDisplayOptionsChanged alone. Both values are stored
// by the time either handler runs.
void CCharacter::NotifyServerDef(const Content::IContentDef* def, uint32_t value) {
    const bool changed = def != m_serverDef;
    m_serverDef = def;
    m_serverValue = value;
    if (changed)
        Notify(&ICharacterNotify::OnDisplayDefChanged);
    Notify(&ICharacterNotify::OnDisplayOptionsChanged);
}
void CCharacter::NotifyControlledAgentEvent(Agent::IAgent* controlledAgent, uint32_t value) {
    Notify(&ICharacterNotify::OnCombatTrackerEvent, controlledAgent, value);
}

bool CCharacter::NotifyKennelPet(Agent::IAgent* pet) {
    if (!m_kennel)
        return false;
    Notify(&ICharacterNotify::OnTargetChanged, pet);
    return true;
}

// Accepted once, and before Finalize. The pointer must lead to six words, which are copied, so the
// caller keeps its own array.
bool CCharacter::SetCompositeData(const uint32_t* values) {
    if (IsFinalized()) {
        LogPrintf(LOG_ERROR, u"CharClient: composite data for finalized character %u.", GetAgentId());
        return false;
    }
    if (m_compositeData) {
        LogPrintf(LOG_ERROR, u"CharClient: character %u has its composite data already.", GetAgentId());
        return false;
    }
    m_compositeData = new uint32_t[6];
    memcpy(m_compositeData, values, 6 * sizeof(uint32_t));
    return true;
}

// Null clears the title, and GetTitle then falls back to a default text.
void CCharacter::SetTitle(const wchar* title) {
    m_title = title ? title : u"";
}

// For monsters alone, because GetName returns a player's name before it looks at this text. Null
// clears it. A custom name, if one is set, still takes precedence, though observers are told in
// either case.
bool CCharacter::SetNameText(const wchar* name) {
    if (!IsMonster()) {
        LogPrintf(LOG_ERROR, u"CharClient: a name text for character %u, which is no monster.", GetAgentId());
        return false;
    }
    m_name = name ? name : u"";
    Notify(&ICharacterNotify::OnNameChanged);
    return true;
}

bool CCharacter::SetCustomName(const wchar* name) {
    if (!IsMonster()) {
        LogPrintf(LOG_ERROR, u"CharClient: a custom name for character %u, which is no monster.", GetAgentId());
        return false;
    }
    // The name goes into coded text as a literal, where the words below 10
    // are the coded text's own markers.
    if (name && !TextValidateLiteral(name)) {
        LogPrintf(LOG_ERROR, u"CharClient: the custom name of character %u holds control words.", GetAgentId());
        return false;
    }
    m_customName = name ? name : u"";
    Notify(&ICharacterNotify::OnNameChanged);
    return true;
}

// Only stores the definition. RegisterTaskMgr and UpdateRenownMarker do nothing while it is null,
// so it has to be set before they are of use.
bool CCharacter::SetRenownSubRegion(const Content::IContentDef* subRegion) {
    if (!subRegion) {
        LogPrintf(LOG_ERROR, u"CharClient: character %u names no renown sub-region.", GetAgentId());
        return false;
    }
    m_renownSubRegion = subRegion;
    return true;
}

// CHAR_INDEX_NONE also marks a character without a skill challenge, which RegisterSkillMgr and
// UpdateSkillChallengeMarker test for, so it is refused as an index.
bool CCharacter::SetSkillChallengeBitIndex(uint32_t index) {
    if (index == CHAR_INDEX_NONE) {
        LogPrintf(LOG_ERROR, u"CharClient: character %u names no skill challenge bit.", GetAgentId());
        return false;
    }
    m_skillChallengeBitIndex = index;
    return true;
}

//============================================================================
// Markers and the timed entry
//============================================================================

void CCharacter::UpdateMarker() {
    // Works out the marker from scratch and then changes the host's if it differs. A revivable
    // player with relation 1 to 6 gets 4 when dead and 3 when downed, and a monster gets 1. With
    // relation 0 or from 7 up, a downed player gets 2 and the rest get none, so the controlled
    // character shows 2 while downed and nothing once dead.
    uint32_t kind = CHAR_MARKER_NONE;
    if (IsFinalized() && !IsAlive() && (m_flags & CHAR_FLAG_REVIVABLE)) {
        const uint32_t relation = GetRelationToControlled();
        if (relation != 0 && relation < 7) {
            kind = IsPlayer() ? (IsDead() ? 4 : 3) : 1;
        } else if (IsPlayer() && IsDowned()) {
            kind = 2;
        }
    }
    // Unchanged means no host call, so this may be called after any event that could matter.
    if (kind == m_markerKind)
        return;
    ICharHost* host = CharHost();
    // The host is asked before each removal and addition, because m_markerKind records what was
    // last chosen here, not what the host still holds. The old marker goes before the new one
    // comes.
    if (m_markerKind != CHAR_MARKER_NONE && host->HasMarker(GetAgentId(), m_markerKind))
        host->RemoveMarker(GetAgentId(), m_markerKind);
    if (kind != CHAR_MARKER_NONE && !host->HasMarker(GetAgentId(), kind))
        host->AddMarker(GetAgentId(), kind, IsFlag15() ? 1 : 0);
    m_markerKind = kind;
}

// A marker that is already shown is not added twice, but the timer is scheduled on each call.
// OnQueuedTimer takes the marker away when the time is up.
void CCharacter::ShowAttentionMarker() {
    ICharHost* host = CharHost();
    if (!host->HasMarker(GetAgentId(), CHAR_MARKER_ATTENTION))
        host->AddMarker(GetAgentId(), CHAR_MARKER_ATTENTION, 0);
    if (AgentWorldGet())
        Schedule(0, CHAR_ATTENTION_MS, nullptr);
}

// Key 0 is the one ShowAttentionMarker schedules with; other keys are ignored. The marker may have
// gone in the meantime, hence the test.
void CCharacter::OnQueuedTimer(uint32_t key, IParam*) {
    if (key != 0)
        return;
    ICharHost* host = CharHost();
    if (host->HasMarker(GetAgentId(), CHAR_MARKER_ATTENTION))
        host->RemoveMarker(GetAgentId(), CHAR_MARKER_ATTENTION);
}

// The previous player is not needed, because m_taskPlayer and m_skillPlayer remember whom to
// leave. Registration comes first, then both markers are drawn from the new player's progress.
void CCharacter::OnControlledPlayerChanged(CPlayer* previous) {
    (void)previous;
    RegisterSkillMgr();
    RegisterTaskMgr();
    UpdateRenownMarker();
    UpdateSkillChallengeMarker();
}

// The character stays the context's observer while it follows a player's
// manager, so that a change of the controlled player, also from one player
// directly to another, moves its registration.
void CCharacter::RegisterTaskMgr() {
    if (!m_renownSubRegion)
        return;
    // RegisterSkillMgr shares this flag. Whichever runs first joins the context's observers, and
    // the flag keeps the other from adding the character a second time.
    if (!(m_flags & CHAR_FLAG_WAITING_FOR_PLAYER)) {
        m_context->AddNotify(this);
        m_flags |= CHAR_FLAG_WAITING_FOR_PLAYER;
    }
    CPlayer* player = m_context->GetControlledPlayer();
    // Already following this player, so nothing changes. With a different player, or none, the old
    // registration must end before m_taskPlayer is overwritten, since UnregisterTaskMgr finds the
    // old manager through it. Going from player A to B thus leaves A, then joins B.
    if ((m_flags & FLAG_TASK_MGR_HAS_REGISTERED) && m_taskPlayer == player)
        return;
    UnregisterTaskMgr();
    if (!player)
        return;
    m_flags |= FLAG_TASK_MGR_HAS_REGISTERED;
    m_taskPlayer = player;
    player->GetTaskMgr()->RegisterNotify(this);
}

// The same steps as RegisterTaskMgr, for the skill manager and the skill challenge bit. The two
// registrations are kept apart because a character may have a sub-region, a challenge, both or
// neither.
void CCharacter::RegisterSkillMgr() {
    if (m_skillChallengeBitIndex == CHAR_INDEX_NONE)
        return;
    if (!(m_flags & CHAR_FLAG_WAITING_FOR_PLAYER)) {
        m_context->AddNotify(this);
        m_flags |= CHAR_FLAG_WAITING_FOR_PLAYER;
    }
    CPlayer* player = m_context->GetControlledPlayer();
    if ((m_flags & FLAG_SKILL_MGR_HAS_REGISTERED) && m_skillPlayer == player)
        return;
    UnregisterSkillMgr();
    if (!player)
        return;
    m_flags |= FLAG_SKILL_MGR_HAS_REGISTERED;
    m_skillPlayer = player;
    player->GetSkillMgr()->AddNotify(this);
}

// With no player remembered this changes nothing, so the destructor and RegisterTaskMgr call it
// without asking first.
void CCharacter::UnregisterTaskMgr() {
    if (m_taskPlayer)
        m_taskPlayer->GetTaskMgr()->UnregisterNotify(this);
    m_taskPlayer = nullptr;
    m_flags &= ~FLAG_TASK_MGR_HAS_REGISTERED;
}

void CCharacter::UnregisterSkillMgr() {
    if (m_skillPlayer)
        m_skillPlayer->GetSkillMgr()->RemoveNotify(this);
    m_skillPlayer = nullptr;
    m_flags &= ~FLAG_SKILL_MGR_HAS_REGISTERED;
}

void CCharacter::OnTaskMgrDestroyed(CTaskMgr* mgr) {
    // The manager goes with its player; its observers leave it here.
    mgr->UnregisterNotify(this);
    // Must be cleared here: a later UnregisterTaskMgr would otherwise reach for the manager of a
    // player that has gone.
    m_taskPlayer = nullptr;
    m_flags &= ~FLAG_TASK_MGR_HAS_REGISTERED;
}

// The counterpart of OnTaskMgrDestroyed: the character leaves the manager and forgets the player,
// so that UnregisterSkillMgr does not follow the pointer afterwards.
void CCharacter::OnSkillMgrDestroy(CSkillMgr* mgr) {
    mgr->RemoveNotify(this);
    m_skillPlayer = nullptr;
    m_flags &= ~FLAG_SKILL_MGR_HAS_REGISTERED;
}

// Shows either the open or the done marker for the character's sub-region. The opposite kind is
// removed first, so a change of the controlled player can also turn done back into open.
void CCharacter::UpdateRenownMarker() {
    CPlayer* player = m_context->GetControlledPlayer();
    if (!m_renownSubRegion || !player)
        return;
    const auto* subRegion = Content::ContentDefCast<Content::CTaskSubRegionCommonDef>(m_renownSubRegion);
    const uint32_t taskId = subRegion ? subRegion->GetDataId() : 0;
    ICharHost* host = CharHost();
    const bool done = player->GetTaskMgr()->IsSubRegionCompleted(taskId);
    const uint32_t kind = done ? CHAR_MARKER_RENOWN_DONE : CHAR_MARKER_RENOWN_OPEN;
    const uint32_t other = done ? CHAR_MARKER_RENOWN_OPEN : CHAR_MARKER_RENOWN_DONE;
    if (host->HasMarker(GetAgentId(), other))
        host->RemoveMarker(GetAgentId(), other);
    if (!host->HasMarker(GetAgentId(), kind))
        host->AddMarker(GetAgentId(), kind, IsFlag15() ? 1 : 0);
}

// The manager reports other sub-regions too, so the id is compared with this character's own. The
// completed marker is set directly, without asking the manager again.
void CCharacter::OnSubRegionCompleted(CTaskMgr*, uint32_t taskId) {
    const auto* subRegion = Content::ContentDefCast<Content::CTaskSubRegionCommonDef>(m_renownSubRegion);
    if (!subRegion || subRegion->GetDataId() != taskId)
        return;
    ICharHost* host = CharHost();
    host->RemoveMarker(GetAgentId(), CHAR_MARKER_RENOWN_OPEN);
    if (!host->HasMarker(GetAgentId(), CHAR_MARKER_RENOWN_DONE))
        host->AddMarker(GetAgentId(), CHAR_MARKER_RENOWN_DONE, IsFlag15() ? 1 : 0);
}

// Works like UpdateRenownMarker, with the controlled player's skill challenge bit deciding between
// the two kinds.
void CCharacter::UpdateSkillChallengeMarker() {
    CPlayer* player = m_context->GetControlledPlayer();
    if (m_skillChallengeBitIndex == CHAR_INDEX_NONE || !player)
        return;
    const bool set = player->GetSkillMgr()->IsSkillChallengeComplete(m_skillChallengeBitIndex);
    const uint32_t kind = set ? CHAR_MARKER_CHALLENGE_DONE : CHAR_MARKER_CHALLENGE_OPEN;
    const uint32_t other = set ? CHAR_MARKER_CHALLENGE_OPEN : CHAR_MARKER_CHALLENGE_DONE;
    ICharHost* host = CharHost();
    if (host->HasMarker(GetAgentId(), other))
        host->RemoveMarker(GetAgentId(), other);
    if (!host->HasMarker(GetAgentId(), kind))
        host->AddMarker(GetAgentId(), kind, IsFlag15() ? 1 : 0);
}

//============================================================================
// ICombatant
//============================================================================

uint32_t CCharacter::GetAttribute2() const {
    // Without core stats the attribute reads as 0, as do the other attribute getters below.
    return m_coreStats ? m_coreStats->GetAttribute(2) : 0;
}
// The smaller of the attribute and a table value for the level, taken from the player or the
// monster table. With a table value of 100, an attribute of 120 gives 100 and one of 80 gives 80.
uint32_t CCharacter::GetAttribute2Capped() const {
    const uint32_t value = GetAttribute2();
    const uint32_t level = GetLevel();
    const uint32_t cap =
        IsPlayer() ? ConstCharGetPlayerAttributeBase(level, 2) : ConstCharGetMonsterAttribute(level, 2);
    return value < cap ? value : cap;
}
uint32_t CCharacter::GetAttribute1() const {
    return m_coreStats ? m_coreStats->GetAttribute(1) : 0;
}
uint32_t CCharacter::GetAttribute7() const {
    return m_coreStats ? m_coreStats->GetAttribute(7) : 0;
}
float CCharacter::GetCriticalDefense() const {
    return ConstTableGetCriticalDefense(GetLevel());
}
uint32_t CCharacter::GetAttribute6() const {
    return m_coreStats ? m_coreStats->GetAttribute(6) : 0;
}
void CCharacter::RegisterNotify(CombatClient::ICombatantNotify* notify) {
    const bool present = m_combatantNotifyList.Find(notify).IsValid();
    ASSERTMSG(!present, "added");
    if (!present)
        m_combatantNotifyList.InsertAfter(notify, nullptr);
}
void CCharacter::UnregisterNotify(CombatClient::ICombatantNotify* notify) {
    const bool removed = m_combatantNotifyList.Remove(notify);
    ASSERTMSG(removed, "removed");
}
void CCharacter::NotifyBuffActivated(const CombatClient::BuffData* buff) {
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnBuffActivated,
                                  static_cast<CombatClient::ICombatant*>(this), buff);
}
// The combat log gets its entry before the observers are told. The buff must not be null, as its
// skill is read here; NotifyBuffRemoved has the same needs.
void CCharacter::NotifyBuffAdded(Agent::IAgent* source, const CombatClient::BuffData* buff) {
    m_context->GetCombatLog()->LogBuffAdded(this, source, buff->skillDef);
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnBuffAdded,
                                  static_cast<CombatClient::ICombatant*>(this), buff);
}
void CCharacter::NotifyBuffRemoved(Agent::IAgent* source, const CombatClient::BuffData* buff) {
    m_context->GetCombatLog()->LogBuffRemoved(this, source, buff->skillDef);
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnBuffRemoved,
                                  static_cast<CombatClient::ICombatant*>(this), buff);
}
void CCharacter::NotifyEffectBegin(uint32_t effectKey) {
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnEffectBegin,
                                  static_cast<CombatClient::ICombatant*>(this), effectKey);
}
void CCharacter::NotifyEffectEnd(uint32_t effectKey) {
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnEffectEnd,
                                  static_cast<CombatClient::ICombatant*>(this), effectKey);
}

//============================================================================
// Agent events
//============================================================================

const wchar* CCharacter::LogName() const {
    return GetName();
}

// Null when there is no agent context or the agent is not found. Most signal handlers pass that
// null on as the source, so observers must expect it.
Agent::IAgent* CCharacter::FindAgent(uint32_t agentId) const {
    return AgentContextGet() ? AgentGet(agentId) : nullptr;
}

// Id 0 stands for no skill and skips the lookup; observers get null in that case as well.
const Content::IContentDef* CCharacter::FindSkill(uint32_t skillId) const {
    return skillId ? ContentContext()->FindByDataId(Content::CSkillDef::TYPE, skillId) : nullptr;
}

// The markers go first, while the agent id can still be read from this object. CharacterDestroy is
// handed the character itself, so no member should be touched after it.
void CCharacter::OnAgentDestroy() {
    CharHost()->RemoveAgentMarkers(GetAgentId());
    m_context->CharacterDestroy(this);
}

void CCharacter::OnCommandBegin(uint32_t flags, const AgentBehavior* behavior) {
    m_orders.OnBehaviorBegin(flags, behavior);
}

void CCharacter::OnCommandEnd(uint32_t flags, const AgentBehavior* behavior) {
    m_orders.OnBehaviorComplete(flags, behavior);
}

void CCharacter::OnCommandReplaced(uint32_t flags, const AgentBehavior* behavior) {
    m_orders.OnBehaviorInterrupt(flags, behavior);
}

void CCharacter::OnCommandDropped(uint32_t flags, const AgentBehavior* behavior) {
    m_orders.OnBehaviorCancel(flags, behavior);
}

// Observers hear of the event in any case. An empty record with value 0 also ends a jump the
// controlled character is preparing, provided its timer is still pending. The timer is cancelled
// before the flag is cleared and the observers are told.
void CCharacter::OnAgentEvent21(const void* record, uint32_t value) {
    Notify(&ICharacterNotify::OnAgentCommand, record, value);
    if (IsControlled() && value == 0 && !record && IsJumpPreparing() && m_orders.IsJumpTimerPending()) {
        m_orders.CancelJumpTimer();
        m_flags &= ~CHAR_FLAG_JUMP_PREPARING;
        Notify(&ICharacterNotify::OnJumpPrepare);
    }
}

// Observers hear of a landing for any character; the hard landing below is for the controlled one
// alone.
void CCharacter::OnFall(const CharFallRecord* record, bool ignored) {
    if (ignored || !record)
        return;
    Notify(&ICharacterNotify::OnLand, static_cast<const void*>(record));
    if (!IsControlled())
        return;
    const float threshold = ContentVariantGetFloat(CfgTableGetValue(CHAR_CONFIG_LANDING_THRESHOLD, CONTENT_VALUE_FLOAT));
    // Value 1 is the whole drop and value 3 the first drop, as OnLanded fills them. With a
    // threshold of 5, a drop of 8 with a first drop of 3 counts as a hard landing; with a first
    // drop of 6 it does not.
    if (record->values[1] >= threshold && record->values[3] < threshold) {
        m_orders.QueueLandSplat();
        Notify(&ICharacterNotify::OnLandSplatBegin);
    }
}

// The record lives on the stack for this call, so an observer of OnLand must copy what it wants to
// keep.
void CCharacter::OnLanded(const Agent::AgentFallRecord& fall) {
    const CharFallRecord record = {{static_cast<float>(fall.durationMs), fall.drop,
                                    static_cast<float>(fall.firstDurationMs), fall.firstDrop}};
    OnFall(&record, false);
}

bool CCharacter::OnMovementState(const Agent::AgentStateRecord* record) {
    uint32_t group = 0;
    // The current group goes in as the starting point for the new one. A missing record or a
    // refused state returns false before anything is stored.
    if (!record || !CharAgentStateGroup(record->newState, m_agentStateGroup, &group)) {
        LogPrintf(LOG_ERROR, u"CharClient: agent %u reports movement state %u.", GetAgentId(),
                  record ? record->newState : 0u);
        return false;
    }
    m_agentState = record->newState;
    // Only a change of group refreshes the skill bar, and the new group is stored first, so both
    // the skill bar and the observers see it. Observers get the previous group as argument. The
    // state notification after this block is sent even when the group stays the same.
    if (group != m_agentStateGroup) {
        const uint32_t previous = m_agentStateGroup;
        m_agentStateGroup = group;
        if (m_skillbar)
            m_skillbar->RefreshSkills();
        Notify(&ICharacterNotify::OnAgentStateGroupChanged, previous);
    }
    Notify(&ICharacterNotify::OnAgentStateChanged, static_cast<const void*>(record));
    return true;
}

void CCharacter::OnStateChanged(const Agent::AgentStateRecord& state) {
    OnMovementState(&state);
}

void CCharacter::OnClientControlChanged(uint32_t layer, bool enabled) {
    Notify(&ICharacterNotify::OnAgentControlChanged, layer, enabled);
}

void CCharacter::OnFacingChanged(const Vec3& facing) {
    Notify(&ICharacterNotify::OnFacingTarget, facing);
}

void CCharacter::OnFacingSet(const Vec3& facing) {
    // The heading is the angle from the x axis: a facing of (1, 0) gives 0 and (0, 1) gives a
    // quarter turn, pi / 2. Only the controlled character moves the camera.
    if (IsControlled())
        CharHost()->SetCameraHeading(std::atan2(facing.y, facing.x));
    Notify(&ICharacterNotify::OnFacingChanged, facing);
    if (!IsPlayer())
        return;
    // A set facing comes with a new place: the quest's floor route follows.
    if (CPlayer* player = GetPlayer())
        player->GetQuestMgrForServer()->RefreshFloorMarkers();
    else
        LogPrintf(LOG_ERROR, u"CharClient: character %u has no player %u (player).", GetAgentId(), GetPlayerId());
}

// A plain turn reaches observers alone. OnCharTeleport goes through OnFacingSet instead, which
// also sets the camera and refreshes the quest's floor markers.
void CCharacter::OnCharSetFacing(const Vec3& facing, uint32_t, const AgentBehavior*) {
    OnFacingChanged(facing);
}

void CCharacter::OnCharTeleport(const Point3f&, const Vec3& facing, uint32_t, uint32_t, const AgentBehavior*) {
    OnFacingSet(facing);
}

void CCharacter::OnAgentAboutToCrash() {
    const Content::IContentDef* species = GetSpeciesDef();
    // Zeroed, so a line can still be written when the agent is gone; both positions then read 0 0
    // 0.
    Point3f position{}, fast{};
    if (Agent::IAgent* agent = GetAgent()) {
        agent->GetPosition(&position);
        agent->GetInterpolatedPosition(&fast);
    }
    wchar line[512];
    StrPrintf(line, 512, u"OnAgentAboutToCrash: m_speciesDef=\"%s\" Position=\"%g %g %g\" PositionFast=\"%g %g %g\"",
              species ? species->m_name.full : u"(null)", static_cast<double>(position.x),
              static_cast<double>(position.y), static_cast<double>(position.z), static_cast<double>(fast.x),
              static_cast<double>(fast.y), static_cast<double>(fast.z));
    CharHost()->AnnotateCrash(line);
}

//============================================================================
// Signals
//============================================================================

void CCharacter::OnSignal(uint32_t flags, const AgentBehavior* behavior) {
    // The entry point for signals. Types 15, 16 and 18 go to the order manager here because it
    // needs the behaviour itself, which DispatchSignal does not receive.
    if (!behavior)
        return;
    const uint8_t* data = AgentBehaviorGetData(behavior);
    // The skill signals name the behaviour of their skill order.
    if (!(flags & 0x80000000u) && behavior->byteCount >= 1) {
        switch (data[0]) {
            case 15:
                m_orders.OnSkillChargeSignal(flags, behavior);
                return;
            case 16:
                m_orders.OnSkillResultSignal(flags, behavior);
                return;
            case 18:
                m_orders.OnSkillUpdateSignal(flags, behavior);
                return;
            default:
                break;
        }
    }
    DispatchSignal(flags, data, behavior->byteCount);
}

void CCharacter::DispatchSignal(uint32_t flags, const uint8_t* data, uint32_t bytes) {
    // The checks run from cheap to exact: flagged signals and ignored types go silently, while an
    // empty or wrongly sized one is logged. A type 9 signal of 3 bytes, for example, is refused
    // because the table asks for 2.
    if (flags & 0x80000000u)
        return;
    if (!data || bytes < 1) {
        LogPrintf(LOG_ERROR, u"CharClient: an empty signal for character %u.", GetAgentId());
        return;
    }
    const uint32_t type = data[0];
    // The range test comes first because the type is used as an index into the 24 sizes.
    if (type >= 24 || SIGNAL_SIZES[type] == SIGNAL_IGNORED)
        return;
    if (SIGNAL_SIZES[type] != SIGNAL_ANY && bytes != SIGNAL_SIZES[type]) {
        LogPrintf(LOG_ERROR, u"CharClient: signal %u for character %u has %u bytes, not %u.", type, GetAgentId(),
                  bytes, SIGNAL_SIZES[type]);
        return;
    }
    CContext* context = m_context;
    CCombatLog* log = context->GetCombatLog();
    switch (type) {
        // These three share one layout, the source agent at offset 1 and the skill at offset 5,
        // and differ in the log entry and the callback.
        case 0:
        case 6:
        case 13: {
            Agent::IAgent* source = FindAgent(CharReadU32(data + 1));
            const Content::IContentDef* skill = FindSkill(CharReadU32(data + 5));
            if (type == 0) {
                log->LogBlock(this, source, skill);
                Notify(&ICharacterNotify::OnBlock, skill, source);
            } else if (type == 6) {
                log->LogEvade(this, source, skill);
                Notify(&ICharacterNotify::OnAgentSignal6, skill, source);
            } else {
                log->LogMiss(this, source, skill);
                Notify(&ICharacterNotify::OnAgentSignal13, skill, source);
            }
            break;
        }
        case 1: {
            const uint32_t b = data[1];
            // Moves bit 0 to the value 8, bit 1 to the value 1 and leaves bit 2 at 4. A byte of 1
            // gives 8 and sets the flag in NotifyFlag5; a byte of 2 gives 1 and clears it; 7 gives
            // 13.
            NotifyFlag5(((b & 1) << 3) | ((b >> 1) & 1) | (b & 4));
            break;
        }
        case 2:
            // The short form carries a single pair, so the limit of 1 keeps NotifyDamage from
            // reading past the end of the signal.
            Damage(data, bytes, 1);
            break;
        case 3:
            Damage(data, bytes, CHAR_DAMAGE_PAIRS_MAX);
            break;
        case 4:
            Death(data);
            break;
        case 5:
            Downed(data);
            break;
        case 7:
            Notify(&ICharacterNotify::OnPositionSnap);
            break;
        case 8: {
            Agent::IAgent* source = FindAgent(CharReadU32(data + 1));
            const Content::IContentDef* skill = FindSkill(CharReadU32(data + 5));
            log->LogInvulnerable(this, source, skill);
            Notify(&ICharacterNotify::OnAgentSignal8, skill, source);
            break;
        }
        case 9:
            NotifyFlag7(data[1]);
            break;
        case 10:
        case 11:
        case 12:
            // The controlled character ignores the jump signals; OnAgentEvent21 ends its
            // preparation instead.
            if (IsControlled())
                break;
            if (type == 11) {
                m_flags |= CHAR_FLAG_JUMP_PREPARING;
                Notify(&ICharacterNotify::OnJumpPrepareBegin);
            } else {
                if (type == 10) {
                    m_flags &= ~CHAR_FLAG_JUMP_PREPARING;
                    Notify(&ICharacterNotify::OnJumpPrepare);
                } else {
                    NotifyJump();
                }
            }
            break;
        case 14:
            // Unlike the signals above, this one is dropped when its agent cannot be found.
            if (Agent::IAgent* agent = FindAgent(CharReadU32(data + 1)))
                Notify(&ICharacterNotify::OnAgentSignal14, FindSkill(CharReadU32(data + 5)), agent);
            break;
        case 15:
        case 16:
        case 18:
            // The skill order's, through OnSignal with its behaviour.
            break;
        case 17:
            Notify(&ICharacterNotify::OnSkillFizzle);
            break;
        case 19: {
            const uint32_t resistance = data[5];
            // Checked before the log and the observers see it, so neither gets a value outside the
            // known resistances.
            if (resistance >= CHAR_RESISTANCES) {
                LogPrintf(LOG_ERROR, u"CharClient: resistance %u for character %u is out of range.", resistance,
                          GetAgentId());
                break;
            }
            Agent::IAgent* source = FindAgent(CharReadU32(data + 1));
            log->LogResist(this, source, resistance);
            Notify(&ICharacterNotify::OnAgentSignal19, resistance, source);
            break;
        }
        case 20:
            Revive(data);
            break;
        case 21:
            NotifyScale(CharReadF32(data + 1));
            break;
        case 23:
            NotifyWalkMode(data[1]);
            break;
        default:
            break;
    }
}

// A repeated death is ignored, so observers hear of it once per life. The payload is two single
// bytes, a skill id at 3 and an agent id at 7, which with the type byte makes 11, the size in
// SIGNAL_SIZES.
void CCharacter::Death(const uint8_t* data) {
    if (IsDead())
        return;
    // Kept before it is overwritten, because observers learn from the record whether the character
    // was alive or downed. The new state is in place before orders are aborted, so whatever that
    // triggers sees a dead character.
    const uint32_t previous = m_lifeState;
    m_lifeState = CHAR_LIFE_DEAD;
    m_orders.AbortAll();
    m_context->NotifyCharacterDeath(this);
    const CharLifeRecord record = {previous, data[2], data[1], FindSkill(CharReadU32(data + 3)),
                                   FindAgent(CharReadU32(data + 7))};
    // The record is on the stack and valid during the call alone.
    Notify(&ICharacterNotify::OnDeath, &record);
    UpdateMarker();
}

// Ignored just when the character is downed already. The skill bar is refreshed after the life
// state changed, since it would otherwise still see the old one. From the second payload byte a
// single bit is used here, where Death passes the whole byte.
void CCharacter::Downed(const uint8_t* data) {
    if (IsDowned())
        return;
    const uint32_t previous = m_lifeState;
    m_lifeState = CHAR_LIFE_DOWNED;
    m_orders.AbortAll();
    if (m_skillbar)
        m_skillbar->RefreshSkills();
    const CharLifeRecord record = {previous, data[2], data[1] & 1u, FindSkill(CharReadU32(data + 3)),
                                   FindAgent(CharReadU32(data + 7))};
    Notify(&ICharacterNotify::OnDowned, &record);
    UpdateMarker();
}

// Brings a downed or dead character back and withdraws its revivable flag. Both changes come
// before UpdateMarker, which then finds an alive character and removes the marker.
void CCharacter::Revive(const uint8_t* data) {
    if (IsAlive())
        return;
    const uint32_t previous = m_lifeState;
    m_flags &= ~CHAR_FLAG_REVIVABLE;
    m_lifeState = CHAR_LIFE_ALIVE;
    if (m_skillbar)
        m_skillbar->RefreshSkills();
    Notify(&ICharacterNotify::OnRevive, previous, static_cast<uint32_t>(data[1]));
    UpdateMarker();
}

// Decides whether a hit is shown now or waits for the attacker's sync point. The combat log entry
// is written at once in both cases, so the log can be ahead of what is shown.
void CCharacter::Damage(const uint8_t* data, uint32_t bytes, uint32_t maxPairs) {
    const uint32_t syncId = CharReadU16(data + 9);
    Agent::IAgent* source = FindAgent(CharReadU32(data + 1));
    const Content::IContentDef* skill = FindSkill(CharReadU32(data + 5));
    const uint32_t amount = CharReadU32(data + 11);
    CCharacter* sourceChar = source ? m_context->CharacterFindByAgentAny(source) : nullptr;
    if (Agent::IAgent* target = GetAgent())
        m_context->GetCombatLog()->LogDamage(target, source, amount, data[15], skill);
    // A source character that is not finalized yet gets no sync list: the
    // hit is shown at once.
    ISyncProvider* provider = m_context->GetSyncProvider();
    // Each condition is needed for a hit to wait: it has a sync id, there is a provider, the
    // source is a finalized character, and its sync point has not been reached. If one fails, the
    // hit is shown immediately.
    if (syncId != CHAR_SYNC_NONE && provider && sourceChar && sourceChar->IsFinalized() &&
        provider->IsSyncPointAhead(sourceChar, skill, syncId)) {
        // Zeroed because the one-pair signal is shorter than the full record. The zero id after
        // its pair ends the loop in NotifyDamage, which is run with the full pair limit on
        // delivery.
        uint8_t record[CHAR_DAMAGE_BYTES] = {};
        memcpy(record, data, bytes < sizeof(record) ? bytes : sizeof(record));
        // Queued on the attacker, not on this character, because FlushSyncEvents runs for the
        // attacker's sync ids. The event keeps the target's agent.
        sourceChar->QueueSyncDamage(record, GetAgent());
        return;
    }
    NotifyDamage(data, maxPairs, source);
}

// Reads the same layout for fresh and for held hits: amount at 11, three single bytes at 15 to 17,
// and pairs of eight bytes from 18. The record must be long enough for maxPairs pairs or hold a
// zero id before its end.
void CCharacter::NotifyDamage(const uint8_t* record, uint32_t maxPairs, Agent::IAgent* source) {
    CharDamage damage{};
    // A float holds whole numbers exactly up to 16,777,216; larger amounts are rounded.
    damage.amount = static_cast<float>(CharReadU32(record + 11));
    damage.skill = FindSkill(CharReadU32(record + 5));
    const uint32_t syncId = CharReadU16(record + 9);
    // A hit without a sync id is reported to observers as -1.
    damage.syncId = syncId == CHAR_SYNC_NONE ? -1 : static_cast<int32_t>(syncId);
    damage.source = source;
    // The order differs from the payload: byte 16 comes first, then 15, then 17.
    damage.bytes[0] = record[16];
    damage.bytes[1] = record[15];
    damage.bytes[2] = record[17];
    for (uint32_t i = 0; i < maxPairs; ++i) {
        const uint8_t* pair = record + 18 + i * 8;
        const uint32_t defId = CharReadU32(pair);
        // The first zero id ends the list, so later pairs are not read. Pair 0 starts at byte 18
        // and pair 1 at byte 26, each with a skill id followed by a float.
        if (!defId)
            break;
        damage.pairs[damage.pairCount++] = {FindSkill(defId), CharReadF32(pair + 4)};
    }
    Notify(&ICharacterNotify::OnDamage, static_cast<const CharDamage&>(damage));
}

// The list takes over the new event, which is deleted in FlushSyncEvents or, if its sync point
// does not come, in the destructor.
void CCharacter::QueueSyncDamage(const uint8_t* record, Agent::IAgent* target) {
    m_syncList.InsertTail(new SyncEventDamage(record, target));
}

// Delivers and deletes the events with this sync id and leaves the rest in order. With the ids 7,
// 9, 7 and a flush of 7, the first event is delivered, the search passes over 9 and finds the
// third, and 9 stays.
void CCharacter::FlushSyncEvents(uint32_t syncId) {
    SyncEvent* next = nullptr;
    for (SyncEvent* event = m_syncList.Head(); event; event = next) {
        next = m_syncList.Next(event);
        if (event->GetSyncId() != syncId)
            continue;
        // Out of the list before delivery: an observer may flush again.
        m_syncList.Unlink(event);
        if (event->kind == SYNC_EVENT_DAMAGE)
            DeliverSyncDamage(static_cast<const SyncEventDamage*>(event));
        delete event;
        // The next event found before delivery may have been deleted by a nested flush, so the
        // search starts again from the head. Already delivered events are gone from the list and
        // cannot be met twice.
        next = m_syncList.Head();
        while (next && next->GetSyncId() != syncId)
            next = m_syncList.Next(next);
    }
}

// Runs on the attacker. The target is looked up again because it may have gone while the hit
// waited: without an agent the hit is dropped silently, without a finalized character it is
// dropped with a log line.
void CCharacter::DeliverSyncDamage(const SyncEventDamage* event) {
    Agent::IAgent* targetAgent = event->target.Get();
    if (!targetAgent)
        return;
    CCharacter* target = m_context->CharacterFindByAgentAny(targetAgent);
    if (!target || !target->IsFinalized()) {
        LogPrintf(LOG_ERROR, u"CharClient: targetCharacter && targetCharacter->IsFinalized(): the hit of %u on "
                             u"agent %u has no character to show it; dropped.",
                  GetAgentId(), targetAgent->GetAgentId());
        return;
    }
    // The full pair limit fits here since the held record was padded with zeros. The source is
    // this character's current agent, which may be null by now.
    target->NotifyDamage(event->damage, CHAR_DAMAGE_PAIRS_MAX, GetAgent());
}

void CCharacter::ReleaseSyncPoint(uint32_t syncId) {
    FlushSyncEvents(syncId);
}

}  // namespace CharClient
