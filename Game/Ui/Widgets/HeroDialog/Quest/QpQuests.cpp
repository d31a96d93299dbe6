/*
 * Builds the story page: a list of page buttons on the left and, beside it, a carousel of three
 * reusable entries around the scroll position. The page frame owns the data manager; buttons and
 * carousel register with it as listeners. A click on a button sets the manager's current page, and
 * OnCurrentPageChanged then updates highlights, plays a sound and requests a layout. The page
 * frame also passes frame time to the manager, whose scroll value the carousel reads at each
 * layout to place and fade its entries. The free functions hold the slot and opacity rules and
 * look up the inner frames.
 */
#include "Game/Ui/Widgets/HeroDialog/Quest/QpQuests.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpDataManager.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpStoryEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"

#include <algorithm>
#include <cmath>

namespace Ui::Quest {
namespace {

constexpr uint32_t TEXT_PERSONAL = 46456;
constexpr uint32_t ACTIVE_COLOR = 0xFF4ADC46;
constexpr uint32_t SOUND_PAGE = 146;
constexpr float LIST_WIDTH = 250.0f;
// The list ends at 250, so this leaves 15 units between the list and the carousel.
constexpr float CONTENT_LEFT = 265.0f;
constexpr float PAGE_GAP = 20.0f;
constexpr float PAGE_MAX_WIDTH = 630.0f;
constexpr int32_t CHILD_INVALID = -1;
// Stands for "no entry shows this page". The entries use child codes 0 to 2, so 4 can't clash with
// one, and QpUnusedChildCode has rows for it.
constexpr int32_t CHILD_NONE = 4;

// Lives on the stack of CQuestPageFrame::Create while a button is being made, so a button must
// copy the fields and not keep the pointer.
struct ButtonParam {
    CQuestDataManager* dataManager;
    int32_t page;
};

void Highlight(FrameId button, bool on) {
    const uint32_t flag = on ? 1u : 0u;
    if (const FrameId highlight = FrameGetChild(button, QP_BUTTON_CHILD_HIGHLIGHT))
        FrameSendMsg(highlight, ENTRY_HIGHLIGHT_MSG_SET, &flag, nullptr);
}

}  // namespace

// One button of the list. Its highlight has two causes, being the current page and being under the
// mouse, and the two message paths below must agree on who may switch it off.
class CQuestButtonFrame final : public TCtlInstance<CQuestButtonFrame>, public IQuestDataManagerNotify {
public:
    void Create(const FrameParam* createParam) {
        const ButtonParam* param = createParam ? createParam->As<const ButtonParam>() : nullptr;
        ASSERTMSG(param, "msg.createParam");
        // Passes when param itself is null, so that a missing parameter raises only the assertion
        // above.
        ASSERTMSG(!param || param->dataManager, "m_dataManager");
        if (!param || !param->dataManager)
            return;
        const FrameId self = ThisFrame();
        m_dataManager = param->dataManager;
        m_page = param->page;
        m_dataManager->AddNotify(this);
        FrameMouseEnable(self, 0x11);
        FrameCreate(self, 0x8, QP_BUTTON_CHILD_HIGHLIGHT, UiEntryHighlightProc, nullptr);
        // The current page may have been chosen before this button exists, so the first state is
        // read here and not awaited from a notification.
        Highlight(self, m_dataManager->GetCurrentPage() == m_page);
        std::u16string label;
        uint32_t color = 0;
        // The personal page has no quest definition behind it and takes a fixed text; the other
        // pages take the quest's name, or stay unlabelled if it has none.
        if (CQuestDataManager::GetPageKind(m_page) == QUEST_PAGE_KIND_PERSONAL) {
            label = TextEncodeId(TEXT_PERSONAL);
        } else if (const Content::CQuestDef* quest = m_dataManager->GetPageQuestDef(static_cast<uint32_t>(m_page))) {
            if (quest->m_TextName)
                label = ContentTextToString(quest->m_TextName);
            // The active quest is recognised by comparing definition pointers, so both must come
            // from the same loaded content.
            const CharClient::CQuest* active = m_dataManager->GetActiveQuest();
            if (active && active->GetQuestDef() == quest)
                color = ACTIVE_COLOR;
        }
        const FrameId text = Skills::SkCreateText(self, QP_BUTTON_CHILD_LABEL, label.empty() ? nullptr : label.c_str(), 4);
        // 0 means that no special colour was chosen, and the label keeps its default.
        if (color)
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
        FrameSetZOrder(text, 1);
    }
    void Teardown() {
        // The manager is null if Create returned early; nothing was registered then.
        if (m_dataManager)
            m_dataManager->RemoveNotify(this);
        m_dataManager = nullptr;
    }

