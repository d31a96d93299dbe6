/*
 * Stores a character's statistics and tells observers when one of them changes. A server setter
 * writes its value to a member, after a check where the value has a rule, then calls a Commit
 * method that compares the member with the copy in m_announced, calls the observers through Notify
 * and updates the copy. The object is itself an observer of the owner's inventory and
 * transformation manager, whose events rerun the attribute commits. Maximum and effective
 * attributes are held back until the owner is finalized; OnOwnerFinalized then joins the inventory
 * and runs the postponed commits.
 */
#include "Game/Char/CharCoreStats.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentDefs.h"

#include <cstring>

namespace CharClient {

namespace {

// Attributes 1 to 4 have a base that grows with the level; GetEarnedAttributeBonus takes it off
// for these and leaves the higher ones whole.
constexpr uint32_t BASE_ATTRIBUTES_LAST = 4;
// Levels 0 to 100, which covers the highest level a monster may have.
constexpr uint32_t BASE_LEVELS = 101;
// The largest 32-bit value, so a monster's attributes have no practical ceiling.
constexpr uint32_t ATTRIBUTE_MAX_MONSTER = 0xFFFFFFFFu;
// Registration and unregistration with the inventory both pass this name, so the two have to stay
// the same.
constexpr wchar OBSERVER_NAME[] = u"Core Stats";

bool IsAttribute(uint32_t attribute) {
    return attribute != CHAR_ATTRIBUTE_NONE && attribute < CHAR_ATTRIBUTES;
}

// Guards the array reads of the getters: on a bad index it asserts and answers false, and the
// getter then returns 0 instead of reading outside its array. The setters call IsAttribute
// instead, because they refuse a bad value with a log line and no assertion.
bool CheckAttribute(uint32_t attribute, const char* arrayName) {
    if (IsAttribute(attribute))
        return true;
    ASSERTMSG(attribute != CHAR_ATTRIBUTE_NONE, "attribute != CHAR_ATTRIBUTE_NONE");
    ASSERTMSG(attribute < CHAR_ATTRIBUTES, arrayName);
    return false;
}

}  // namespace

// An owner that is not finalized yet gets its inventory registration later, from OnOwnerFinalized.
// Without an owner nothing is registered and both registration pointers stay null, which the
// destructor allows for.
CCoreStats::CCoreStats(CCharacter* owner) : m_ownerCharacter(owner) {
    if (!owner)
        return;
    if (owner->IsFinalized())
        RegisterInventory();
    m_registeredTransformationMgr = owner->GetTransformationMgr();
    m_registeredTransformationMgr->RegisterNotify(this);
}

CCoreStats::~CCoreStats() {
    // The observers are told while the object is still whole, since they call UnregisterNotify
    // from inside this call. The assertion that follows holds them to it: an observer left in the
    // list would keep following a destroyed object.
    Notify(&ICoreStatsNotify::OnCoreStatsDestroyed);
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
    // Null if no inventory was registered or if it was destroyed first, as OnInventoryDestroyed
    // clears the pointer.
    if (m_registeredInventory)
        m_registeredInventory->UnregisterNotify(this, OBSERVER_NAME);
    if (m_registeredTransformationMgr)
        m_registeredTransformationMgr->UnregisterNotify(this);
}

// Calls one ICoreStatsNotify method on the observers in the list, with the owner put before the
// given arguments. The arguments are passed on as plain lvalues, not forwarded, because the same
// values serve one observer after another and must not be moved from.
template <typename F, typename... A>
void CCoreStats::Notify(F func, A&&... args) {
    ICharacter* owner = GetOwnerCharacter();
    m_notifyList.ForEach(func, owner, args...);
}

ICharacter* CCoreStats::GetOwnerCharacter() const {
    return m_ownerCharacter;
}

// Filters the inventory events: one that names another character asserts and is then ignored by
// the caller.
bool CCoreStats::IsOwner(const ICharacter* character) const {
    const bool owner = character == GetOwnerCharacter();
    ASSERTMSG(owner, "character == m_ownerCharacter");
    return owner;
}

// Runs at most once per inventory. The pointer is kept because the destructor and
// OnInventoryDestroyed need the very object that was registered with, and a second registration
// while it is set is asserted and skipped.
void CCoreStats::RegisterInventory() {
    ASSERTMSG(!m_registeredInventory, "!m_registeredInventory");
    CInventory* inventory = m_ownerCharacter ? m_ownerCharacter->GetInventory() : nullptr;
    if (m_registeredInventory || !inventory)
        return;
    inventory->RegisterNotify(this, OBSERVER_NAME);
    m_registeredInventory = inventory;
}

//============================================================================
// Queries
//============================================================================

float CCoreStats::GetScale() const {
    return ConstCharGetScaleFactor(m_appearance[CHAR_APPEARANCE_SCALE]);
}

uint32_t CCoreStats::GetAttribute(uint32_t attribute) const {
    return CheckAttribute(attribute, "attribute < arrsize(m_earnedAttributes)") ? m_attributes[attribute] : 0;
}

// One maximum serves all attributes. For a player it comes from m_level, not from the effective
// level, so SetLevel has to store the level before it commits the maxima. An owner that is neither
// player nor monster, or no owner, fails the assertion and gets 0.
uint32_t CCoreStats::GetAttributeMax() const {
    if (m_ownerCharacter && m_ownerCharacter->IsPlayer())
        return ConstTableGetPlayerAttributeMax(m_level);
    if (m_ownerCharacter && m_ownerCharacter->IsMonster())
        return ATTRIBUTE_MAX_MONSTER;
    AssertFail("a player or a monster", __FILE__, __LINE__);
    return 0;
}

uint32_t CCoreStats::GetEarnedAttribute(uint32_t attribute) const {
    return CheckAttribute(attribute, "attribute < arrsize(m_earnedAttributes)") ? m_earnedAttributes[attribute] : 0;
}

uint32_t CCoreStats::GetEffectiveAttribute(uint32_t attribute) const {
    return CheckAttribute(attribute, "attribute < arrsize(m_effectiveAttributes)") ? m_effectiveAttributes[attribute]
                                                                                   : 0;
}

// Answers the part of an earned attribute above the base of the current level. At level 20 the
// base is 124, so an earned 150 in attribute 3 gives 26, while 150 in attribute 5 has no base and
// gives 150.
uint32_t CCoreStats::GetEarnedAttributeBonus(uint32_t attribute) const {
    if (!CheckAttribute(attribute, "attribute < arrsize(m_earnedAttributes)"))
        return 0;
    uint32_t base = 0;
    if (attribute <= BASE_ATTRIBUTES_LAST) {
        ASSERTMSG(m_level < BASE_LEVELS, "level < arrsize(s_playerAttributeBaseLut)");
        base = ConstTableGetPlayerAttributeBase(m_level);
    }
    return m_earnedAttributes[attribute] - base;
}

float CCoreStats::GetPersonality(uint32_t index) const {
    ASSERTMSG(index < CHAR_PERSONALITY_VALUES, "index < CHAR_PERSONALITY_VALUES");
    return index < CHAR_PERSONALITY_VALUES ? m_personality[index] : 0.0f;
}

// Writes the one byte and runs no commit, so observers hear nothing. The next SetAppearance
// overwrites the byte along with the rest of the block.
void CCoreStats::SetScale(uint8_t scale) {
    ASSERTMSG(scale <= CHAR_APPEARANCE_SCALE_MAX, "scale <= CHAR_APPEARANCE_SCALE_MAX");
    m_appearance[CHAR_APPEARANCE_SCALE] = scale;
}

// An observer may be in the list once; a second registration asserts and changes nothing, so one
// UnregisterNotify is enough to remove it.
void CCoreStats::RegisterNotify(ICoreStatsNotify* notify) {
    const bool registered = m_notifyList.Find(notify).IsValid();
    ASSERTMSG(!registered, "!iterator.IsValid()");
    if (!registered)
        m_notifyList.InsertAfter(notify, nullptr);
}

void CCoreStats::UnregisterNotify(ICoreStatsNotify* notify) {
    const bool removed = m_notifyList.Remove(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

//============================================================================
// The server's values
//============================================================================

bool CCoreStats::IsLevelAllowed(uint32_t level) const {
    // Without an owner the monster's limit of 100 applies. Level 0 is the value before the server
    // has sent one and is refused as input.
    const uint32_t maximum =
        m_ownerCharacter && m_ownerCharacter->IsPlayer() ? CHAR_MAX_LEVEL_PLAYER : CHAR_MAX_LEVEL_MONSTER;
    if (level >= 1 && level <= maximum)
        return true;
    LogPrintf(LOG_ERROR, u"CoreStats: level %u refused (1 to %u).", level, maximum);
    return false;
}

// Takes exactly CHAR_APPEARANCES bytes, so the caller's buffer must hold that many. Null is
// refused without a log line, and the bytes themselves are not checked, the scale byte included.
bool CCoreStats::SetAppearance(const uint8_t* appearance) {
    if (!appearance)
        return false;
    memcpy(m_appearance, appearance, CHAR_APPEARANCES);
    CommitAppearance();
    return true;
}

bool CCoreStats::SetEarnedAttribute(uint32_t attribute, uint32_t value) {
    if (!IsAttribute(attribute)) {
        LogPrintf(LOG_ERROR, u"CoreStats: earned attribute %u refused.", attribute);
        return false;
    }
    m_earnedAttributes[attribute] = value;
    CommitEarnedAttribute(attribute);
    // The effective value is stored separately and is not computed from the earned one. This
    // commit therefore tells something only if a stored effective value is still unannounced.
    CommitEffectiveAttribute(attribute);
    return true;
}

bool CCoreStats::SetLevel(uint32_t level) {
    if (!IsLevelAllowed(level))
        return false;
    m_level = level;
    CommitLevel();
    CommitEffectiveLevel();
    // Must follow the store of m_level, since a player's maximum is looked up from it. For a
    // monster the maximum is constant, so after the first announcement a new level brings no
    // further maximum notices.
    CommitAllAttributes(false, true, true);
    return true;
}

bool CCoreStats::SetAttribute(uint32_t attribute, uint32_t value) {
    if (!IsAttribute(attribute)) {
        LogPrintf(LOG_ERROR, u"CoreStats: attribute %u refused.", attribute);
        return false;
    }
    m_attributes[attribute] = value;
    CommitAttribute(attribute);
    return true;
}

bool CCoreStats::SetEffectiveAttribute(uint32_t attribute, uint32_t value) {
    if (!IsAttribute(attribute)) {
        LogPrintf(LOG_ERROR, u"CoreStats: effective attribute %u refused.", attribute);
        return false;
    }
    m_effectiveAttributes[attribute] = value;
    CommitEffectiveAttribute(attribute);
    return true;
}

void CCoreStats::SetExperience(uint32_t experience, uint32_t reason) {
    m_experience = experience;
    CommitExperience(reason);
}

bool CCoreStats::SetKarma(uint32_t karma) {
    if (karma > CHAR_KARMA_MAX) {
        LogPrintf(LOG_ERROR, u"CoreStats: karma %u refused (karma <= CHAR_KARMA_MAX).", karma);
        return false;
    }
    m_karma = karma;
    CommitKarma();
    return true;
}

void CCoreStats::SetPersonality(float first, float second, float third) {
    m_personality[0] = first;
    m_personality[1] = second;
    m_personality[2] = third;
    CommitPersonality();
}

void CCoreStats::SetProfessionValue(uint32_t professionValue) {
    // Keeps the low eight bits: 0x105 is stored as 5, and setting 5 afterwards counts as no
    // change.
    m_professionValue = professionValue & 0xFF;
    CommitProfessionValue();
    CommitAllAttributes(false, true, true);
}

bool CCoreStats::SetEffectiveLevel(uint32_t level) {
    if (!IsLevelAllowed(level))
        return false;
    m_effectiveLevel = level;
    CommitEffectiveLevel();
    CommitAllAttributes(false, true, true);
    return true;
}

// Tells what the finalized check in CommitAttributeMax and CommitEffectiveAttribute held back. An
// effective attribute set to 14 before this point is announced here with the previous value 0.
void CCoreStats::OnOwnerFinalized() {
    RegisterInventory();
    CommitAllAttributes(true, true, true);
}

//============================================================================
// Commits
//============================================================================

void CCoreStats::CommitAllAttributes(bool attribute, bool maximum, bool effective) {
    // Starts at 1 because slot 0 stands for no attribute. Earned attributes are not covered;
    // SetEarnedAttribute commits them itself.
    for (uint32_t a = 1; a < CHAR_ATTRIBUTES; ++a) {
        if (attribute)
            CommitAttribute(a);
        if (maximum)
            CommitAttributeMax(a);
        if (effective)
            CommitEffectiveAttribute(a);
    }
}

// Model for the commits below: an unchanged value returns early, observers run while the getters
// already answer the new value, and the announced copy is replaced after they return.
void CCoreStats::CommitAppearance() {
    if (!memcmp(m_appearance, m_announced.appearance, CHAR_APPEARANCES))
        return;
    uint8_t previous[CHAR_APPEARANCES];
    memcpy(previous, m_announced.appearance, CHAR_APPEARANCES);
    // A pointer variable, so that Notify deduces the const uint8_t* the observer method takes and
    // not an array type. It points into a local buffer, which an observer must copy if it wants
    // the bytes after the call.
    const uint8_t* previousData = previous;
    Notify(&ICoreStatsNotify::OnAppearanceChanged, previousData);
    memcpy(m_announced.appearance, m_appearance, CHAR_APPEARANCES);
}

void CCoreStats::CommitAttribute(uint32_t attribute) {
    const uint32_t previous = m_announced.attributes[attribute];
    if (GetAttribute(attribute) == previous)
        return;
    Notify(&ICoreStatsNotify::OnAttributeChanged, attribute, previous);
    m_announced.attributes[attribute] = GetAttribute(attribute);
}

void CCoreStats::CommitAttributeMax(uint32_t attribute) {
    // Nothing is lost by returning here: m_announced keeps the old value, so the difference is
    // still found when the owner is finalized.
    if (!m_ownerCharacter || !m_ownerCharacter->IsFinalized())
        return;
    const uint32_t previous = m_announced.attributeMax[attribute];
    if (GetAttributeMax() == previous)
        return;
    Notify(&ICoreStatsNotify::OnAttributeMaxChanged, attribute, previous);
    m_announced.attributeMax[attribute] = GetAttributeMax();
}

void CCoreStats::CommitEarnedAttribute(uint32_t attribute) {
    const uint32_t previous = m_announced.earnedAttributes[attribute];
    if (GetEarnedAttribute(attribute) == previous)
        return;
    Notify(&ICoreStatsNotify::OnEarnedAttributeChanged, attribute, previous);
    m_announced.earnedAttributes[attribute] = GetEarnedAttribute(attribute);
}

void CCoreStats::CommitEffectiveAttribute(uint32_t attribute) {
    if (!m_ownerCharacter || !m_ownerCharacter->IsFinalized())
        return;
    const uint32_t previous = m_announced.effectiveAttributes[attribute];
    if (GetEffectiveAttribute(attribute) == previous)
        return;
    Notify(&ICoreStatsNotify::OnEffectiveAttributeChanged, attribute, previous);
    m_announced.effectiveAttributes[attribute] = GetEffectiveAttribute(attribute);
}

void CCoreStats::CommitLevel() {
    const uint32_t previous = m_announced.level;
    if (m_level == previous)
        return;
    Notify(&ICoreStatsNotify::OnLevelChanged, previous);
    m_announced.level = m_level;
}

void CCoreStats::CommitEffectiveLevel() {
    const uint32_t previous = m_announced.effectiveLevel;
    if (m_effectiveLevel == previous)
        return;
    Notify(&ICoreStatsNotify::OnEffectiveLevelChanged, previous);
    m_announced.effectiveLevel = m_effectiveLevel;
    // Observers hear of the level in either case, but the combat log gets its entry only from a
    // finalized owner.
    if (m_ownerCharacter && m_ownerCharacter->IsFinalized())
        m_ownerCharacter->GetCombatLog()->LogLevel(m_ownerCharacter);
}

// The reason is handed to the observers and not stored; when the experience is unchanged it is
// dropped.
void CCoreStats::CommitExperience(uint32_t reason) {
    const uint32_t previous = m_announced.experience;
    if (m_experience == previous)
        return;
    Notify(&ICoreStatsNotify::OnExperienceChanged, previous, reason);
    m_announced.experience = m_experience;
}

void CCoreStats::CommitKarma() {
    const uint32_t previous = m_announced.karma;
    if (m_karma == previous)
        return;
    Notify(&ICoreStatsNotify::OnKarmaChanged, previous);
    m_announced.karma = m_karma;
}

void CCoreStats::CommitPersonality() {
    const float* announced = m_announced.personality;
    // An exact comparison of the three floats, so the smallest difference in one of them sends a
    // single notice for the three together.
    if (m_personality[0] == announced[0] && m_personality[1] == announced[1] && m_personality[2] == announced[2])
        return;
    const float previous0 = announced[0], previous1 = announced[1], previous2 = announced[2];
    Notify(&ICoreStatsNotify::OnPersonalityChanged, previous0, previous1, previous2);
    memcpy(m_announced.personality, m_personality, sizeof(m_personality));
}

void CCoreStats::CommitProfessionValue() {
    const uint32_t previous = m_announced.professionValue;
    if (m_professionValue == previous)
        return;
    Notify(&ICoreStatsNotify::OnProfessionValueChanged, previous);
    m_announced.professionValue = m_professionValue;
}

//============================================================================
// The owner's inventory and transformations
//============================================================================

void CCoreStats::OnItemEquipped(ICharacter* character, uint32_t) {
    if (IsOwner(character))
        CommitAllAttributes(true, false, true);
}

void CCoreStats::OnItemUnequipped(ICharacter* character, ItemClient::IItem*, uint32_t) {
    if (IsOwner(character))
        CommitAllAttributes(true, false, true);
}

void CCoreStats::OnActiveWeaponSetChanged(ICharacter* character, uint32_t, uint32_t) {
    if (IsOwner(character))
        CommitAllAttributes(true, false, true);
}

void CCoreStats::OnOutfitChanged(ICharacter* character, uint32_t) {
    if (IsOwner(character))
        CommitAllAttributes(true, false, true);
}

void CCoreStats::OnInventoryDestroyed(ICharacter* character) {
    if (!IsOwner(character))
        return;
    ASSERTMSG(m_registeredInventory, "m_registeredInventory");
    if (!m_registeredInventory)
        return;
    // Clearing the pointer keeps the destructor from calling an inventory that is gone.
    m_registeredInventory->UnregisterNotify(this, OBSERVER_NAME);
    m_registeredInventory = nullptr;
}

void CCoreStats::OnTransformationChanged(CTransformationMgr* transformationMgr,
                                         const Content::CTransformationDef* previous) {
    ASSERTMSG(transformationMgr == m_registeredTransformationMgr,
              "transformationMgr == m_registeredTransformationMgr");
    if (transformationMgr != m_registeredTransformationMgr)
        return;
    const Content::CTransformationDef* current = transformationMgr->GetTransformation(0);
    // Either side counts: leaving a transformation that has attributes matters as much as entering
    // one. A change between two without attributes skips the commits.
    if ((previous && previous->GetAttributes()) || (current && current->GetAttributes()))
        CommitAllAttributes(false, false, true);
}

void CCoreStats::OnTransformationMgrDestroyed(CTransformationMgr* transformationMgr) {
    ASSERTMSG(transformationMgr == m_registeredTransformationMgr,
              "transformationMgr == m_registeredTransformationMgr");
    if (transformationMgr != m_registeredTransformationMgr)
        return;
    // As with the inventory, the pointer is cleared so that the destructor skips a manager that no
    // longer exists.
    transformationMgr->UnregisterNotify(this);
    m_registeredTransformationMgr = nullptr;
}

}  // namespace CharClient
