/*
 * Declares the frames that make up the skills pages, most of them as a small interface of setters
 * plus a final TFrame class that implements it. Users create a frame by passing one of the procs
 * at the end to FrameCreate, then reach the object through FromFrameId. A grid is filled in steps:
 * title and columns, one add call per entry, then Finish. SkillRecord carries an entry from the
 * add calls into the sorted display list, and the child codes let other code find the frames
 * again. The points display sits apart from the grid and listens to the skill and trait managers
 * itself.
 */
#pragma once
// The skill grid of the skills pages: one titled group of skill entries in
// a column layout (slot skills, beside their skill bar slots) or a weapon
// layout (one column per slot type, with hand labels). Also the points
// display (skill or trait points left) and its icon.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharTraitMgr.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"

struct FrameLayoutRec;
struct FrameBuildContentRec;

namespace Content {
struct CSkillDef;
struct CTraitDef;
}  // namespace Content

namespace Ui {

class IPointsIcon {
public:
    virtual void SetHighlighted(bool flag) = 0;
    virtual void SetLarge() = 0;
    virtual void ShowTraitPoints() = 0;

protected:
    // Protected and not virtual, so code that holds just the interface cannot delete the frame
    // through it. The other interfaces here follow the same rule.
    ~IPointsIcon() = default;
};

class CPointsIcon final : public TFrame<CPointsIcon, IPointsIcon> {
public:
    // Single bits that combine: a large, highlighted icon has flags 3, and showing trait points as
    // well makes 7.
    enum : uint32_t { FLAG_HIGHLIGHTED = 1, FLAG_LARGE = 2, FLAG_TRAIT_POINTS = 4 };

    void SetHighlighted(bool flag) override;
    void SetLarge() override;
    void ShowTraitPoints() override;

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;
    uint32_t GetFlags() const { return m_flags; }

private:
    void BuildContent(const FrameBuildContentRec& content) const;

    // A new icon starts highlighted, so switching the highlight off is the first call that changes
    // anything.
    uint32_t m_flags = FLAG_HIGHLIGHTED;
};

class ISkillPoints {
public:
    virtual void SetHighlighted(bool flag) = 0;
    virtual void SetLarge() = 0;
    virtual void ShowTraitPoints() = 0;

protected:
    ~ISkillPoints() = default;
};

// Codes under which the parts are found with FrameGetChild. Not all exist at once: the tooltip is
// there while the mouse is over the large form, and the large form has no label.
enum : int32_t {
    SKILL_POINTS_CHILD_ICON = 0,
    SKILL_POINTS_CHILD_TOOLTIP = 1,
    SKILL_POINTS_CHILD_NUMBER = 2,
    SKILL_POINTS_CHILD_LABEL = 3,
};

// The points left of the player that was controlled when it was built.
class CSkillPoints final : public TFrame<CSkillPoints, ISkillPoints>,
                           public CharClient::ISkillMgrNotify,
                           public CharClient::ITraitMgrNotify {
public:
    enum : uint32_t { FLAG_TRAIT_POINTS = 1 };

    void SetHighlighted(bool flag) override;
    void SetLarge() override;
    void ShowTraitPoints() override;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;
    void Layout(const FrameLayoutRec& rec) const;
    // Notifications from the number, icon, label and tooltip are dropped on purpose; the display
    // changes through its setters and the manager callbacks.
    void ChildNotify(const FrameNotifyRec&) const {}

    uint32_t PointsLeft() const;

    // ISkillMgrNotify
    void OnSkillPointsChanged(CharClient::CSkillMgr* mgr, uint32_t points) override;
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override;
    // ITraitMgrNotify
    void OnTraitPointsChanged(CharClient::CTraitMgr* mgr, uint32_t previousUnspent) override;
    void OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) override;

private:
    void Refresh();
    void UpdateTooltip();

    // Both pointers start null, and the two destroy callbacks tell the display when a manager goes
    // away.
    CharClient::CSkillMgr* m_skillMgr = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
    uint32_t m_flags = 0;
    bool m_mouseOver = false;
};

