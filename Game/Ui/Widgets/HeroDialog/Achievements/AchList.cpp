/*
 * Shows the achievements of the tracked category or of the search, with a header above them, and
 * the clickable category rows. List, header and rows share their state through the achievement
 * manager: a click on a row sets the tracked category there, and the change notifications make the
 * list rebuild, the header refresh and the rows update their highlight. A search runs in two
 * steps: SearchFill requests the decoding of the names and OnNameDecoded adds the matches as they
 * arrive. Create registers a frame with the manager and Teardown has to undo it.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchList.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui::Achievements {
namespace {

constexpr uint32_t ART_TITLE_BAR = 354957;
constexpr uint32_t ART_CATEGORY_DEFAULT = 355049;
constexpr uint32_t ART_ROTATION_DONE = 355054;
constexpr uint32_t ART_ROTATION_OPEN = 355053;
// The texts differ in their parameters: TEXT_PERCENT takes the number as parameter 1,
// TEXT_DONE_COUNT takes the done and total tiers as 1 and 2, and TEXT_MONTHLY_NAME takes the
// month's name as a string.
constexpr uint32_t TEXT_LIST_TITLE = 167401;
constexpr uint32_t TEXT_PERCENT = 48610;
constexpr uint32_t TEXT_DONE_COUNT = 46926;
constexpr uint32_t TEXT_MONTHLY_NAME = 60827;
// Replaces just the bar color of the set that CtlProgressColors::Init fills in; the other colors
// keep their defaults.
constexpr uint32_t BAR_SECOND_COLOR = 0xFF008CE6;

// The list that receives decoded names. The decode callback carries the achievement as its user
// data, so it has no other way to reach the frame. A second list would take over this pointer from
// the first.
CListFrame* s_listFrame = nullptr;

FrameId CreateImage(FrameId parent, int32_t code) {
    return FrameCreate(parent, 0x30, code, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
}

// Falls back to the default art when the category is null or its icon name is null or empty, so
// the caller may pass a category that was not found.
void SetCategoryIcon(FrameId frame, const Content::CAchievementCategoryDef* category) {
    auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(frame);
    if (!image)
        return;
    const Content::NameKey icon = category ? category->GetFileIcon() : Content::NameKey{};
    if (icon.str && icon.str[0])
        image->SetImage(icon.str, {64.0f, 64.0f});
    else
        Skills::SkSetImageFile(frame, ART_CATEGORY_DEFAULT, {64.0f, 64.0f});
}

// Totals of one category as the manager reports them. They stay at zero without a manager, which
// AchCategoryPercent then turns into 0 percent.
struct CategorySummary {
    uint32_t tiers = 0, done = 0, points = 0, count = 0;
};
CategorySummary Summary(int32_t categoryId) {
    CategorySummary s;
    if (const CharClient::CAchievementMgr* mgr = AchManager())
        mgr->GetCategoryTotals(categoryId, &s.tiers, &s.done, &s.points, &s.count);
    return s;
}

// Rotations take their achievements from the manager's daily or monthly set instead of from the
// category definition, so much of the code below branches on this.
bool IsRotation(int32_t categoryId) {
    const CharClient::CAchievementMgr* mgr = AchManager();
    return mgr && (mgr->IsDailyCategory(categoryId) || mgr->IsMonthlyCategory(categoryId));
}

// Walks the category definitions and returns the first one that the manager recognizes as daily or
// monthly. Returns 0 when there is no manager or no match; 0 is skipped as an id so that it can
// mean "none".
int32_t FindCategory(bool monthly) {
    const CharClient::CAchievementMgr* mgr = AchManager();
    uint32_t iterator = 0;
    while (const Content::IContentDef* def = ContentContext()->Iterate(Content::CAchievementCategoryDef::TYPE, &iterator)) {
        const auto* category = Content::ContentDefCast<Content::CAchievementCategoryDef>(def);
        const int32_t id = category ? static_cast<int32_t>(category->GetDataId()) : 0;
        if (mgr && id && (monthly ? mgr->IsMonthlyCategory(id) : mgr->IsDailyCategory(id)))
            return id;
    }
    return 0;
}

}  // namespace

// Ids of zero or below give null before the cast to unsigned, which would turn -1 into 4294967295
// and look that up.
const Content::CAchievementCategoryDef* AchCategoryDef(int32_t categoryId) {
    return categoryId > 0 ? Content::ContentDefCast<Content::CAchievementCategoryDef>(
                                ContentContext()->GetAchievementCategoryDef(static_cast<uint32_t>(categoryId)))
                          : nullptr;
}

int32_t AchDailyCategory() {
    return FindCategory(false);
}
int32_t AchMonthlyCategory() {
    return FindCategory(true);
}

// A strict order, as a sort needs: equal ids give false both ways. With daily 80 and monthly 90,
// the order of 5, 90, 3, 80 becomes 80, 90, 3, 5: (5, 80) is true through the daily test, (90, 80)
// through the monthly branch, and (5, 3) because 3 is less than 5.
bool AchCategorySortsAfter(int32_t a, int32_t b) {
    const int32_t daily = AchDailyCategory(), monthly = AchMonthlyCategory();
    if (a == daily)
        return false;
    if (a == monthly)
        return b == daily;
    return b == daily || b == monthly || b < a;
}

uint32_t AchCategoryPercent(int32_t categoryId) {
    const CategorySummary s = Summary(categoryId);
    // Rounds down, so 199 of 200 tiers shows 99 and not 100. A category without tiers gives 0
    // instead of dividing by zero.
    return s.tiers ? static_cast<uint32_t>(std::floor(static_cast<double>(s.done) / s.tiers * 100.0)) : 0;
}

//============================================================================
// List
//============================================================================

void CListFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    m_mgr = AchManager();
    if (m_mgr)
        m_mgr->RegisterNotify(this);
    // OnNameDecoded drops names while this is null, so it is set before Rebuild, which may start a
    // search.
    s_listFrame = this;
    m_pending.SetGrowStep(64);
    // Asks for the advance messages with which FrameMessage retries a scroll that had to wait for
    // the layout.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    FrameCreate(self, 0x30, ACH_LIST_CHILD_HEADER, &CHeaderFrame::Proc, nullptr);
    FrameSetZOrder(FrameGetChild(self, ACH_LIST_CHILD_HEADER), 1);
    Skills::SkSetImageFile(CreateImage(self, ACH_LIST_CHILD_IMAGE), ART_TITLE_BAR, {512.0f, 32.0f});
    // The entries sit two levels down: the dialog's page is a scrolling view, and the view's page
    // is the frame list. EntryList follows the same path, so the two must change together.
    CtlViewCreate page = {0x30, CtlFrameListProc, 0};
    if (const FrameId dialog = CtlDialogCreate(self, 0x200, ACH_LIST_CHILD_VIEW, 0x15020, CtlViewBaseProc, &page)) {
        CtlDialogSetMargins(dialog, 0.0f, 0.0f, -10.0f, 0.0f);
        FrameSetZOrder(dialog, 1);
    }
    FrameCreate(self, 0x30, ACH_LIST_CHILD_POINTS, AchPointsProc, nullptr);
    const FrameId text = Skills::SkCreateText(self, ACH_LIST_CHILD_TEXT, nullptr, 5);
    CtlTextSetText(text, TextEncodeId(TEXT_LIST_TITLE));
    FrameSetZOrder(text, 1);
    // Needs the header, view and points children created above, since it looks them up by their
    // codes. The scroll follows because it searches the entries that Rebuild adds.
    Rebuild();
    ScrollToSelected();
}

void CListFrame::Teardown() {
    s_listFrame = nullptr;
    if (m_mgr)
        m_mgr->UnregisterNotify(this);
    m_mgr = nullptr;
    // Takes back the decode requests that are still open, so that their callbacks do not run for a
    // list that is gone.
    CancelSearches();
}

// Each step is checked, so a missing dialog or view gives 0, and Rebuild, AddEntry and
// ScrollToSelected then do nothing.
FrameId CListFrame::EntryList() const {
    const FrameId dialog = FrameGetChild(ThisFrame(), ACH_LIST_CHILD_VIEW);
    const FrameId view = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    return view ? CtlViewGetPageFrameId(view) : 0;
}

void CListFrame::CancelSearches() {
    // A request is identified by the same callback and user data pair that SearchFill passed. The
    // const_cast only fits the pointer to the user data type; OnNameDecoded casts it back to
    // const.
    for (const Content::CAchievementDef* achievement : m_pending)
        TextDecodeCancel(&CListFrame::OnNameDecoded, const_cast<Content::CAchievementDef*>(achievement));
    m_pending.SetCount(0);
}

void CListFrame::AddEntry(const Content::CAchievementDef* achievement) const {
    const FrameId list = EntryList();
    if (!list || !achievement)
        return;
    // The row class depends on whether the achievement has a prerequisite. The branch below has to
    // test the same condition, because the object is fetched by the class whose procedure created
    // the frame.
    const FrameProc proc = achievement->GetPrereq() ? AchEntryPrereqProc : AchEntryProc;
    // The achievement id serves as the item code, by which ScrollToSelected later finds the row.
    const FrameId entry = CtlFrameListAddItem(list, 0x30, static_cast<int32_t>(achievement->m_DataId), proc, nullptr);
    if (!entry)
        return;
    if (achievement->GetPrereq()) {
        if (auto* object = CEntryPrereqFrame::FromFrameId(entry))
            object->SetAchievement(achievement);
    } else if (auto* object = CEntryFrame::FromFrameId(entry)) {
        object->SetAchievement(achievement);
    }
}

void CListFrame::Rebuild() {
    const FrameId self = ThisFrame();
    const FrameId list = EntryList();
    if (!list)
        return;
    // Open requests go before the rows do; otherwise names of the previous search could still be
    // added to the newly filled list.
    CancelSearches();
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    // A category other than 0 also proves that m_mgr is set, which the code below and SearchFill
    // rely on without testing it again.
    const int32_t c = m_mgr ? m_mgr->GetTrackedCategory() : 0;
    if (!c)
        return;
    const bool rotation = IsRotation(c);
    FrameShow(FrameGetChild(self, ACH_LIST_CHILD_HEADER), c != CharClient::ACHIEVEMENT_CATEGORY_SEARCH);
    const FrameId points = FrameGetChild(self, ACH_LIST_CHILD_POINTS);
    // The title bar carries the points for rotations only, because the header hides its own points
    // for them and shows progress instead. For an ordinary category it is the other way round.
    FrameShow(points, rotation);
    if (CPointsFrame* object = rotation ? CPointsFrame::FromFrameId(points) : nullptr)
        object->SetPoints(Summary(c).points);
    if (c == CharClient::ACHIEVEMENT_CATEGORY_SEARCH) {
        SearchFill();
    } else {
        const auto add = [this](const Content::IContentDef* def) {
            AddEntry(Content::ContentDefCast<Content::CAchievementDef>(def));
        };
        const Content::CAchievementRotationSet* set = m_mgr->IsDailyCategory(c)     ? m_mgr->GetDailyRotation()
                                                      : m_mgr->IsMonthlyCategory(c) ? m_mgr->GetMonthlyRotation()
                                                                                    : nullptr;
        if (rotation) {
            // The set may be null while the manager has no rotation; the loop then adds nothing.
            for (uint32_t i = 0; set && i < set->GetAchievementCount(); ++i)
                add(set->GetAchievement(i));
        } else if (const Content::CAchievementCategoryDef* category = AchCategoryDef(c)) {
            for (uint32_t i = 0; i < category->GetAchievementCount(); ++i)
                add(category->GetAchievement(i));
        } else {
            // The tracked id has no definition in the content. The list stays empty and the layout
            // is still refreshed.
            LogPrintf(LOG_ERROR, "Ui: achievement category %d is not in the content (achievementCategoryDef)", c);
        }
    }
    FrameInvalidateLayout(self);
}

// Requests the name of each candidate and leaves the matching to OnNameDecoded. Runs from Rebuild,
// after CancelSearches has emptied m_pending.
void CListFrame::SearchFill() {
    const auto pend = [this](const Content::IContentDef* def) {
        const auto* achievement = Content::ContentDefCast<Content::CAchievementDef>(def);
        if (!achievement)
            return;
        const auto at = std::lower_bound(m_pending.begin(), m_pending.end(), achievement);
        // The achievement must be pending before its decode is requested, because OnNameDecoded
        // ignores one that it does not find here.
        m_pending.InsertAt(achievement, static_cast<uint32_t>(at - m_pending.begin()));
        // A missing name is decoded as an empty text, so the achievement still comes back and is
        // listed when the search text is empty.
        TextDecodeCoded(achievement->m_TextName ? ContentTextToString(achievement->m_TextName) : u"",
                        &CListFrame::OnNameDecoded, const_cast<Content::CAchievementDef*>(achievement));
    };
    for (const Content::CAchievementRotationSet* set : {m_mgr->GetDailyRotation(), m_mgr->GetMonthlyRotation()})
        for (uint32_t i = 0; set && i < set->GetAchievementCount(); ++i)
            pend(set->GetAchievement(i));
    uint32_t iterator = 0;
    while (const Content::IContentDef* def = ContentContext()->Iterate(Content::CAchievementCategoryDef::TYPE, &iterator)) {
        const auto* category = Content::ContentDefCast<Content::CAchievementCategoryDef>(def);
        const int32_t id = category ? static_cast<int32_t>(category->GetDataId()) : 0;
        // The rotation categories are left out here because their current achievements were taken
        // from the rotation sets above.
        if (!category || IsRotation(id))
            continue;
        for (uint32_t i = 0; i < category->GetAchievementCount(); ++i)
            pend(category->GetAchievement(i));
    }
}

// Adds one achievement if its name matches. Rows are thus added in the order in which the names
// arrive. The search text is read now and not when the decode was requested.
void CListFrame::OnNameDecoded(void* userData, const wchar* text) {
    CListFrame* list = s_listFrame;
    if (!list || !list->m_mgr) {
        LogPrintf(LOG_ERROR, "Ui: an achievement name arrived without its list (s_listFrame)");
        return;
    }
    const auto* achievement = static_cast<const Content::CAchievementDef*>(userData);
    // A linear search, since DeleteUnordered below does not keep the pointer order in which
    // SearchFill inserts.
    const auto found = std::find(list->m_pending.begin(), list->m_pending.end(), achievement);
    if (found == list->m_pending.end())
        return;
    list->m_pending.DeleteUnordered(static_cast<uint32_t>(found - list->m_pending.begin()));
    const std::u16string& search = list->m_mgr->GetSearchText();
    // An empty search text accepts every name, even a null one. Otherwise a null name is no match
    // and the text may occur anywhere in the name.
    if (search.empty() || (text && StrStrI(text, search.c_str())))
        list->AddEntry(achievement);
}

// Brings the tracked achievement to the top of the view. Bit 0 of m_flags means that the scroll is
// still owed: it is set when the row has no height yet and cleared on the other paths that get
// past the first check.
void CListFrame::ScrollToSelected() {
    const FrameId dialog = FrameGetChild(ThisFrame(), ACH_LIST_CHILD_VIEW);
    const FrameId view = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    const FrameId list = EntryList();
    if (!view || !list || !m_mgr)
        return;
    const uint32_t selected = m_mgr->GetTrackedAchievement();
    // Without a tracked achievement the view goes back to its start.
    if (!selected) {
        CtlViewScrollToY(view, 0, true);
        m_flags &= ~1u;
        return;
    }
    const FrameId entry = CtlFrameListGetItemFrameId(list, static_cast<int32_t>(selected));
    // The tracked achievement has no row in this list, so there is nothing to wait for and the
    // retries end.
    if (!entry) {
        m_flags &= ~1u;
        return;
    }
    // The entry's rect in the list, the view's page (the frame list's item
    // rect is on the screen).
    const Vec2 at = FrameGetPosition(entry), size = FrameGetSize(entry);
    const RectF rect = {at.x, at.y, at.x + size.x, at.y + size.y};
    // The row has been added but not laid out, so its position is not usable. The next advance
    // message tries again.
    if (size.y <= 0.0f) {
        m_flags |= 1u;
        return;
    }
    m_flags &= ~1u;
    // A page of the view ending at the entry's top edge: the entry's top
    // comes to the view's top.
    const float page = static_cast<float>(CtlViewGetScrollData(view).page);
    // The y axis points up, so y1 is the top edge. With a row from 300 to 340 and a page of 200,
    // the band runs from 140 to 340; it is as high as the view, so showing all of it puts 340 at
    // the top.
    const RectF band = {rect.x0, rect.y1 - page, rect.x1, rect.y1};
    if (MathRectIsValid(band))
        CtlViewScrollToRect(view, band);
}

void CListFrame::OnTrackedAchievementChanged(uint32_t newId, uint32_t oldId) {
    (void)newId, (void)oldId;
    ScrollToSelected();
}

void CListFrame::OnTrackedCategoryChanged(int32_t newId, int32_t oldId) {
    (void)newId, (void)oldId;
    Rebuild();
}

void CListFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // Costs one bit test per advance message while no scroll is owed.
    if (msgId == FRAME_MSG_ADVANCE && (m_flags & 1u))
        ScrollToSelected();
    else if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

void CListFrame::Layout(const FrameLayoutRec& rec) const {
    const FrameId self = ThisFrame();
    RectF m = rec.content;
    const FrameId header = FrameGetChild(self, ACH_LIST_CHILD_HEADER);
    // A hidden header, as in a search, takes no space, and the title bar moves up into its place.
    if (header && FrameIsShown(header))
        Skills::SkPlace(header, 0x130, &m);
    // The title and the points are inset in copies of m, so their margins do not shift the image
    // and the view, which are placed from m itself. Both end up over the title bar image.
    RectF text = m;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &text, 10.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &text, 6.0f);
    Skills::SkPlace(FrameGetChild(self, ACH_LIST_CHILD_TEXT), 0x14, &text);
    RectF points = m;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &points, 16.0f);
    Skills::SkPlace(FrameGetChild(self, ACH_LIST_CHILD_POINTS), 0x18, &points);
    Skills::SkPlace(FrameGetChild(self, ACH_LIST_CHILD_IMAGE), 0x130, &m);
    Skills::SkPlace(FrameGetChild(self, ACH_LIST_CHILD_VIEW), 0x60, &m);
}

//============================================================================
// Category row
//============================================================================

void CCategoryFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    m_mgr = AchManager();
    if (m_mgr)
        m_mgr->RegisterNotify(this);
    FrameMouseEnable(self, 0x11);
    FrameCreate(self, 0x8, ACH_CATEGORY_CHILD_HIGHLIGHT, UiEntryHighlightProc, nullptr);
    Skills::SkSetImageFile(CreateImage(self, ACH_CATEGORY_CHILD_ICON), ART_CATEGORY_DEFAULT, {64.0f, 64.0f});
    Skills::SkCreateText(self, ACH_CATEGORY_CHILD_NAME, nullptr, 18);
    Skills::SkCreateText(self, ACH_CATEGORY_CHILD_STATUS, nullptr, 6);
    // The row has no category until SetCategory is called, and the tracked category can be 0 too.
    // The last test keeps two zeros from counting as a match and lighting the row.
    SetHighlight(m_mgr && m_mgr->GetTrackedCategory() == m_category && m_category);
    Refresh();
}

void CCategoryFrame::Teardown() {
    if (m_mgr)
        m_mgr->UnregisterNotify(this);
    m_mgr = nullptr;
}

void CCategoryFrame::SetHighlight(bool on) {
    m_highlighted = on;
    const uint32_t flag = on ? 1u : 0u;
    // The message carries the address of a local variable, so the receiver has to read the flag
    // during the call.
    if (const FrameId highlight = FrameGetChild(ThisFrame(), ACH_CATEGORY_CHILD_HIGHLIGHT))
        FrameSendMsg(highlight, ENTRY_HIGHLIGHT_MSG_SET, &flag, nullptr);
}

void CCategoryFrame::SetCategory(int32_t categoryId) {
    if (categoryId == m_category)
        return;
    m_category = categoryId;
    Refresh();
    SetHighlight(m_mgr && m_mgr->GetTrackedCategory() == categoryId);
}

// Does nothing until the row has a category. A missing icon or name leaves what the child already
// shows, which for a new row is the default art and no text.
void CCategoryFrame::Refresh() const {
    if (!m_category)
        return;
    const FrameId self = ThisFrame();
    const Content::CAchievementCategoryDef* category = AchCategoryDef(m_category);
    if (!category) {
        LogPrintf(LOG_ERROR, "Ui: achievement category %d is not in the content (categoryDef != NULL)", m_category);
        return;
    }
    const Content::NameKey icon = category->GetFileIcon();
    if (icon.str && icon.str[0])
        if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(self, ACH_CATEGORY_CHILD_ICON)))
            image->SetFileName(icon.str);
    if (category->m_TextName)
        CtlTextSetText(FrameGetChild(self, ACH_CATEGORY_CHILD_NAME), ContentTextToString(category->m_TextName));
    const FrameId status = FrameGetChild(self, ACH_CATEGORY_CHILD_STATUS);
    // Only rotations show a percentage, and 0 hides the text altogether: 1 of 3 tiers shows 33, 0
    // of 3 shows nothing. Layout and NativeSize test this visibility to decide whether to reserve
    // room.
    const uint32_t percent = IsRotation(m_category) ? AchCategoryPercent(m_category) : 0;
    FrameShow(status, percent != 0);
    if (percent)
        CtlTextSetText(status, TextEncodeIdArgs(TEXT_PERCENT, {TextParamNumber(1, percent)}));
}

void CCategoryFrame::OnAchievementUpdated(uint32_t achievementId) {
    (void)achievementId;
    // The id is not compared with the row's category; the totals are simply read again.
    Refresh();
}
void CCategoryFrame::OnAchievementCompleted(uint32_t achievementId) {
    (void)achievementId;
    Refresh();
}

void CCategoryFrame::OnTrackedCategoryChanged(int32_t newId, int32_t oldId) {
    (void)oldId;
    // While the mouse is over the row it stays lit, whatever is tracked. The mouse-over message
    // settles the highlight when the pointer leaves.
    if (!m_mouseOver)
        SetHighlight(newId == m_category);
}

void CCategoryFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_MOUSE_DOWN) {
        if (m_mgr)
            m_mgr->SetTrackedCategory(m_category);
    } else if (msgId == FRAME_MSG_MOUSE_OVER) {
        if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
            m_mouseOver = msg->inside != 0;
            // The tracked row ignores hovering. After a click the row is the tracked one, so when
            // the pointer leaves this test fails and the highlight stays; an untracked row goes
            // dark.
            if (!m_mgr || m_mgr->GetTrackedCategory() != m_category)
                SetHighlight(m_mouseOver);
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = {rec->content.x0 + 5.0f, rec->content.y0 + 2.0f, rec->content.x1, rec->content.y1 - 2.0f};
            // Keeps the rectangle from turning inside out when the row is smaller than its insets.
            m = {m.x0, m.y0, std::max(m.x0, m.x1), std::max(m.y0, m.y1)};
            const Vec2 icon = {32.0f, 32.0f};
            Skills::SkPlace(FrameGetChild(self, ACH_CATEGORY_CHILD_ICON), 0x86, &m, &icon);
            Skills::SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 5.0f);
            // The percentage is placed before the name, so that the name gets the width that is
            // left.
            const FrameId status = FrameGetChild(self, ACH_CATEGORY_CHILD_STATUS);
            if (status && FrameIsShown(status))
                Skills::SkPlace(status, 0x8A, &m);
            Skills::SkMove(FRAME_MARGINS_PLACE_RIGHT, &m, 5.0f);
            Skills::SkPlace(FrameGetChild(self, ACH_CATEGORY_CHILD_NAME), 0x86, &m);
        }
    }
}

// Has to mirror the spacing of the layout branch in FrameMessage. A percentage 30 wide and a name
// 100 wide give 32 + 5 + 30 + 5 + 100 + 5 = 177. The height is that of the tallest part, at least
// the icon's 32, plus 4 for the insets of 2 above and below.
int32_t CCategoryFrame::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const float h = query->availableHeight - 4.0f;
    const Vec2 icon = {32.0f, 32.0f};
    float width = icon.x + 5.0f, height = icon.y;
    const FrameId status = FrameGetChild(self, ACH_CATEGORY_CHILD_STATUS);
    if (status && FrameIsShown(status)) {
        const Vec2 s = Skills::SkMeasure(status, {query->availableWidth - 5.0f - width, h});
        width += s.x + 5.0f;
        height = std::max(height, s.y);
    }
    // Measured last, with the width that the icon and the percentage leave over, since a narrower
    // width can change the size of the text.
    const Vec2 name = Skills::SkMeasure(FrameGetChild(self, ACH_CATEGORY_CHILD_NAME),
                                        {query->availableWidth - 5.0f - width, h});
    *query->nativeSize = {width + name.x + 5.0f, std::max(height, name.y) + 4.0f};
    return 0;
}

//============================================================================
// Header
//============================================================================

void CHeaderFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    m_mgr = AchManager();
    if (m_mgr)
        m_mgr->RegisterNotify(this);
    // Both images are created empty; Refresh picks their art once the category is known.
    CreateImage(self, ACH_HEADER_CHILD_ICON);
    CreateImage(self, ACH_HEADER_CHILD_STATUS_ICON);
    FrameCreate(self, 0x30, ACH_HEADER_CHILD_POINTS, AchPointsProc, nullptr);
    Skills::SkCreateText(self, ACH_HEADER_CHILD_NAME, nullptr, 7);
    Skills::SkCreateText(self, ACH_HEADER_CHILD_COUNT, nullptr, 5);
    const FrameId bar = FrameCreate(self, 0x30, ACH_HEADER_CHILD_BAR, CtlProgressProc, nullptr);
    CtlProgressColors colors;
    colors.Init();
    colors.bar = BAR_SECOND_COLOR;
    CtlProgressSetColors(bar, colors);
    Refresh();
}

void CHeaderFrame::Teardown() {
    if (m_mgr)
        m_mgr->UnregisterNotify(this);
    m_mgr = nullptr;
}

// Switches the header between two forms: icon and points for an ordinary category, or status
// image, bar and count for a rotation. Without a category, or in a search, it keeps its last
// state; the list hides it during a search.
void CHeaderFrame::Refresh() const {
    const FrameId self = ThisFrame();
    const int32_t c = m_mgr ? m_mgr->GetTrackedCategory() : 0;
    if (!c || c == CharClient::ACHIEVEMENT_CATEGORY_SEARCH)
        return;
    const bool rotation = IsRotation(c);
    const Content::CAchievementCategoryDef* category = AchCategoryDef(c);
    // A selection the content does not know (a stale preference) shows nothing.
    if (!rotation && !category) {
        LogPrintf(LOG_ERROR, "Ui: achievement category %d is not in the content (achievementCategoryDef)", c);
        return;
    }
    const CategorySummary s = Summary(c);
    // Also true when both are 0, so a rotation without tiers gets the finished art.
    const bool allDone = s.tiers == s.done;
    const FrameId icon = FrameGetChild(self, ACH_HEADER_CHILD_ICON);
    FrameShow(icon, !rotation);
    SetCategoryIcon(icon, category);
    const FrameId status = FrameGetChild(self, ACH_HEADER_CHILD_STATUS_ICON);
    FrameShow(status, rotation);
    Skills::SkSetImageFile(status, allDone ? ART_ROTATION_DONE : ART_ROTATION_OPEN, {128.0f, 128.0f});
    if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(status))
        image->SetContentRect({10.0f, 30.0f, 128.0f, 100.0f});
    const FrameId points = FrameGetChild(self, ACH_HEADER_CHILD_POINTS);
    FrameShow(points, !rotation);
    if (CPointsFrame* object = CPointsFrame::FromFrameId(points))
        object->SetPoints(s.points);
    const Content::CAchievementRotationSet* monthly = m_mgr->IsMonthlyCategory(c) ? m_mgr->GetMonthlyRotation() : nullptr;
    const int32_t month = monthly ? monthly->GetMonth() : 0;
    // A monthly rotation with a month from 1 to 12 is titled with that month's name. Any other
    // value, including the 0 used when there is no monthly set, falls back to the category's own
    // name.
    if (month >= 1 && month <= 12)
        CtlTextSetText(FrameGetChild(self, ACH_HEADER_CHILD_NAME),
                       TextEncodeIdArgs(TEXT_MONTHLY_NAME, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                                            ConstTimeGetMonthName(month, 0))}));
    else if (category && category->m_TextName)
        CtlTextSetText(FrameGetChild(self, ACH_HEADER_CHILD_NAME), ContentTextToString(category->m_TextName));
    const FrameId bar = FrameGetChild(self, ACH_HEADER_CHILD_BAR);
    FrameShow(bar, rotation);
    CtlProgressSetValue(bar, s.done, s.tiers);
    const FrameId count = FrameGetChild(self, ACH_HEADER_CHILD_COUNT);
    FrameShow(count, rotation);
    CtlTextSetText(count, TextEncodeIdArgs(TEXT_DONE_COUNT, {TextParamNumber(1, s.done), TextParamNumber(2, s.tiers)}));
    // NativeSize reads which children are shown, so this has to follow the FrameShow calls. Going
    // from an ordinary category to a rotation raises the height from 64 to 124.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

void CHeaderFrame::OnAchievementUpdated(uint32_t achievementId) {
    (void)achievementId;
    Refresh();
}
void CHeaderFrame::OnTrackedCategoryChanged(int32_t newId, int32_t oldId) {
    (void)newId, (void)oldId;
    Refresh();
}

void CHeaderFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

void CHeaderFrame::Layout(const FrameLayoutRec& rec) const {
    const FrameId self = ThisFrame();
    const RectF& r = rec.content;
    // The name row is the upper 64 units and the progress row the lower 80. In a header 124 high
    // they are 60 to 124 and 0 to 80, so they overlap by 20. The max and min keep both inside a
    // shorter frame.
    RectF top = {r.x0, std::max(r.y0, r.y1 - 64.0f), r.x1, r.y1};
    const FrameId icon = FrameGetChild(self, ACH_HEADER_CHILD_ICON);
    if (icon && FrameIsShown(icon)) {
        Skills::SkPlace(icon, 0x86, &top);
        Skills::SkMove(FRAME_MARGINS_PLACE_LEFT, &top, 8.0f);
    }
    Skills::SkPlace(FrameGetChild(self, ACH_HEADER_CHILD_NAME), 0x86, &top);
    Skills::SkPlace(FrameGetChild(self, ACH_HEADER_CHILD_POINTS), 0xA, &top);
    // Keeps the count at least 118 units away from the right edge.
    Skills::SkMove(FRAME_MARGINS_PLACE_RIGHT, &top, 118.0f);
    Skills::SkPlace(FrameGetChild(self, ACH_HEADER_CHILD_COUNT), 0xA, &top);
    RectF bottom = {r.x0, r.y0, r.x1, std::min(r.y1, r.y0 + 80.0f)};
    const FrameId status = FrameGetChild(self, ACH_HEADER_CHILD_STATUS_ICON);
    if (status && FrameIsShown(status))
        Skills::SkPlace(status, 0x8A, &bottom);
    const FrameId bar = FrameGetChild(self, ACH_HEADER_CHILD_BAR);
    if (bar && FrameIsShown(bar)) {
        // The bar gets a fixed height of 50 and is placed after the status image, in what remains
        // of the lower row.
        FrameMarginsParams params = {FrameMarginsParams::INPUT_HEIGHT, 0, 50.0f, 0, 0, 0, 0};
        FramePlaceInMargins(bar, 0x22, &bottom, &params);
    }
}

int32_t CHeaderFrame::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    // Either rotation child being visible selects the tall form, so the result is right only after
    // Refresh has set their visibility.
    const bool tall = FrameIsShown(FrameGetChild(self, ACH_HEADER_CHILD_STATUS_ICON)) ||
                      FrameIsShown(FrameGetChild(self, ACH_HEADER_CHILD_BAR));
    *query->nativeSize = {query->availableWidth, tall ? 124.0f : 64.0f};
    return 0;
}

}  // namespace Ui::Achievements

// Global entry points, so that the page can create the list and the rows by procedure. The header
// needs none because CListFrame creates it here.
int32_t AchListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Achievements::CListFrame::Proc(hdr, p1, p2);
}
int32_t AchCategoryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Achievements::CCategoryFrame::Proc(hdr, p1, p2);
}
