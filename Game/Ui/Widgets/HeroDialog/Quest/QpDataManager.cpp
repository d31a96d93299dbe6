/*
 * Holds the state behind the paged story: the current page, the range of visible pages and a
 * smoothed scroll position that follows the current page. Page 0 is the personal story, the
 * completed quests come next in order, and an active quest that is not complete takes the last
 * page. The manager registers with the player until the quests are reported, then with the quest
 * manager and its active quest, and turns their notices into its own for the listeners in
 * m_notify. Nearly everything rests on GetPageCount, which is computed afresh from the quest
 * manager, so code that changes the quests reads the old count first.
 */
#include "Game/Ui/Widgets/HeroDialog/Quest/QpDataManager.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpStoryEntry.h"

#include <algorithm>
#include <cmath>

namespace Ui::Quest {
namespace {

constexpr float SMOOTH_TIME = 0.25f;
// Distance, in pages, below which the scroll is put exactly on its target.
constexpr float SNAP = 0.0001f;

}  // namespace

CQuestDataManager::CQuestDataManager() {
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (!player)
        LogPrintf(LOG_ERROR, "Ui: the story has no controlled player (player)");
    // Until the server reports the quests the story has only its first page;
    // the report brings the rest.
    m_questMgr = player && player->IsQuestMgrReported() ? player->GetQuestMgr() : nullptr;
    // The object either waits for the player's report or follows a quest manager, not both at
    // once.
    if (player && !m_questMgr) {
        m_waitingPlayer = player;
        player->RegisterNotify(this);
    }
    if (m_questMgr) {
        m_questMgr->RegisterNotify(this);
        m_activeQuest = m_questMgr->GetActiveQuest();
        if (m_activeQuest)
            m_activeQuest->RegisterNotify(this);
    }
    // The count is at least 1. With two completed quests and an open one it is 4, so page 3 is
    // selected; value and target are set together so that the story opens there without scrolling.
    if (const uint32_t count = GetPageCount()) {
        m_currentPage = static_cast<int32_t>(count - 1);
        m_scroll.m_value = m_scroll.m_target = static_cast<float>(m_currentPage);
        m_scroll.m_velocity = 0.0f;
    }
    m_scroll.m_smoothTime = SMOOTH_TIME;
}

CQuestDataManager::~CQuestDataManager() {
    // Each pointer is set only while a registration stands, so a non-null pointer is exactly what
    // has to be unregistered.
    if (m_waitingPlayer)
        m_waitingPlayer->UnregisterNotify(this);
    if (m_activeQuest)
        m_activeQuest->UnregisterNotify(this);
    if (m_questMgr)
        m_questMgr->UnregisterNotify(this);
    // Listeners must have removed themselves before the manager goes.
    ASSERTMSG(!m_notify.Head().IsValid(), "!m_head");
}

template <typename F, typename... A>
void CQuestDataManager::Notify(F func, A... args) {
    m_notify.ForEach(func, args...);
}

uint32_t CQuestDataManager::GetPageKind(int32_t page) {
    return page < 0 ? QUEST_PAGE_KIND_NONE : page == 0 ? QUEST_PAGE_KIND_PERSONAL : QUEST_PAGE_KIND_QUEST;
}

FrameProc CQuestDataManager::GetPageEntryProc(int32_t page) {
    return page == 0 ? QpPersonalStoryProc : QpQuestInfoProc;
}

uint32_t CQuestDataManager::GetPageCount() const {
    if (!m_questMgr)
        return 1;
    // A completed active quest is not counted here, because it also joins the completed ones and
    // would otherwise take two pages.
    const bool open = m_activeQuest && !m_activeQuest->IsComplete();
    return 1 + m_questMgr->GetCompletedQuestCount() + (open ? 1 : 0);
}

const Content::CQuestDef* CQuestDataManager::GetPageQuestDef(uint32_t page) const {
    const uint32_t count = GetPageCount();
    if (page >= count) {
        LogPrintf(LOG_ERROR, "Ui: story page %u of %u (index < GetPageCount())", page, count);
        return nullptr;
    }
    if (page == 0 || !m_questMgr)
        return nullptr;
    const uint32_t completed = m_questMgr->GetCompletedQuestCount();
    // With two completed quests, pages 1 and 2 are completed quests 0 and 1, and page 3 is the
    // active one. The range check above lets page 3 through only while that quest is open.
    if (page == completed + 1)
        return m_activeQuest ? m_activeQuest->GetQuestDef() : nullptr;
    return m_questMgr->GetCompletedQuest(page - 1);
}

void CQuestDataManager::SetCurrentPage(uint32_t page) {
    ASSERTMSG(page < GetPageCount(), "index < GetPageCount()");
    // The check is repeated after the assertion so that a bad index changes nothing. Choosing the
    // current page again sends no notice.
    if (page >= GetPageCount() || static_cast<int32_t>(page) == m_currentPage)
        return;
    const int32_t previous = m_currentPage;
    m_currentPage = static_cast<int32_t>(page);
    // Only the target moves; Advance carries the value there over the following frames.
    m_scroll.m_target = static_cast<float>(page);
    EnsurePageVisible(page);
    Notify(&IQuestDataManagerNotify::OnCurrentPageChanged, previous);
}

void CQuestDataManager::EnsurePageVisible(uint32_t page) {
    const uint32_t count = GetPageCount();
    ASSERTMSG(page == 0 || page < count, "pageIndex == 0 || pageIndex < pageCount");
    if (page >= m_firstVisiblePage && page < m_firstVisiblePage + m_visiblePageCount)
        return;
    // A page before the range becomes its first page, one after it the last. With 3 visible pages,
    // page 5 gives 5 + 1 - 3 = 3, showing 3 to 5.
    const uint32_t wanted = page < m_firstVisiblePage ? page : page + 1 - m_visiblePageCount;
    // The last start that still fills the range: 6 pages with 3 visible give 3. With fewer pages
    // than places it is 0, which also keeps the unsigned subtraction from wrapping.
    const uint32_t last = count > m_visiblePageCount ? count - m_visiblePageCount : 0;
    const uint32_t first = std::min(wanted, last);
    if (first == m_firstVisiblePage)
        return;
    const uint32_t previous = m_firstVisiblePage;
    m_firstVisiblePage = first;
    Notify(&IQuestDataManagerNotify::OnVisibleRangeChanged, previous);
}

void CQuestDataManager::Advance(float dt) {
    const float before = m_scroll.m_value;
    m_scroll.Update(dt);
    const float gap = m_scroll.m_target - m_scroll.m_value;
    // At rest the gap is exactly zero and listeners are left alone.
    if (gap == 0.0f)
        return;
    // Smoothing only creeps towards the target. The snap makes the two equal, so that after this
    // last notice the test above ends the updates.
    if (std::fabs(gap) < SNAP) {
        m_scroll.m_value = m_scroll.m_target;
        m_scroll.m_velocity = 0.0f;
    }
    Notify(&IQuestDataManagerNotify::OnScrollPositionChanged, before);
}

void CQuestDataManager::ClampToPages() {
    // The count is at least 1, so the last page is at least 0.
    const int32_t last = static_cast<int32_t>(GetPageCount()) - 1;
    if (m_currentPage <= last)
        return;
    // The page shown went away (the active quest completed): the last page
    // stands in for it, so that no page beyond the count is read.
    const int32_t previous = m_currentPage;
    m_currentPage = last;
    m_scroll.m_target = static_cast<float>(last);
    // The value is pulled back only if it lies beyond the last page; from below it goes on
    // scrolling.
    if (m_scroll.m_value > m_scroll.m_target)
        m_scroll.m_value = m_scroll.m_target;
    if (m_firstVisiblePage > static_cast<uint32_t>(last))
        m_firstVisiblePage = static_cast<uint32_t>(last);
    Notify(&IQuestDataManagerNotify::OnCurrentPageChanged, previous);
}

void CQuestDataManager::OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) {
    if (questMgr != m_questMgr) {
        LogPrintf(LOG_ERROR, "Ui: a story notice from another quest manager (m_questMgr == questMgr)");
        return;
    }
    // Read before the active quest is replaced, since the count depends on it.
    const uint32_t countBefore = GetPageCount();
    if (m_activeQuest)
        m_activeQuest->UnregisterNotify(this);
    m_activeQuest = m_questMgr->GetActiveQuest();
    if (m_activeQuest)
        m_activeQuest->RegisterNotify(this);
    // Remembered so that each notice below is sent only for a real change and carries the old
    // value.
    const int32_t page = m_currentPage;
    const float scroll = m_scroll.m_value;
    if (m_currentPage == -1 && m_activeQuest) {
        m_currentPage = 0;
        m_scroll.m_value = m_scroll.m_target = m_scroll.m_velocity = 0.0f;
    }
    Notify(&IQuestDataManagerNotify::OnActiveQuestChanged, previousQuest);
    if (m_currentPage != page)
        Notify(&IQuestDataManagerNotify::OnCurrentPageChanged, page);
    if (m_scroll.m_value != scroll)
        Notify(&IQuestDataManagerNotify::OnScrollPositionChanged, scroll);
    if (GetPageCount() != countBefore)
        Notify(&IQuestDataManagerNotify::OnPageCountChanged, countBefore);
    ClampToPages();
}

