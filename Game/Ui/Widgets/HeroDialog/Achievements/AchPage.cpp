/*
 * Builds the achievements page: a left column with the summary and the category rows, and the
 * achievement list to its right. User input goes to the player or the achievement manager and not
 * straight to the list: a chosen title is passed to the player, and typed text becomes the
 * manager's search text. The page creates its list and rows before it picks a default category, so
 * that they are already registered for the change.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPage.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchList.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"

#include <algorithm>

namespace Ui::Achievements {
namespace {

constexpr uint32_t TEXT_HEADING = 46653;
constexpr uint32_t TEXT_NO_TITLE = 59787;
constexpr uint32_t TEXT_SEARCH_HINT = 59788;
constexpr uint32_t TEXT_CATEGORIES = 167400;
constexpr float COLUMN_WIDTH = 250.0f;
// The list starts 15 units to the right of the column's end at 250.
constexpr float LIST_LEFT = 265.0f;

// Adapts the category order to the frame list's sort handler. A frame that is not a category row
// compares as 0 and so asks for no move.
int32_t RowsSortAfter(FrameId a, FrameId b) {
    const CCategoryFrame* rowA = CCategoryFrame::FromFrameId(a);
    const CCategoryFrame* rowB = CCategoryFrame::FromFrameId(b);
    return rowA && rowB && AchCategorySortsAfter(rowA->GetCategory(), rowB->GetCategory()) ? 1 : 0;
}

}  // namespace

class CSummaryFrame final : public TCtlInstance<CSummaryFrame>, public CharClient::IAchievementMgrNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        m_mgr = AchManager();
        if (m_mgr)
            m_mgr->RegisterNotify(this);
        const FrameId heading = FrameCreate(self, 0x30, ACH_SUMMARY_CHILD_HEADING, CtlTextProc, nullptr);
        CtlTextSetStyle(heading, 9);
        CtlTextSetText(heading, TextEncodeId(TEXT_HEADING));
        FrameCreate(self, 0x30, ACH_SUMMARY_CHILD_POINTS, AchPointsProc, nullptr);
        if (CPointsFrame* points = CPointsFrame::FromFrameId(FrameGetChild(self, ACH_SUMMARY_CHILD_POINTS))) {
            points->SetSize(1);
            points->SetKind(1);
        }
        const FrameId titles = FrameCreate(self, 0x30, ACH_SUMMARY_CHILD_TITLES, CtlDropListBasicProc, nullptr);
        // Entry codes are title ids, because ChildNotify hands the selected code straight to
        // SelectTitle. Code 0 is the entry for no title.
        CtlDropListAddEntry(titles, 0, TextEncodeId(TEXT_NO_TITLE));
        const CharClient::CPlayer* player = Skills::SkControlledPlayer();
        uint32_t iterator = 0;
        while (const Content::IContentDef* def = ContentContext()->Iterate(Content::CTitleDef::TYPE, &iterator)) {
            const auto* title = Content::ContentDefCast<Content::CTitleDef>(def);
            // Only titles unlocked on the account are offered. Without a controlled player the
            // list holds just the entry for no title.
            if (title && player && player->GetAccountMgr()->IsTitleUnlocked(title->m_DataId))
                CtlDropListAddEntry(titles, static_cast<int32_t>(title->m_DataId),
                                    title->m_TextTitle ? ContentTextToString(title->m_TextTitle) : u"");
        }
        // A title the list lacks (not unlocked, not in the content) selects the first entry.
        const int32_t current = player ? static_cast<int32_t>(player->GetTitle()) : 0;
        // The fallback to 0 works because that entry is added unconditionally above.
        FrameSendMsg(titles, CTL_DROP_LIST_MSG_SELECT,
                     static_cast<uint32_t>(CtlDropListHasEntry(titles, current) ? current : 0), nullptr);
        const FrameId search = FrameCreate(self, 0x30, ACH_SUMMARY_CHILD_SEARCH, CtlEditBoxProc, nullptr);
        FrameSendMsg(search, 81, TextEncodeId(TEXT_SEARCH_HINT), nullptr);
        ShowPoints();
    }
    void Teardown() {
        if (m_mgr)
            m_mgr->UnregisterNotify(this);
        m_mgr = nullptr;
    }

    // The three values are not used; ShowPoints reads the total from the manager again.
    void OnPointsChanged(uint32_t, uint32_t, uint32_t) override { ShowPoints(); }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // Passes the frame itself to the helper, which is how ChildNotify and Layout below are
        // reached; nothing in this class calls them directly.
        WidgetRouteChildAndLayout(this, msgId, p1);
    }
    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode == ACH_SUMMARY_CHILD_TITLES && rec.notifyId == CTL_DROP_LIST_NOTIFY_SELECTION) {
            int32_t code = 0;
            CharClient::CPlayer* player = Skills::SkControlledPlayer();
            if (player && CtlDropListGetSelection(FrameGetChild(ThisFrame(), ACH_SUMMARY_CHILD_TITLES), &code))
                player->SelectTitle(static_cast<uint32_t>(code));
        } else if (rec.childCode == ACH_SUMMARY_CHILD_SEARCH &&
                   (rec.notifyId == CTL_EDIT_NOTIFY_CHANGED || rec.notifyId == CTL_EDIT_NOTIFY_ENTER)) {
            Search();
        }
    }
    // Stacks the children from the top down. NativeSize adds up the same offsets, so a change here
    // needs the same change there.
    void Layout(const FrameLayoutRec& rec) const {
        const FrameId self = ThisFrame();
        RectF m = rec.content;
        Skills::SkPlace(FrameGetChild(self, ACH_SUMMARY_CHILD_HEADING), 0x112, &m);
        // Moves the top edge back up by 10, so that the points overlap the lower part of the
        // heading's box. The min keeps it within the frame when the heading is less than 10 high.
        m.y1 = std::min(m.y1 + 10.0f, rec.content.y1);
        Skills::SkPlace(FrameGetChild(self, ACH_SUMMARY_CHILD_POINTS), 0x112, &m);
        Skills::SkPlace(FrameGetChild(self, ACH_SUMMARY_CHILD_TITLES), 0x130, &m);
        Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &m, 5.0f);
        Skills::SkPlace(FrameGetChild(self, ACH_SUMMARY_CHILD_SEARCH), 0x130, &m);
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 available = {query->availableWidth, query->availableHeight};
        float width = 0.0f;
        Vec2 sizes[4];
        // The child codes double as indexes into sizes, so the four codes have to stay within 0 to
        // 3. A further child needs a larger array and its own term in the sum.
        for (int32_t code = 0; code < 4; ++code) {
            sizes[code] = Skills::SkMeasure(FrameGetChild(ThisFrame(), code), available);
            width = std::max(width, sizes[code].x);
        }
        *query->nativeSize = {width, (sizes[ACH_SUMMARY_CHILD_HEADING].y - 10.0f) + sizes[ACH_SUMMARY_CHILD_POINTS].y +
                                         sizes[ACH_SUMMARY_CHILD_TITLES].y + 5.0f + sizes[ACH_SUMMARY_CHILD_SEARCH].y};
        // With heights of 40, 30, 25 and 25 the sum is 30 + 30 + 25 + 5 + 25 = 115: the heading
        // counts 10 less for the overlap, and 5 is the gap above the search box.
        return 0;
    }

private:
    void ShowPoints() const {
        // Shows 0 when there is no manager.
        if (CPointsFrame* points = CPointsFrame::FromFrameId(FrameGetChild(ThisFrame(), ACH_SUMMARY_CHILD_POINTS)))
            points->SetPoints(m_mgr ? m_mgr->GetTotalPoints() : 0);
    }
    void Search() const {
        const FrameId search = FrameGetChild(ThisFrame(), ACH_SUMMARY_CHILD_SEARCH);
        if (!search || !m_mgr)
            return;
        // The buffer starts zeroed and its last character is set to 0 after the call, so the text
        // ends within it. At most ACH_SEARCH_CHARS - 1 characters reach the manager.
        wchar text[ACH_SEARCH_CHARS] = {};
        CtlEditGetText(search, ACH_SEARCH_CHARS, text);
        text[ACH_SEARCH_CHARS - 1] = 0;
        m_mgr->SetSearchText(text);
    }

    CharClient::CAchievementMgr* m_mgr = nullptr;
};

// Arranges the parts and sets the starting category. It does not register for notifications and
// asks for the manager whenever it needs it.
class CPageFrame final : public TCtlInstance<CPageFrame> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        FrameCreate(self, 0x30, ACH_PAGE_CHILD_SUMMARY, &CSummaryFrame::Proc, nullptr);
        FrameSetZOrder(FrameGetChild(self, ACH_PAGE_CHILD_SUMMARY), 1);
        FrameCreate(self, 0x30, ACH_PAGE_CHILD_LIST, AchListProc, nullptr);
        FrameSetZOrder(FrameGetChild(self, ACH_PAGE_CHILD_LIST), 1);
        // The titled panel scrolling the category list.
        if (CInsetView* view =
                CInsetView::FromFrameId(FrameCreate(self, 0x30, ACH_PAGE_CHILD_CATEGORIES, &CInsetView::Proc, nullptr))) {
            view->SetTitle(TextEncodeId(TEXT_CATEGORIES));
            view->SetPage(0x30, 0x5000, CtlFrameListProc, 0);
        }
        // Works only after SetPage above has given the inset view its frame list. If the panel is
        // missing this is 0, and both the rows and the sort handler are skipped.
        const FrameId list = AchPageGetCategoryList(self);
        uint32_t iterator = 0;
        while (list) {
            const Content::IContentDef* def = ContentContext()->Iterate(Content::CAchievementCategoryDef::TYPE, &iterator);
            if (!def)
                break;
            const auto* category = Content::ContentDefCast<Content::CAchievementCategoryDef>(def);
            if (!category)
                continue;
            const int32_t id = static_cast<int32_t>(category->GetDataId());
            // The category id is also the row's item code. The row starts without a category, so
            // SetCategory has to follow to give it its name and icon.
            const FrameId row = CtlFrameListAddItem(list, 0x30, id, AchCategoryProc, nullptr);
            if (CCategoryFrame* object = CCategoryFrame::FromFrameId(row))
                object->SetCategory(id);
        }
        if (list)
            CtlFrameListSetSortHandler(list, RowsSortAfter);
        CharClient::CAchievementMgr* mgr = AchManager();
        // An earlier selection is kept. Only when nothing is tracked does the page choose the
        // daily category, and if the content has none, nothing stays selected.
        if (mgr && mgr->GetTrackedCategory() == 0)
            if (const int32_t daily = AchDailyCategory())
                mgr->SetTrackedCategory(daily);
    }
    void Teardown() {
        if (CharClient::CAchievementMgr* mgr = AchManager())
            mgr->ClearAchievementRecords();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        const FrameId self = ThisFrame();
        const RectF& r = rec->content;
        // The min clamps both columns to the frame. In a page 200 wide the left column takes all
        // 200 and the right one starts at its right edge with no width.
        RectF left = {r.x0, r.y0, std::min(r.x1, r.x0 + COLUMN_WIDTH), r.y1};
        // The summary is placed first, and the categories get what is left of the column below a
        // gap of 10.
        Skills::SkPlace(FrameGetChild(self, ACH_PAGE_CHILD_SUMMARY), 0x130, &left);
        Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &left, 10.0f);
        Skills::SkPlace(FrameGetChild(self, ACH_PAGE_CHILD_CATEGORIES), 0x60, &left);
        RectF right = {std::min(r.x1, r.x0 + LIST_LEFT), r.y0, r.x1, r.y1};
        Skills::SkPlace(FrameGetChild(self, ACH_PAGE_CHILD_LIST), 0x60, &right);
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        // The page asks for all the space on offer, and its scrolling panels make use of it.
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }
};

}  // namespace Ui::Achievements

int32_t AchPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Achievements::CPageFrame::Proc(hdr, p1, p2);
}

// Finds the frame list inside the category panel of a page. The class is checked before the frame
// is treated as an inset view, so a missing or different child gives 0.
FrameId AchPageGetCategoryList(FrameId page) {
    const FrameId inset = FrameGetChild(page, ACH_PAGE_CHILD_CATEGORIES);
    const Ui::CInsetView* view = FrameHasClass(inset, &Ui::CInsetView::Proc) ? Ui::CInsetView::FromFrameId(inset) : nullptr;
    return view ? view->GetPage() : 0;
}
