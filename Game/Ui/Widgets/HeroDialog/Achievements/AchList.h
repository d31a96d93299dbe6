#pragma once
// The achievements page's lists: the category rows (icon, name and, for the
// daily and monthly rotations, a completion percentage) and the
// achievement list of the selected category or of the search, under a
// header with the category's icon, name and points or the rotation's
// progress.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharAchievement.h"

struct FrameLayoutRec;

namespace Content {
struct CAchievementDef;
struct CAchievementCategoryDef;
}

namespace Ui::Achievements {

enum : int32_t {
    ACH_LIST_CHILD_HEADER = 0,
    ACH_LIST_CHILD_IMAGE = 1,
    ACH_LIST_CHILD_VIEW = 2,
    ACH_LIST_CHILD_POINTS = 3,
    ACH_LIST_CHILD_TEXT = 4,
    ACH_CATEGORY_CHILD_HIGHLIGHT = 0,
    ACH_CATEGORY_CHILD_ICON = 1,
    ACH_CATEGORY_CHILD_NAME = 2,
    ACH_CATEGORY_CHILD_STATUS = 3,
    ACH_HEADER_CHILD_ICON = 0,
    ACH_HEADER_CHILD_STATUS_ICON = 1,
    ACH_HEADER_CHILD_POINTS = 2,
    ACH_HEADER_CHILD_NAME = 3,
    ACH_HEADER_CHILD_COUNT = 4,
    ACH_HEADER_CHILD_BAR = 5,
};

// The category definition of an id; null when the content lacks it.
const Content::CAchievementCategoryDef* AchCategoryDef(int32_t categoryId);
// The ids of the daily and monthly categories (configuration keys 0 and 1).
int32_t AchDailyCategory();
int32_t AchMonthlyCategory();
// Whether category a goes after category b: daily, monthly, then by id.
bool AchCategorySortsAfter(int32_t a, int32_t b);
// The completion percentage of a category.
uint32_t AchCategoryPercent(int32_t categoryId);

class IListFrame {
protected:
    ~IListFrame() = default;
};

class CListFrame final : public TFrame<CListFrame, IListFrame>, public CharClient::IAchievementMgrNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    // The frame list of the entries; 0 when missing.
    FrameId EntryList() const;
    bool IsScrollPending() const { return (m_flags & 1) != 0; }
    uint32_t PendingSearches() const { return m_pending.Count(); }

    // IAchievementMgrNotify
    void OnTrackedAchievementChanged(uint32_t newId, uint32_t oldId) override;
    void OnTrackedCategoryChanged(int32_t newId, int32_t oldId) override;

private:
    static void OnNameDecoded(void* userData, const wchar* text);
    void CancelSearches();
    void Rebuild();
    void AddEntry(const Content::CAchievementDef* achievement) const;
    void SearchFill();
    void ScrollToSelected();
    void Layout(const FrameLayoutRec& rec) const;

    uint32_t m_flags = 0;
    TFArray<const Content::CAchievementDef*> m_pending;
    CharClient::CAchievementMgr* m_mgr = nullptr;
};

class ICategoryFrame {
public:
    virtual int32_t GetCategory() const = 0;
    virtual void SetCategory(int32_t categoryId) = 0;

protected:
    ~ICategoryFrame() = default;
};

class CCategoryFrame final : public TFrame<CCategoryFrame, ICategoryFrame>, public CharClient::IAchievementMgrNotify {
public:
    int32_t GetCategory() const override { return m_category; }
    void SetCategory(int32_t categoryId) override;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

    bool IsHighlighted() const { return m_highlighted; }

    // IAchievementMgrNotify
    void OnAchievementUpdated(uint32_t achievementId) override;
    void OnAchievementCompleted(uint32_t achievementId) override;
    void OnTrackedCategoryChanged(int32_t newId, int32_t oldId) override;

private:
    void Refresh() const;
    void SetHighlight(bool on);

    int32_t m_category = 0;
    bool m_highlighted = false;
    bool m_mouseOver = false;
    CharClient::CAchievementMgr* m_mgr = nullptr;
};

class IHeaderFrame {
protected:
    ~IHeaderFrame() = default;
};

class CHeaderFrame final : public TFrame<CHeaderFrame, IHeaderFrame>, public CharClient::IAchievementMgrNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

    // IAchievementMgrNotify
    void OnAchievementUpdated(uint32_t achievementId) override;
    void OnTrackedCategoryChanged(int32_t newId, int32_t oldId) override;

private:
    void Refresh() const;
    void Layout(const FrameLayoutRec& rec) const;

    CharClient::CAchievementMgr* m_mgr = nullptr;
};

}  // namespace Ui::Achievements

int32_t AchListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t AchCategoryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