namespace Skills {

// The fixed parts use small codes and the entries count up from 257 in the order of adding, so the
// eighth entry is 264. A new fixed part must keep its code below 257.
enum : int32_t {
    SKILL_GRID_CHILD_TITLE = 0,
    SKILL_GRID_CHILD_HAND_LABEL = 1,
    SKILL_GRID_CHILD_OFFHAND_LABEL = 2,
    SKILL_GRID_CHILD_EQUIP_SLOTS = 3,
    SKILL_GRID_CHILD_ENTRY_FIRST = 257,
};

// One entry of a grid. The child code records when the entry was added, not where it stands:
// sorting moves records about while their codes stay, so use childCode to get from a record to its
// frame.
struct SkillRecord {
    int32_t childCode;
    uint32_t professionState;
    const Content::CSkillDef* skillDef;
    uint32_t slotType;
    uint32_t weaponType;
};

// The skill bar slot of a skill slot type.
uint32_t SkGridSkillbarSlot(uint32_t slotType);
// The weapon layout's order: slot type, profession state, the grid's own
// weapon type first, weapon type. True when a belongs after b.
bool SkGridSortsAfter(const SkillRecord& a, const SkillRecord& b, uint32_t gridWeaponType);

class ISkillGrid {
public:
    // A skill may be added once per grid, whatever its slot type; a second add stops on an
    // assertion. Callers whose content can repeat a skill ask GetEntry first.
    virtual void AddSkill(uint32_t slotType, uint32_t weaponType, uint32_t professionState,
                          const Content::CSkillDef* skillDef, uint32_t cost) = 0;
    virtual void AddTrait(const Content::CTraitDef* traitDef, uint32_t cost) = 0;
    // Comes after the last add. A grid that got no skills keeps just its title, without hand
    // labels or equip slots.
    virtual void Finish() = 0;
    virtual void SetSkillHighlight(const Content::CSkillDef* skillDef, bool flag) = 0;
    virtual void SetColumns(uint32_t columns) = 0;
    virtual void SetTitle(const wchar* codedText) = 0;

protected:
    ~ISkillGrid() = default;
};

class CSkillGrid final : public TFrame<CSkillGrid, ISkillGrid> {
public:
    enum : uint32_t {
        FLAG_MAIN1 = 0x1,
        FLAG_OFFHAND1 = 0x2,
        FLAG_TRAIT = 0x4,
        FLAG_TWO_HANDED = 0x8,
        FLAG_COLUMN_LAYOUT = 0x10,
    };

    void AddSkill(uint32_t slotType, uint32_t weaponType, uint32_t professionState, const Content::CSkillDef* skillDef,
                  uint32_t cost) override;
    void AddTrait(const Content::CTraitDef* traitDef, uint32_t cost) override;
    void Finish() override;
    void SetSkillHighlight(const Content::CSkillDef* skillDef, bool flag) override;
    void SetColumns(uint32_t columns) override;
    void SetTitle(const wchar* codedText) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;
    void Layout(const FrameLayoutRec& rec) const;
    void ChildNotify(const FrameNotifyRec&) const {}

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetColumns() const { return m_columns; }
    // In display order after Finish, which can differ from the order of the child codes.
    const TFArray<SkillRecord>& GetDisplayList() const { return m_display; }
    // The entry frame of a skill; 0 when the grid lacks it.
    FrameId GetEntry(const Content::CSkillDef* skillDef) const;

private:
    const SkillRecord* Find(const Content::CSkillDef* skillDef) const;
    bool Insert(const SkillRecord& record);
    FrameId CreateEntry(const SkillRecord& record);
    Vec2 IconSize(FrameId entry) const;
    void LayoutColumns(RectF m) const;
    void LayoutWeapons(RectF m) const;

    uint32_t m_columns = 0;
    uint32_t m_flags = 0;
    // The two lists serve different ends: GetDisplayList hands out m_display, while the check
    // against adding a skill twice searches m_skills.
    TFArray<SkillRecord> m_display;
    TFArray<SkillRecord> m_skills;
};

class IGridTitle {
public:
    virtual void SetText(const wchar* codedText) = 0;

protected:
    ~IGridTitle() = default;
};

class CGridTitle final : public TFrame<CGridTitle, IGridTitle> {
public:
    void SetText(const wchar* codedText) override;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;
};

class ISkillGridEquipSlots {
public:
    // Decides which skill bar slots appear: the heal type shows slot 0, the standard type slots 1
    // to 3 and the elite type slot 4.
    virtual void SetSlotType(uint32_t slotType) = 0;

protected:
    ~ISkillGridEquipSlots() = default;
};

// The skill bar slots shown beside a column grid.
class CSkillGridEquipSlots final : public TFrame<CSkillGridEquipSlots, ISkillGridEquipSlots> {
public:
    void SetSlotType(uint32_t slotType) override;
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

private:
    float SlotWidth() const;
};

}  // namespace Skills
}  // namespace Ui

// The title and equip slots have no proc here, so users of this header meet them as children of a
// grid.
int32_t SkPointsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t SkPointsIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t SkGridProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