void CQuestDataManager::OnQuestMgrReset(CharClient::CQuestMgr* questMgr) {
    if (questMgr != m_questMgr)
        return;
    if (m_activeQuest)
        m_activeQuest->UnregisterNotify(this);
    m_activeQuest = nullptr;
    // Unregisters while the manager can still be called. With the pointer gone the count is 1, so
    // ClampToPages moves a later page back to 0.
    m_questMgr->UnregisterNotify(this);
    m_questMgr = nullptr;
    ClampToPages();
}

// The active quest and the registration with it are kept; they change when the quest manager names
// another quest, is reset, or the quest is destroyed.
void CQuestDataManager::OnQuestComplete(CharClient::CQuest* quest) {
    if (quest != m_activeQuest) {
        LogPrintf(LOG_ERROR, "Ui: a story notice from another quest (quest == m_activeQuest)");
        return;
    }
    // The page stays: the quest module adds the quest to the completed ones
    // right after this notice, and the same page then shows it.
    Notify(&IQuestDataManagerNotify::OnPageCountChanged, GetPageCount() - 1);
}

void CQuestDataManager::OnQuestDestroyed(CharClient::CQuest* quest) {
    if (quest != m_activeQuest)
        return;
    // The pointer is dropped before the clamp, because the count would otherwise still ask the
    // quest about its state.
    m_activeQuest->UnregisterNotify(this);
    m_activeQuest = nullptr;
    ClampToPages();
}