    void OnCurrentPageChanged(int32_t previous) override {
        (void)previous;
        // A hovered button keeps its highlight whatever page becomes current. FRAME_MSG_MOUSE_OVER
        // settles it when the mouse leaves: if the page is not current by then, the highlight goes
        // off.
        if (!m_mouseOver && m_dataManager)
            Highlight(ThisFrame(), m_dataManager->GetCurrentPage() == m_page);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_MOUSE_DOWN) {
            // Only button 0 selects a page. The sign test must precede the cast, which would turn
            // the initial -1 into a huge page number.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                if (msg->button == 0 && m_dataManager && m_page >= 0)
                    m_dataManager->SetCurrentPage(static_cast<uint32_t>(m_page));
        } else if (msgId == FRAME_MSG_MOUSE_OVER) {
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
                m_mouseOver = msg->inside != 0;
                // The current page's button is left alone, so its highlight survives the mouse
                // leaving it.
                if (m_dataManager && m_dataManager->GetCurrentPage() != m_page)
                    Highlight(self, m_mouseOver);
            }
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                // The 4 units on each side are the 8 that NativeSize subtracts before measuring
                // the label; change them together or wrapped text will be measured at the wrong
                // width.
                Skills::SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 4.0f);
                Skills::SkMove(FRAME_MARGINS_PLACE_RIGHT, &m, 4.0f);
                Skills::SkPlace(FrameGetChild(self, QP_BUTTON_CHILD_LABEL), 6, &m);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // The height follows the label at the width it will get, plus 2, but never drops below 32:
        // a label 28 high gives 32, one 40 high gives 42.
        const float text =
            Skills::SkMeasure(FrameGetChild(ThisFrame(), QP_BUTTON_CHILD_LABEL), {query->availableWidth - 8.0f, 0.0f}).y;
        *query->nativeSize = {query->availableWidth, std::max(text + 2.0f, 32.0f)};
        return 0;
    }

private:
    CQuestDataManager* m_dataManager = nullptr;
    int32_t m_page = -1;
    bool m_mouseOver = false;
};

// The carousel. It keeps three entries for however many pages there are and hands them from page
// to page as the scroll moves, reusing an entry that already shows a wanted page so that its
// content isn't rebuilt.
class CQuestContentFrame final : public TCtlInstance<CQuestContentFrame>, public IQuestDataManagerNotify {
public:
    void Create(const FrameParam* createParam) {
        m_questDataManager = createParam ? createParam->As<CQuestDataManager>() : nullptr;
        ASSERTMSG(m_questDataManager, "m_questDataManager");
        if (!m_questDataManager)
            return;
        const FrameId self = ThisFrame();
        m_questDataManager->AddNotify(this);
        // Entries start hidden, and Place shows them once they have a page and a position.
        for (int32_t code = 0; code < 3; ++code) {
            const FrameId entry = FrameCreate(self, 0x30, code, QpStoryEntryProc, m_questDataManager);
            FrameMouseEnable(entry, 0);
            FrameShow(entry, false);
        }
        // Fills the entries before the first layout, so that measuring them has content to work
        // on. With 5 pages and page 4 current, entry 0 gets page 4, entry 1 gets page 3 and entry
        // 2 stays empty.
        const int32_t c = m_questDataManager->GetCurrentPage();
        if (c != -1) {
            const int32_t count = static_cast<int32_t>(m_questDataManager->GetPageCount());
            FrameSendMsg(FrameGetChild(self, 0), QP_MSG_SET_PAGE, static_cast<uint32_t>(c), nullptr);
            if (c > 0)
                FrameSendMsg(FrameGetChild(self, 1), QP_MSG_SET_PAGE, static_cast<uint32_t>(c - 1), nullptr);
            if (c + 1 < count)
                FrameSendMsg(FrameGetChild(self, 2), QP_MSG_SET_PAGE, static_cast<uint32_t>(c + 1), nullptr);
        }
    }
    void Teardown() {
        if (m_questDataManager)
            m_questDataManager->RemoveNotify(this);
        m_questDataManager = nullptr;
    }

