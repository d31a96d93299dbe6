/*
 * Splits a character's statistics into what others may read and what the server may change.
 * ICoreStats offers the getters, the silent SetScale and the registration of observers;
 * ICoreStatsNotify is what an observer implements, with empty defaults so that it overrides just
 * the events it needs. CCoreStats implements the first and adds the server's setters, which are
 * not reachable through the interface. It holds the values twice, as current members and in
 * m_announced, and the difference between the two decides whether a notice goes out.
 */
#pragma once
// A character's core statistics as the server reports them: appearance,
// attributes (base, earned and effective), level and effective level,
// experience, karma, personality and profession value. Each setter is
// followed by a commit that tells the observers of a value that differs
// from the one last announced, with the previous value.

#include "Core/Basics/Types.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharTransformation.h"
#include "Services/TagList/TagList.h"

namespace CharClient {

class CCharacter;
class ICharacter;

// The getters read bytes up to index 32, so the block has to stay longer than that.
constexpr uint32_t CHAR_APPEARANCES = CHAR_APPEARANCE_BYTES;
// Race, scale and sex are positions in the appearance block, so a change here must match the
// layout the server sends.
constexpr uint32_t CHAR_APPEARANCE_RACE = 27;
constexpr uint32_t CHAR_APPEARANCE_SCALE = 28;
constexpr uint32_t CHAR_APPEARANCE_SEX = 29;
// Checked by SetScale through an assertion; a scale that arrives inside a whole appearance block
// is not compared with it.
constexpr uint32_t CHAR_APPEARANCE_SCALE_MAX = 15;
// Slot 0 of the attribute arrays belongs to this value and stays unused, which lets attribute
// numbers index the arrays directly.
constexpr uint32_t CHAR_ATTRIBUTE_NONE = 0;
// Inclusive: 1000000 is accepted and 1000001 refused.
constexpr uint32_t CHAR_KARMA_MAX = 1000000;
// The two level limits are inclusive and apply to the effective level as well.
constexpr uint32_t CHAR_MAX_LEVEL_PLAYER = 80;
constexpr uint32_t CHAR_MAX_LEVEL_MONSTER = 100;
// SetPersonality and OnPersonalityChanged spell out three floats, so another count means changing
// their signatures too.
constexpr uint32_t CHAR_PERSONALITY_VALUES = 3;

// Every operation names the owning character first.
class ICoreStatsNotify {
public:
    // The previous bytes are valid only during the call; the new ones are read with
    // GetAppearanceData.
    virtual void OnAppearanceChanged(ICharacter* character, const uint8_t* previous) {
        (void)character, (void)previous;
    }
    // The new value is not passed. It can be read with GetAttribute, which already answers it
    // during the call; the other change notices work the same way.
    virtual void OnAttributeChanged(ICharacter* character, uint32_t attribute, uint32_t previous) {
        (void)character, (void)attribute, (void)previous;
    }
    // Sent once per attribute although GetAttributeMax has one answer for all, so a player's
    // change of level can bring seven of these.
    virtual void OnAttributeMaxChanged(ICharacter* character, uint32_t attribute, uint32_t previous) {
        (void)character, (void)attribute, (void)previous;
    }
    virtual void OnEarnedAttributeChanged(ICharacter* character, uint32_t attribute, uint32_t previous) {
        (void)character, (void)attribute, (void)previous;
    }
    virtual void OnLevelChanged(ICharacter* character, uint32_t previous) { (void)character, (void)previous; }
    // Held back until the character is finalized, as is OnAttributeMaxChanged; the other changes
    // are told before that as well.
    virtual void OnEffectiveAttributeChanged(ICharacter* character, uint32_t attribute, uint32_t previous) {
        (void)character, (void)attribute, (void)previous;
    }
    virtual void OnEffectiveLevelChanged(ICharacter* character, uint32_t previous) {
        (void)character, (void)previous;
    }
    // Experience is the one value that comes with a reason, the number given to SetExperience.
    virtual void OnExperienceChanged(ICharacter* character, uint32_t previous, uint32_t reason) {
        (void)character, (void)previous, (void)reason;
    }
    virtual void OnReservedNotice(ICharacter* character) { (void)character; }
    virtual void OnKarmaChanged(ICharacter* character, uint32_t previous) { (void)character, (void)previous; }
    // The three values travel together, even if just one of them changed.
    virtual void OnPersonalityChanged(ICharacter* character, float previous0, float previous1, float previous2) {
        (void)character, (void)previous0, (void)previous1, (void)previous2;
    }
    virtual void OnProfessionValueChanged(ICharacter* character, uint32_t previous) {
        (void)character, (void)previous;
    }
    // Observers unregister in the call.
    virtual void OnCoreStatsDestroyed(ICharacter* character) { (void)character; }

protected:
    // Protected and not virtual: an observer cannot be deleted through this interface, so its
    // lifetime stays with whoever created it.
    ~ICoreStatsNotify() = default;
};

// The view for readers. The GetAppearance methods with a number answer the byte at that index of
// the appearance block.
class ICoreStats {
public:
    virtual uint8_t GetAppearance0() const = 0;
    virtual uint8_t GetAppearance2() const = 0;
    // Points at the live block and not at a copy, so a later SetAppearance or SetScale shows
    // through it.
    virtual const uint8_t* GetAppearanceData() const = 0;
    virtual uint8_t GetAppearance4() const = 0;
    virtual uint8_t GetAppearance12() const = 0;
    virtual uint8_t GetAppearance14() const = 0;
    virtual uint8_t GetAppearance16() const = 0;
    virtual uint8_t GetRace() const = 0;
    virtual float GetScale() const = 0;
    virtual uint8_t GetSex() const = 0;
    virtual uint8_t GetAppearance30() const = 0;
    virtual uint8_t GetAppearance31() const = 0;
    virtual uint8_t GetAppearance32() const = 0;
    // Attributes 1..7.
    virtual uint32_t GetAttribute(uint32_t attribute) const = 0;
    // Depends on the kind of character: a player's comes from the level table, a monster's is the
    // largest 32-bit value.
    virtual uint32_t GetAttributeMax() const = 0;
    virtual uint32_t GetEarnedAttribute(uint32_t attribute) const = 0;
    virtual uint32_t GetLevel() const = 0;
    virtual uint32_t GetEffectiveAttribute(uint32_t attribute) const = 0;
    virtual uint32_t GetEffectiveLevel() const = 0;
    virtual uint32_t GetExperience() const = 0;
    // The earned attribute less the level's base for attributes 1 to 4, and the whole earned value
    // for 5 to 7.
    virtual uint32_t GetEarnedAttributeBonus(uint32_t attribute) const = 0;
    virtual uint32_t GetKarma() const = 0;
    virtual ICharacter* GetOwnerCharacter() const = 0;
    virtual float GetPersonality(uint32_t index) const = 0;
    virtual uint32_t GetProfessionValue() const = 0;
    // Expects 0 to 15 and tells no observer.
    virtual void SetScale(uint8_t scale) = 0;
    virtual void RegisterNotify(ICoreStatsNotify* notify) = 0;
    // Expected for each registered observer, at the latest during OnCoreStatsDestroyed.
    virtual void UnregisterNotify(ICoreStatsNotify* notify) = 0;

protected:
    ~ICoreStats() = default;
};

// The setters take the server's values: a value that breaks its rule (an
// attribute outside 1..7, a level outside 1..80 for a player or 1..100
// otherwise, karma above 1,000,000) is refused with an Error line and the
// setter answers false.
class CCoreStats final : public ICoreStats, public IInventoryNotify, public ITransformationMgrNotify {
public:
    // The owner is kept as a plain pointer and must outlive this object, whose destructor still
    // passes it to the observers.
    explicit CCoreStats(CCharacter* owner);
    ~CCoreStats();
    // Copying is ruled out because the inventory and the transformation manager hold this object's
    // address as their observer.
    CCoreStats(const CCoreStats&) = delete;
    CCoreStats& operator=(const CCoreStats&) = delete;

