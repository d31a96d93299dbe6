/*
 * Declares the frame classes together with the progress record and badge rules they share. Callers
 * drive a frame through its small interface, while Create, FrameMessage and NativeSize form the
 * part that reacts to the frame system. Both entry kinds and the progress bar implement the same
 * IEntryFrame, so an achievement is handed to each of them in the same way. Achievement
 * definitions are held as plain pointers that the frames do not own.
 */
#pragma once
// The achievement points widget and the entries of the achievement list:
// an ordinary entry (name, points, requirement, progress toward the next
// tier with its badge) and the entry of an achievement with a
// prerequisite.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharAchievement.h"

#include <string>

struct FrameLayoutRec;

namespace Content {
struct CAchievementDef;
}

namespace Ui::Achievements {

// Tiers use cells 0 to 9, so these two must stay above 9.
constexpr uint32_t ACH_BADGE_CELL_ROTATION = 10;
constexpr uint32_t ACH_BADGE_CELL_TITLE = 11;
constexpr uint32_t ACH_BADGE_BLUE = 0xFF008CE6;
constexpr uint32_t ACH_BADGE_BLACK = 0xFF000000;

// Codes need to be unique only among the children of one frame, which is why values repeat between
// groups. The prerequisite entry reuses ACH_ENTRY_CHILD_NAME for code 0, so its own text starts at
// 1.
enum : int32_t {
    ACH_POINTS_CHILD_TEXT = 0,
    ACH_POINTS_CHILD_ICON = 1,
    ACH_POINTS_CHILD_TOOLTIP = 2,
    ACH_ENTRY_CHILD_NAME = 0,
    ACH_ENTRY_CHILD_POINTS = 1,
    ACH_ENTRY_CHILD_NEXT_POINTS = 2,
    ACH_ENTRY_CHILD_PROGRESS = 3,
    ACH_ENTRY_CHILD_COMPLETE = 4,
    ACH_ENTRY_CHILD_REQUIREMENT = 5,
    ACH_PREREQ_CHILD_TEXT = 1,
    ACH_NAME_CHILD_TEXT = 0,
    ACH_NAME_CHILD_UPDATED = 1,
    ACH_PROGRESS_CHILD_BADGE = 0,
    ACH_PROGRESS_CHILD_CHECK = 1,
    ACH_PROGRESS_CHILD_BAR = 2,
    ACH_PROGRESS_CHILD_TOOLTIP = 3,
};

// The controlled player's achievement manager, or null.
CharClient::CAchievementMgr* AchManager();
// Whether the achievement stands in the daily or the monthly rotation.
bool AchIsRotationAchievement(const Content::CAchievementDef* achievement);

// A snapshot of one achievement's progress; it does not follow later changes.
struct AchProgress {
    // 0 means that no progress could be read.
    uint32_t tiers;
    // The number of finished tiers and, while the achievement is incomplete, also the index of the
    // next tier.
    uint32_t done;
    uint32_t points;
    bool updated;
    // Progress counted toward the target of the shown tier.
    uint32_t current;
    // Also true for an empty record, where both are 0; test tiers first where that matters.
    bool Complete() const { return done == tiers; }
    // The tier shown: the next one, or the last when complete.
    uint32_t ShownTier() const { return Complete() && done ? done - 1 : done; }
};
AchProgress AchGetProgress(const Content::CAchievementDef* achievement);
// The badge cell of an achievement (rotation, title, else the tier).
uint32_t AchBadgeCell(const Content::CAchievementDef* achievement, const AchProgress& progress);

class IPointsFrame {
public:
    virtual void SetPoints(uint32_t count) = 0;
    // Takes 0 or 1; other values are logged and ignored.
    virtual void SetSize(uint32_t size) = 0;
    // Selects icon, text colour and tooltip; 0 to 2 have icons.
    virtual void SetKind(uint32_t kind) = 0;

protected:
    // Protected and not virtual: a frame cannot be deleted through this interface.
    ~IPointsFrame() = default;
};

class CPointsFrame final : public TFrame<CPointsFrame, IPointsFrame> {
public:
    void SetPoints(uint32_t count) override;
    void SetSize(uint32_t size) override;
    void SetKind(uint32_t kind) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

    uint32_t GetSize() const { return m_size; }
    uint32_t GetKind() const { return m_kind; }
    uint32_t GetColor() const;

private:
    void UpdateIcon() const;
    Vec2 IconSize() const;
    // Vertical offset of the icon for size 1, used by both the layout and the native size.
    float Raise() const { return m_size == 1 ? 7.0f : 0.0f; }

    uint32_t m_size = 0;
    uint32_t m_kind = 0;
};

class IEntryFrame {
public:
    virtual void SetAchievement(const Content::CAchievementDef* achievement) = 0;

protected:
    ~IEntryFrame() = default;
};

// Receives notifications from the manager between Create and Teardown, so the object must stay at
// its address during that time.
class CEntryFrame final : public TFrame<CEntryFrame, IEntryFrame>, public CharClient::IAchievementMgrNotify {
public:
    void SetAchievement(const Content::CAchievementDef* achievement) override;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

    // IAchievementMgrNotify
    void OnAchievementUpdated(uint32_t achievementId) override;
    // Completion needs the same refresh as any other progress, as Refresh works out the complete
    // state itself.
    void OnAchievementCompleted(uint32_t achievementId) override { OnAchievementUpdated(achievementId); }

private:
    void Refresh() const;
    void Layout(const FrameLayoutRec& rec) const;

    const Content::CAchievementDef* m_achievement = nullptr;
    // The manager this entry is registered with, or null when it is not registered.
    CharClient::CAchievementMgr* m_mgr = nullptr;
};

// Shows the name of an achievement and the name of its prerequisite, without points or bar.
class CEntryPrereqFrame final : public TFrame<CEntryPrereqFrame, IEntryFrame> {
public:
    void SetAchievement(const Content::CAchievementDef* achievement) override;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

private:
    const Content::CAchievementDef* m_achievement = nullptr;
};

class INameLineFrame {
public:
    virtual void SetUpdatedShown(bool flag) = 0;
    virtual void SetName(const wchar* codedName) = 0;
    virtual void SetTooltip(const wchar* codedTooltip) = 0;

protected:
    ~INameLineFrame() = default;
};

class CNameLineFrame final : public TFrame<CNameLineFrame, INameLineFrame> {
public:
    void SetUpdatedShown(bool flag) override;
    void SetName(const wchar* codedName) override;
    void SetTooltip(const wchar* codedTooltip) override;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

private:
    // An own copy; empty means that hovering shows nothing.
    std::u16string m_tooltip;
};

class CProgressBarFrame final : public TFrame<CProgressBarFrame, IEntryFrame> {
public:
    void SetAchievement(const Content::CAchievementDef* achievement) override;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

    uint32_t GetBadgeCell() const { return m_badgeCell; }
    uint32_t GetBadgeColor() const { return m_badgeColor; }
    // The tooltip text of the bar.
    std::u16string TooltipText() const;

private:
    const Content::CAchievementDef* m_achievement = nullptr;
    // Cell and colour as last worked out by SetAchievement, kept for the getters and applied to
    // the badge image.
    uint32_t m_badgeCell = 0;
    uint32_t m_badgeColor = ACH_BADGE_BLACK;
};

}  // namespace Ui::Achievements

int32_t AchPointsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t AchEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t AchEntryPrereqProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