    void OnCurrentPageChanged(int32_t previous) override {
        // Kept for QpPageOpacity, which fades the page being left differently from the others. The
        // layout itself does the moving and fading.
        m_previousPage = previous;
        FrameInvalidateLayout(ThisFrame());
    }
    void OnScrollPositionChanged(float previous) override {
        (void)previous;
        FrameInvalidateLayout(ThisFrame());
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // Room for three pages side by side with two gaps: pages 500 wide ask for 1540.
        const Vec2 page = PageSize(std::max(query->availableHeight, 0.0f));
        *query->nativeSize = {3.0f * page.x + 2.0f * PAGE_GAP, page.y};
        return 0;
    }

private:
    // All three slots share the width of the widest entry, measured with at most PAGE_MAX_WIDTH;
    // equal widths let Layout step by one constant distance. The height is passed through
    // unchanged.
    Vec2 PageSize(float height) const {
        float width = 0.0f;
        for (int32_t code = 0; code < 3; ++code)
            width = std::max(width, Skills::SkMeasure(FrameGetChild(ThisFrame(), code), {PAGE_MAX_WIDTH, height}).x);
        return {width, height};
    }

    int32_t ChildShowing(int32_t page) const {
        // An empty entry reports page -1, so without this test a slot with no page would match it
        // as if it were a real page.
        if (page < 0)
            return CHILD_NONE;
        for (int32_t code = 0; code < 3; ++code)
            if (QpGetPage(FrameGetChild(ThisFrame(), code)) == page)
                return code;
        return CHILD_NONE;
    }

    // Turns the scroll value into three pages with positions: the page at its whole part, the one
    // after it, and a third on whichever side is nearer. With v = 2.25, a page width of 600 and an
    // area of 1000, page 2 sits at 45, page 3 at 665 and page 1 at -575.
    void Layout(const FrameLayoutRec& rec) const {
        if (!m_questDataManager || !m_questDataManager->GetPageCount())
            return;
        const int32_t count = static_cast<int32_t>(m_questDataManager->GetPageCount());
        const Vec2 page = PageSize(std::max(rec.height, 0.0f));
        const float v = m_questDataManager->GetScrollValue();
        const float f = v - std::floor(v);
        const int32_t c = static_cast<int32_t>(std::floor(v));
        const float xc = (rec.width - page.x) * 0.5f;
        const float current = xc - (page.x + PAGE_GAP) * f;
        // -1 marks a slot past either end of the list. It still takes an entry below, so that
        // Place hides whatever that entry showed.
        const int32_t next = c + 1 == count ? -1 : c + 1;
        int32_t third;
        float thirdX;
        // Up to the halfway point the page before is still the nearer neighbour; beyond it the
        // page two ahead is. At v = 2.75 the third slot therefore changes from page 1 to page 4.
        if (f <= 0.5f) {
            third = c == 0 ? -1 : c - 1;
            thirdX = current - PAGE_GAP - page.x;
        } else {
            third = c + 2 < count ? c + 2 : -1;
            thirdX = current + 2.0f * (page.x + PAGE_GAP);
        }
        const int32_t pages[3] = {c, next, third};
        const float xs[3] = {current, current + page.x + PAGE_GAP, thirdX};
        // All matches are looked up before any entry is given away, so a slot without an entry
        // can't take one that a later slot already shows.
        int32_t codes[3];
        for (int32_t s = 0; s < 3; ++s)
            codes[s] = ChildShowing(pages[s]);
        // For each slot, the two other slots, in the order in which their codes are passed to
        // QpUnusedChildCode.
        static constexpr int32_t OTHERS[3][2] = {{2, 1}, {0, 2}, {0, 1}};
        for (int32_t s = 0; s < 3; ++s) {
            int32_t code = codes[s];
            if (code == CHILD_NONE) {
                code = QpUnusedChildCode(codes[OTHERS[s][0]], codes[OTHERS[s][1]]);
                if (code == CHILD_INVALID) {
                    LogPrintf(LOG_ERROR, "Ui: no free story entry (unusedCode != CHILD_INVALID)");
                    continue;
                }
                // Recorded at once, so that the next slot without an entry sees this one as taken.
                // With codes {0, 4, 1}, the middle slot asks for (0, 1) and gets entry 2.
                codes[s] = code;
            }
            Place(pages[s], code, xs[s], page, v, count);
        }
    }

