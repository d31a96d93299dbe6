#pragma once
// One player's skills: which skills are learned, the progress towards the
// ones that are not, the skill points and the palettes of the five
// standard skill bar slots. The server fills it; the client only asks to
// buy a skill or to place one in a slot.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Char/CharBits.h"
#include "Game/Char/CharProgress.h"
#include "Game/Content/ContentPool.h"
#include "Services/TagList/TagList.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace Content {
class IContentDef;
struct CSkillDef;
struct CSkillPaletteDef;
struct CUnlockableSkill;
}  // namespace Content

namespace CharClient {

class CPlayer;
class CSkillMgr;

constexpr uint32_t CHAR_SKILLBAR_SLOT_STANDARD_FIRST = 0;
constexpr uint32_t CHAR_SKILLBAR_SLOT_STANDARD_LAST = 4;
constexpr uint32_t CHAR_SKILL_PALETTE_KIND_NONE = 11;
constexpr uint32_t CHAR_SKILL_PALETTE_VALUE_NONE = 23;

// Every operation names the manager first. A change of the skill point
// entries' states (the skill challenges done) is told last.
class ISkillMgrNotify {
public:
    virtual void OnSkillProgressChanged(CSkillMgr* mgr, const Content::CSkillDef* skill, uint32_t oldProgress) {
        (void)mgr, (void)skill, (void)oldProgress;
    }
    virtual void OnSkillRemoved(CSkillMgr* mgr, const Content::CSkillDef* skill) { (void)mgr, (void)skill; }
    virtual void OnSkillPointsChanged(CSkillMgr* mgr, uint32_t points) { (void)mgr, (void)points; }
    virtual void OnSkillAdded(CSkillMgr* mgr, const Content::CSkillDef* skill, bool wasInProgress, uint32_t flag) {
        (void)mgr, (void)skill, (void)wasInProgress, (void)flag;
    }
    // Observers unregister in the call.
    virtual void OnSkillMgrDestroy(CSkillMgr* mgr) { (void)mgr; }
    virtual void OnSkillChallengeChanged(CSkillMgr* mgr) { (void)mgr; }

protected:
    ~ISkillMgrNotify() = default;
};

class CSkillMgr final : private IProgressNotify {
public:
    explicit CSkillMgr(CPlayer* player);
    ~CSkillMgr();
    CSkillMgr(const CSkillMgr&) = delete;
    CSkillMgr& operator=(const CSkillMgr&) = delete;

    // From *cursor on, the next unlockable skill of the owned character's
    // profession, then of its race, that a usable palette files under the
    // slot type for that profession; false at the end (both outs null).
    bool FindNextPaletteSkill(uint32_t slotType, const Content::CUnlockableSkill** entry,
                              const Content::CSkillPaletteDef** palette, uint32_t* cursor) const;
    // The first palette that files the skill under the slot type for the
    // profession; null when none.
    static const Content::CSkillPaletteDef* FindSkillPalette(const Content::CSkillDef* skill, uint32_t slotType,
                                                             uint32_t profession);
    bool CanPurchaseSkill(const Content::CSkillDef* skill) const;
    bool IsSkillNotLearned(const Content::CSkillDef* skill) const;
    // The first skill palette that names the skill: its kind, and its value
    // into out; 11 and 23 without one.
    uint32_t GetSkillPaletteInfo(const Content::CSkillDef* skill, uint32_t* value) const;
    uint32_t GetSkillPaletteKind(const Content::CSkillDef* skill) const { return GetSkillPaletteInfo(skill, nullptr); }
    uint32_t GetSkillPoints() const { return m_skillPoints; }
    // The points plus the cost of every unlocked skill of the owned
    // character's profession.
    uint32_t GetTotalSkillPoints() const;
    // The skill point entries (skill challenges) done and present: those
    // the map's layout record lists, or with no map those of the whole
    // world. Out arguments may be null; answers done == total.
    bool GetSkillPointProgress(const Content::IContentDef* mapDef, uint32_t* done, uint32_t* total) const;
    float GetSlotUnlockProgress(const Content::CSkillDef* skill, uint32_t unlockKind) const;
    const Content::IContentDef* GetStandardSlotPalette(uint32_t slot) const;
    // Every skill on a PvP map; else the learned ones.
    bool IsSkillUnlocked(const Content::CSkillDef* skill) const;
    void PurchaseSkill(const Content::CSkillDef* skill);
    void RequestSlotSkill(const Content::CSkillDef* skill, uint32_t slot);
    void AddNotify(ISkillMgrNotify* notify);
    void RemoveNotify(ISkillMgrNotify* notify);
    bool HasNotify(const ISkillMgrNotify* notify) const { return m_notifyList.Find(notify).IsValid(); }

    // Granted by the owned character's bundle, toy or gathering tools or its
    // transformation, else unlocked.
    bool IsSkillAvailable(const Content::CSkillDef* skill) const;
    uint32_t GetSkillProgress(const Content::CSkillDef* skill) const;

    // The server's changes.
    void SetSkillLearned(const Content::CSkillDef* skill);
    void AddSkill(const Content::CSkillDef* skill, uint32_t flag);
    void RemoveSkill(const Content::CSkillDef* skill);
    void SetSkillProgress(const Content::CSkillDef* skill, uint32_t value);
    void SetSkillPoints(uint32_t value);
    // False (logged) for a slot outside 0..4.
    bool SetStandardSlotPalette(const Content::IContentDef* palette, uint32_t slot);

    // The entries of the skill point progress definition (the skill
    // challenges) by their key: the entry's index, -1 when the key is not
    // an entry; the entry's state in the player's progress record, 0
    // without a record or entry.
    int32_t GetSkillPointEntryIndex(const Content::NameKey& key) const;
    uint32_t GetSkillPointEntryState(const Content::NameKey& key) const;
    uint32_t GetSkillPointEntryStateAt(uint32_t index) const;
    bool IsSkillChallengeComplete(uint32_t bit) const { return GetSkillPointEntryStateAt(bit) != 0; }

private:
    template <typename F, typename... A>
    void Notify(F func, A&&... args);
    bool IsLearned(uint32_t dataId) const;
    // The skill point definition, its entries' keys taken the first time
    // it is found.
    const Content::CProgressDef* SkillPointDef() const;
    void OnProgressChanged(const CProgress* progress) override;
    void RefreshSkillbar();

    CPlayer* m_player;
    TFArray<uint32_t> m_learned;
    std::unordered_map<uint32_t, uint32_t> m_progress;
    uint32_t m_skillPoints = 0;
    const Content::IContentDef* m_standardSlotPalettes[CHAR_SKILLBAR_SLOT_STANDARD_LAST + 1] = {};
    TTagList<ISkillMgrNotify> m_notifyList{MEM_ARENA_DEFAULT};
    mutable const Content::CProgressDef* m_skillPointDef = nullptr;
    mutable std::unordered_map<uint32_t, std::vector<std::pair<const wchar*, uint32_t>>> m_skillPointEntries;
};

}  // namespace CharClient