    // ICoreStats
    uint8_t GetAppearance0() const override { return m_appearance[0]; }
    uint8_t GetAppearance2() const override { return m_appearance[2]; }
    const uint8_t* GetAppearanceData() const override { return m_appearance; }
    uint8_t GetAppearance4() const override { return m_appearance[4]; }
    uint8_t GetAppearance12() const override { return m_appearance[12]; }
    uint8_t GetAppearance14() const override { return m_appearance[14]; }
    uint8_t GetAppearance16() const override { return m_appearance[16]; }
    uint8_t GetRace() const override { return m_appearance[CHAR_APPEARANCE_RACE]; }
    float GetScale() const override;
    uint8_t GetSex() const override { return m_appearance[CHAR_APPEARANCE_SEX]; }
    uint8_t GetAppearance30() const override { return m_appearance[30]; }
    uint8_t GetAppearance31() const override { return m_appearance[31]; }
    uint8_t GetAppearance32() const override { return m_appearance[32]; }
    uint32_t GetAttribute(uint32_t attribute) const override;
    uint32_t GetAttributeMax() const override;
    uint32_t GetEarnedAttribute(uint32_t attribute) const override;
    uint32_t GetLevel() const override { return m_level; }
    uint32_t GetEffectiveAttribute(uint32_t attribute) const override;
    uint32_t GetEffectiveLevel() const override { return m_effectiveLevel; }
    uint32_t GetExperience() const override { return m_experience; }
    uint32_t GetEarnedAttributeBonus(uint32_t attribute) const override;
    uint32_t GetKarma() const override { return m_karma; }
    ICharacter* GetOwnerCharacter() const override;
    float GetPersonality(uint32_t index) const override;
    uint32_t GetProfessionValue() const override { return m_professionValue; }
    void SetScale(uint8_t scale) override;
    void RegisterNotify(ICoreStatsNotify* notify) override;
    void UnregisterNotify(ICoreStatsNotify* notify) override;
    bool HasNotify(const ICoreStatsNotify* notify) const { return m_notifyList.Find(notify).IsValid(); }