void CQuestDataManager::OnQuestMgrReported(CharClient::CPlayer* player) {
    if (player != m_waitingPlayer)
        return;
    // The report is needed once, so the registration ends here, before the quest manager takes
    // over.
    player->UnregisterNotify(this);
    m_waitingPlayer = nullptr;
    if (!m_questMgr)
        FollowQuestMgr(player->GetQuestMgr());
}

void CQuestDataManager::OnPlayerDestroyed(CharClient::CPlayer* player) {
    if (player != m_waitingPlayer)
        return;
    // Without this the destructor would unregister from a player that no longer exists.
    player->UnregisterNotify(this);
    m_waitingPlayer = nullptr;
}

void CQuestDataManager::FollowQuestMgr(CharClient::CQuestMgr* questMgr) {
    if (!questMgr)
        return;
    // No quest manager is followed yet, so this is 1. If two completed quests and an open one
    // arrive, the count goes from 1 to 4 and the page from 0 to 3.
    const uint32_t countBefore = GetPageCount();
    const int32_t page = m_currentPage;
    const float scroll = m_scroll.m_value;
    m_questMgr = questMgr;
    m_questMgr->RegisterNotify(this);
    m_activeQuest = m_questMgr->GetActiveQuest();
    if (m_activeQuest)
        m_activeQuest->RegisterNotify(this);
    // As when the page opens with the quests known: the last page is selected.
    const uint32_t count = GetPageCount();
    m_currentPage = static_cast<int32_t>(count - 1);
    m_scroll.m_value = m_scroll.m_target = static_cast<float>(m_currentPage);
    m_scroll.m_velocity = 0.0f;
    // All state is in place before the first notice, so a listener may read it back at once. The
    // cast gives the template a quest pointer type, as a bare nullptr would be deduced as
    // nullptr_t.
    if (m_activeQuest)
        Notify(&IQuestDataManagerNotify::OnActiveQuestChanged, static_cast<CharClient::CQuest*>(nullptr));
    if (m_currentPage != page)
        Notify(&IQuestDataManagerNotify::OnCurrentPageChanged, page);
    if (m_scroll.m_value != scroll)
        Notify(&IQuestDataManagerNotify::OnScrollPositionChanged, scroll);
    if (count != countBefore)
        Notify(&IQuestDataManagerNotify::OnPageCountChanged, countBefore);
}

void CQuestDataManager::AddNotify(IQuestDataManagerNotify* notify) {
    const bool present = m_notify.Find(notify).IsValid();
    ASSERTMSG(!present, "!iterator.IsValid()");
    // A listener already present is not added again, so one removal is enough and no notice
    // reaches it twice.
    if (!present)
        m_notify.InsertAfter(notify, nullptr);
}

void CQuestDataManager::RemoveNotify(IQuestDataManagerNotify* notify) {
    // The removal stands outside the assertion so that it does not depend on the assertion being
    // evaluated.
    const bool removed = m_notify.Remove(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

}  // namespace Ui::Quest
