#pragma once
// The story tab's model: the pages of the player's story (the personal
// story, each completed story quest, the active quest while it is open),
// the current page, the visible window and the animated scroll position.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Frame/Frame.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Services/TagList/TagList.h"

namespace Content {
struct CQuestDef;
}

namespace Ui::Quest {

enum : uint32_t {
    QUEST_PAGE_KIND_PERSONAL = 0,
    QUEST_PAGE_KIND_QUEST = 1,
    QUEST_PAGE_KIND_NONE = 2,
};

class IQuestDataManagerNotify {
public:
    virtual void OnActiveQuestChanged(CharClient::CQuest* previous) { (void)previous; }
    virtual void OnPageCountChanged(uint32_t pageCount) { (void)pageCount; }
    virtual void OnCurrentPageChanged(int32_t previous) { (void)previous; }
    virtual void OnVisibleRangeChanged(uint32_t previousFirst) { (void)previousFirst; }
    virtual void OnScrollPositionChanged(float previous) { (void)previous; }

protected:
    ~IQuestDataManagerNotify() = default;
};

class CQuestDataManager final : public CharClient::IQuestMgrNotify,
                                public CharClient::IQuestNotify,
                                public CharClient::IPlayerNotify {
public:
    CQuestDataManager();
    ~CQuestDataManager();
    CQuestDataManager(const CQuestDataManager&) = delete;
    CQuestDataManager& operator=(const CQuestDataManager&) = delete;

    static uint32_t GetPageKind(int32_t page);
    // The frame procedure of a page's story entry content.
    static FrameProc GetPageEntryProc(int32_t page);

    uint32_t GetPageCount() const;
    // Null for page 0 and for a page beyond the count (logged).
    const Content::CQuestDef* GetPageQuestDef(uint32_t page) const;
    void SetCurrentPage(uint32_t page);
    void EnsurePageVisible(uint32_t page);
    void Advance(float dt);
    void AddNotify(IQuestDataManagerNotify* notify);
    void RemoveNotify(IQuestDataManagerNotify* notify);

    int32_t GetCurrentPage() const { return m_currentPage; }
    uint32_t GetFirstVisiblePage() const { return m_firstVisiblePage; }
    float GetScrollValue() const { return m_scroll.m_value; }
    float GetScrollTarget() const { return m_scroll.m_target; }
    CharClient::CQuest* GetActiveQuest() const { return m_activeQuest; }

    // IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) override;
    void OnQuestMgrReset(CharClient::CQuestMgr* questMgr) override;
    // IQuestNotify
    void OnQuestComplete(CharClient::CQuest* quest) override;
    void OnQuestDestroyed(CharClient::CQuest* quest) override;
    // IPlayerNotify: the quests reported after the page opened.
    void OnQuestMgrReported(CharClient::CPlayer* player) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;

private:
    template <typename F, typename... A>
    void Notify(F func, A... args);
    void ClampToPages();
    void FollowQuestMgr(CharClient::CQuestMgr* questMgr);

    CharClient::CQuest* m_activeQuest = nullptr;
    TTagList<IQuestDataManagerNotify> m_notify{MEM_ARENA_DEFAULT};
    CharClient::CQuestMgr* m_questMgr = nullptr;
    // The player whose quest report the manager waits for, or null.
    CharClient::CPlayer* m_waitingPlayer = nullptr;
    int32_t m_currentPage = -1;
    uint32_t m_firstVisiblePage = 0;
    uint32_t m_visiblePageCount = 1;
    CSpringDamper m_scroll = {1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Ui::Quest