    // The server's values.
    bool SetAppearance(const uint8_t* appearance);
    bool SetEarnedAttribute(uint32_t attribute, uint32_t value);
    bool SetLevel(uint32_t level);
    bool SetAttribute(uint32_t attribute, uint32_t value);
    // Stored before the owner is finalized too, but announced only from then on.
    bool SetEffectiveAttribute(uint32_t attribute, uint32_t value);
    void SetExperience(uint32_t experience, uint32_t reason);
    bool SetKarma(uint32_t karma);
    void SetPersonality(float first, float second, float third);
    void SetProfessionValue(uint32_t professionValue);
    // Independent of SetLevel: neither setter changes the other's value.
    bool SetEffectiveLevel(uint32_t level);

    // The owner became finalized: the stats follow its inventory and
    // announce their attributes.
    void OnOwnerFinalized();

    // IInventoryNotify
    void OnItemEquipped(ICharacter* character, uint32_t equipSlot) override;
    void OnItemUnequipped(ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override;
    void OnActiveWeaponSetChanged(ICharacter* character, uint32_t oldMainHandSlot, uint32_t oldOffHandSlot) override;
    void OnOutfitChanged(ICharacter* character, uint32_t oldOutfit) override;
    void OnInventoryDestroyed(ICharacter* character) override;
    // ITransformationMgrNotify
    void OnTransformationChanged(CTransformationMgr* transformationMgr,
                                 const Content::CTransformationDef* previous) override;
    void OnTransformationMgrDestroyed(CTransformationMgr* transformationMgr) override;

private:
    // Declared here but defined in the source file, so it can be used only there.
    template <typename F, typename... A>
    void Notify(F func, A&&... args);
    bool IsOwner(const ICharacter* character) const;
    bool IsLevelAllowed(uint32_t level) const;
    // Called from the constructor for a finalized owner and otherwise from OnOwnerFinalized.
    void RegisterInventory();
    void CommitAppearance();
    void CommitAttribute(uint32_t attribute);
    void CommitAttributeMax(uint32_t attribute);
    void CommitEarnedAttribute(uint32_t attribute);
    void CommitEffectiveAttribute(uint32_t attribute);
    void CommitLevel();
    void CommitEffectiveLevel();
    void CommitExperience(uint32_t reason);
    void CommitKarma();
    void CommitPersonality();
    void CommitProfessionValue();
    // The flags choose which of the three groups to commit, so a caller names only what its event
    // can affect.
    void CommitAllAttributes(bool attribute, bool maximum, bool effective);

    // The values as last set. They start at zero like the announced copies, so a first value of
    // zero is not told.
    uint8_t m_appearance[CHAR_APPEARANCES] = {};
    uint32_t m_attributes[CHAR_ATTRIBUTES] = {};
    uint32_t m_earnedAttributes[CHAR_ATTRIBUTES] = {};
    // Zero until the server sends a level, since the setters accept nothing below 1.
    uint32_t m_level = 0;
    uint32_t m_effectiveAttributes[CHAR_ATTRIBUTES] = {};
    uint32_t m_effectiveLevel = 0;
    uint32_t m_experience = 0;
    uint32_t m_karma = 0;
    // Holds observers without owning them, and must be empty by the end of the destructor's
    // notice.
    TTagList<ICoreStatsNotify> m_notifyList{MEM_ARENA_DEFAULT};
    CCharacter* m_ownerCharacter;
    float m_personality[CHAR_PERSONALITY_VALUES] = {};
    uint32_t m_professionValue = 0;
    // This pointer and the next are non-null exactly while this object is registered with what
    // they point to; whoever unregisters also clears them, except the destructor.
    CInventory* m_registeredInventory = nullptr;
    CTransformationMgr* m_registeredTransformationMgr = nullptr;
    // The values last announced.
    struct Announced {
        uint8_t appearance[CHAR_APPEARANCES] = {};
        uint32_t attributes[CHAR_ATTRIBUTES] = {};
        uint32_t earnedAttributes[CHAR_ATTRIBUTES] = {};
        uint32_t effectiveAttributes[CHAR_ATTRIBUTES] = {};
        // Has no counterpart among the members, because the current maximum is computed on
        // request. This copy is what makes a change of it noticeable.
        uint32_t attributeMax[CHAR_ATTRIBUTES] = {};
        uint32_t level = 0;
        uint32_t effectiveLevel = 0;
        uint32_t experience = 0;
        uint32_t karma = 0;
        float personality[CHAR_PERSONALITY_VALUES] = {};
        uint32_t professionValue = 0;
    } m_announced;
};

}  // namespace CharClient