    void Place(int32_t p, int32_t code, float x, Vec2 size, float v, int32_t count) const {
        const FrameId child = FrameGetChild(ThisFrame(), code);
        if (!child)
            return;
        if (p < 0 || p >= count) {
            FrameShow(child, false);
            return;
        }
        // The present opacity feeds into the new one, so the result depends on earlier layouts as
        // well as on the scroll value.
        const float o = FrameGetOpacity(child);
        FrameSetOpacity(child, std::clamp(QpPageOpacity(p, o, v, m_questDataManager->GetCurrentPage(), m_previousPage),
                                          0.0f, 1.0f));
        // Sent at each layout; the entry ignores a page it already shows, which keeps this cheap
        // while scrolling.
        FrameSendMsg(child, QP_MSG_SET_PAGE, static_cast<uint32_t>(p), nullptr);
        FrameShow(child, true);
        FrameSetPlacement(child, {x, 0.0f}, size);
    }

    int32_t m_previousPage = -1;
    CQuestDataManager* m_questDataManager = nullptr;
};

// Stands between the page and the carousel and reports the available size as its own, so the
// page's layout doesn't see the three page widths that the carousel asks for.
class CStoryHolderFrame final : public TCtlInstance<CStoryHolderFrame> {
public:
    void Create(const FrameParam* createParam) {
        const FrameId carousel = FrameCreate(ThisFrame(), 0x30, 0, &CQuestContentFrame::Proc,
                                             createParam ? *createParam : FrameParam());
        FrameMouseEnable(carousel, 0);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }
};

// The root of the story page. Buttons, carousel and entries hold plain pointers to its data
// manager, so the manager must outlive their use of it.
class CQuestPageFrame final : public TCtlInstance<CQuestPageFrame>, public IQuestDataManagerNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // Without this registration no advance message would arrive and the manager's Advance
        // would not run.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        // The list is nested: a dialog holds a view, and the view holds the frame list.
        // QpPageGetButtonList walks the same chain.
        CtlViewCreate view = {0x30, CtlFrameListProc, 0};
        if (const FrameId dialog = CtlDialogCreate(self, 0x210, QP_PAGE_CHILD_LIST, 0x5010, CtlViewBaseProc, &view)) {
            CtlDialogSetMargins(dialog, 0.0f, 0.0f, -10.0f, 0.0f);
            FrameSetZOrder(dialog, 1);
        }
        if (const FrameId list = QpPageGetButtonList(self))
            for (uint32_t i = 0; i < m_dataManager.GetPageCount(); ++i) {
                ButtonParam param = {&m_dataManager, static_cast<int32_t>(i)};
                CtlFrameListAddItem(list, 0x30, static_cast<int32_t>(i), &CQuestButtonFrame::Proc, &param);
            }
        const FrameId dialog = FrameGetChild(self, QP_PAGE_CHILD_LIST);
        // Starts the list at its far end. This has to follow the loop, since the scroll range
        // depends on the buttons added.
        if (const FrameId view = dialog ? CtlDialogGetPageFrame(dialog) : 0)
            CtlViewScrollToY(view, CtlViewGetScrollData(view).max, true);
        FrameCreate(self, 0x30, QP_PAGE_CHILD_CONTENT, &CStoryHolderFrame::Proc, &m_dataManager);
        m_dataManager.AddNotify(this);
    }
    void Teardown() { m_dataManager.RemoveNotify(this); }

    void OnCurrentPageChanged(int32_t previous) override {
        (void)previous;
        AuPlayUiSound(SOUND_PAGE);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_ADVANCE) {
            if (const float* times = p1.As<const float>())
                m_dataManager.Advance(times[0]);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                const FrameId self = ThisFrame();
                // The list is cut to the content's right edge when the page is narrower than
                // LIST_WIDTH.
                RectF left = {rec->content.x0, rec->content.y0, std::min(rec->content.x1, rec->content.x0 + LIST_WIDTH),
                              rec->content.y1};
                Skills::SkPlace(FrameGetChild(self, QP_PAGE_CHILD_LIST), 0x60, &left);
                RectF right = rec->content;
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &right, CONTENT_LEFT);
                Skills::SkPlace(FrameGetChild(self, QP_PAGE_CHILD_CONTENT), 0x60, &right);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }

    CQuestDataManager* DataManager() { return &m_dataManager; }

