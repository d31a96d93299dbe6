#pragma once
// One player's traits: the active and equipped traits and the trait lines
// (points spent and the trait chosen at each index), with the unspent
// points that follow the owned character's level.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Char/CharCoreStats.h"
#include "Services/TagList/TagList.h"

namespace Content {
struct CTraitDef;
}

namespace CharClient {

class CPlayer;
class CTraitMgr;

// Every operation names the manager first.
class ITraitMgrNotify {
public:
    virtual void OnLineTraitChanged(CTraitMgr* mgr, uint32_t lineKey, uint32_t traitIndex) {
        (void)mgr, (void)lineKey, (void)traitIndex;
    }
    virtual void OnLinePointsChanged(CTraitMgr* mgr, uint32_t lineKey) { (void)mgr, (void)lineKey; }
    virtual void OnTraitActivated(CTraitMgr* mgr, const Content::CTraitDef* trait) { (void)mgr, (void)trait; }
    virtual void OnTraitDeactivated(CTraitMgr* mgr, const Content::CTraitDef* trait) { (void)mgr, (void)trait; }
    virtual void OnTraitEquipped(CTraitMgr* mgr, const Content::CTraitDef* trait) { (void)mgr, (void)trait; }
    virtual void OnTraitUnequipped(CTraitMgr* mgr, const Content::CTraitDef* trait) { (void)mgr, (void)trait; }
    // Observers unregister in the call.
    virtual void OnTraitMgrDestroy(CTraitMgr* mgr) { (void)mgr; }
    virtual void OnTraitPointsChanged(CTraitMgr* mgr, uint32_t previousUnspent) { (void)mgr, (void)previousUnspent; }

protected:
    ~ITraitMgrNotify() = default;
};

// The server's messages that break the rules (a trait already active or
// not active, an id the content lacks, points for another number of lines
// than the profession has) are refused with an Error line.
class CTraitMgr final : public ICoreStatsNotify {
public:
    struct Line {
        uint32_t key = 0;
        uint32_t points = 0;
        TFArray<const Content::CTraitDef*> traits;
    };

    explicit CTraitMgr(CPlayer* player) : m_player(player) {}
    ~CTraitMgr();
    CTraitMgr(const CTraitMgr&) = delete;
    CTraitMgr& operator=(const CTraitMgr&) = delete;

    const Content::CTraitDef* EnumActiveTraits(uint32_t* index) const;
    const Line* EnumTraitLines(uint32_t* index) const;
    const Content::CTraitDef* GetLineTrait(uint32_t lineKey, uint32_t traitIndex) const;
    uint32_t GetLinePoints(uint32_t lineKey) const;
    CPlayer* GetPlayer() const { return m_player; }
    uint32_t GetUnspentTraitPoints() const { return UnspentAt(OwnedLevel()); }
    bool IsDevAllGearEquipped() const { return (m_flags & FLAG_DEV_ALL_GEAR) != 0; }
    bool IsTraitActive(const Content::CTraitDef* trait) const;
    bool IsTraitEquipped(const Content::CTraitDef* trait) const;
    // Whether the player's skill manager counts the skill of the trait's buff
    // as unlocked; a trait without a skill is locked.
    bool IsTraitSkillUnlocked(const Content::CTraitDef* trait) const;
    void AddNotify(ITraitMgrNotify* notify);
    void RemoveNotify(ITraitMgrNotify* notify);
    void RequestTraitReset();
    void SelectMajorTrait(uint32_t majorTraitIndex, const Content::CTraitDef* trait);
    void RequestTraitPair(uint32_t first, uint32_t second);
    void RequestTrait(const Content::CTraitDef* trait);

    // The server's changes.
    bool ActivateTrait(const Content::CTraitDef* trait);
    bool DeactivateTrait(const Content::CTraitDef* trait);
    bool EquipTrait(const Content::CTraitDef* trait);
    bool UnequipTrait(const Content::CTraitDef* trait);
    bool SetLineTraits(uint32_t lineKey, uint32_t count, const uint32_t* traitIds);
    bool SetTraitState(const uint32_t* activeIds, uint32_t activeCount, const uint32_t* equippedIds,
                       uint32_t equippedCount, const uint8_t* linePoints, uint32_t lineCount);

    // Follows the owned character's core stats from its creation on.
    void RegisterCoreStats(CCoreStats* coreStats);
    // Stops following those core stats when they are the ones followed.
    void UnregisterCoreStats(CCoreStats* coreStats);
    // ICoreStatsNotify
    void OnLevelChanged(ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(ICharacter* character) override;

private:
    static constexpr uint32_t FLAG_DEV_ALL_GEAR = 1u << 0;
    template <typename F, typename... A>
    void Notify(F func, A&&... args);
    uint32_t OwnedLevel() const;
    uint32_t UnspentAt(uint32_t level) const;
    Line* FindOrAddLine(uint32_t lineKey);
    const Line* FindLine(uint32_t lineKey) const;
    void NoteDevTrait(const Content::CTraitDef* trait);
    void RefreshSkillbar();

    CPlayer* m_player;
    TFArray<const Content::CTraitDef*> m_activeTraits;
    TFArray<const Content::CTraitDef*> m_equippedTraits;
    uint32_t m_flags = 0;
    TTagList<ITraitMgrNotify> m_notifyList{MEM_ARENA_DEFAULT};
    CCoreStats* m_registeredCoreStats = nullptr;
    TFArray<Line*> m_lines;
};

}  // namespace CharClient