private:
    CQuestDataManager m_dataManager;
};

}  // namespace Ui::Quest

int32_t QpPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<Ui::Quest::CQuestPageFrame>(hdr, p1, p2);
}

// The page must be 0 or a frame made with QpPageProc, because the cast doesn't check the object's
// type. The manager belongs to the page and must not be kept beyond it.
Ui::Quest::CQuestDataManager* QpPageGetDataManager(FrameId page) {
    auto* object = static_cast<Ui::Quest::CQuestPageFrame*>(page ? FrameGetObject(page) : nullptr);
    return object ? object->DataManager() : nullptr;
}

// Gives 0 if a level of the dialog and view nesting is absent, which Create relies on to skip
// adding buttons.
FrameId QpPageGetButtonList(FrameId page) {
    const FrameId dialog = FrameGetChild(page, QP_PAGE_CHILD_LIST);
    const FrameId view = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    return view ? CtlViewGetPageFrameId(view) : 0;
}

FrameId QpPageGetCarousel(FrameId page) {
    const FrameId holder = FrameGetChild(page, QP_PAGE_CHILD_CONTENT);
    return holder ? FrameGetChild(holder, 0) : 0;
}

// A row names the codes held by the two other slots and the entry to take: (0, 2) gives 1, and (4,
// 4), with nothing taken, gives 0. Equal codes other than 4 have no row, since one entry can't
// serve two slots.
int32_t QpUnusedChildCode(int32_t used1, int32_t used2) {
    struct Row {
        int32_t a, b, code;
    };
    static constexpr Row TABLE[] = {{0, 1, 2}, {0, 2, 1}, {0, 4, 1}, {1, 0, 2}, {1, 2, 0}, {1, 4, 0}, {2, 0, 1},
                                    {2, 1, 0}, {2, 4, 0}, {4, 0, 2}, {4, 1, 2}, {4, 2, 0}, {4, 4, 0}};
    for (const Row& row : TABLE)
        if (row.a == used1 && row.b == used2)
            return row.code;
    return -1;
}

// Fades pages by their share of the scroll. Moving from page 2 to 3 at v = 2.25, page 2 at opacity
// 1 gets 0.75 and page 3 at opacity 0 gets 0.25. At rest on page 3 it gets 1 and its neighbours 0.
float QpPageOpacity(int32_t p, float o, float v, int32_t selected, int32_t previous) {
    const float f = v - std::floor(v);
    const int32_t c = static_cast<int32_t>(std::floor(v));
    // The weight of a page in the scroll: the current page's share, the
    // next page's share, none for the others.
    const auto weight = [&](float* t) {
        if (p != c && p != c + 1)
            return false;
        *t = p == c ? 1.0f - f : f;
        return true;
    };
    float t = 0.0f;
    // The selected page is still out of reach, as on a jump across several pages. The pages
    // passing by are blended towards 0.25, except the previous page, which is blended from 0.25
    // towards its present opacity.
    if (selected != c && selected != c + 1) {
        if (!weight(&t))
            return 0.25f;
        return p == previous ? 0.25f + (o - 0.25f) * t : o + (0.25f - o) * t;
    }
    // Rises from at most 0.25 to 1 as the page gains its share; at a share of 1 the result is 1
    // whatever the old opacity was.
    if (p == selected) {
        t = p == c ? 1.0f - f : f;
        const float m = std::min(0.25f, o);
        return m + (1.0f - m) * t;
    }
    if (!weight(&t))
        return 0.0f;
    return p == previous ? std::max(0.25f, o) * t : 0.25f * t;
}
