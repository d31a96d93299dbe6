/*
 * Builds the rows of an achievement list and the small frames inside them: points, name line and
 * progress bar with badge. Progress is not cached as a whole; AchGetProgress asks the controlled
 * player's manager again on each refresh, and the result is pushed down into child frames found by
 * their child codes. An ordinary entry subscribes to the manager in Create, refreshes when its own
 * achievement is reported, and must unsubscribe in Teardown. Each frame answers a layout message
 * by placing children and a native size query by measuring them, so margins and gaps in the two
 * have to be changed together.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Achievements {
namespace {

constexpr uint32_t TEXT_POINTS = 49780;
constexpr uint32_t TEXT_KIND_1_TIP = 171616;
constexpr uint32_t TEXT_KIND_2_TIP = 171617;
constexpr uint32_t TEXT_COMPLETE = 18943;
constexpr uint32_t TEXT_UPDATED = 48821;
constexpr uint32_t TEXT_PREREQ = 172122;
constexpr uint32_t TEXT_TITLE_REWARD = 60826;
constexpr uint32_t TEXT_ROTATION_TIP = 49703;
constexpr uint32_t TEXT_TIER_TIP = 47102;
constexpr uint32_t ART_CHECK_DONE = 355054;
constexpr uint32_t ART_CHECK_OPEN = 355055;
constexpr uint32_t ART_BADGES = 355057;
// Same value as ACH_BADGE_BLUE in the header, so the bar matches the badge of a completed
// achievement.
constexpr uint32_t BAR_SECOND_COLOR = 0xFF008CE6;
// With cells of 32 by 32 the atlas has 8 columns and 2 rows, 16 cells in all, which leaves room
// for the highest cell used here, 11.
constexpr Vec2 BADGE_ATLAS = {256.0f, 64.0f};
constexpr Vec2 BADGE_CELL = {32.0f, 32.0f};

// Id 0 stands for "no text" and gives an empty string, which callers test to hide a line or skip a
// tooltip. The result is an owned string, so a pointer from c_str() on a temporary lasts only
// until the end of that statement.
std::u16string ContentText(uint32_t id) {
    return id ? std::u16string(ContentTextToString(id)) : std::u16string();
}

// A null rotation ends the loop before its first pass and gives false. Membership is decided by
// the address of the definition's header, not by comparing ids.
bool InRotation(const Content::CAchievementRotationSet* rotation, const Content::CAchievementDef* achievement) {
    for (uint32_t i = 0; rotation && i < rotation->GetAchievementCount(); ++i)
        if (rotation->GetAchievement(i) == &achievement->m_header)
            return true;
    return false;
}

// A tier index past the end gives 0 instead of reading out of range. A negative count is raised to
// 0 before the cast, because -1 turned into uint32_t would become 4294967295.
uint32_t TierCount(const Content::CAchievementDef* achievement, uint32_t tier) {
    const Content::CAchievementTier* record =
        tier < achievement->GetTierCount() ? achievement->GetTier(tier) : nullptr;
    return record ? static_cast<uint32_t>(std::max(record->GetCount(), 0)) : 0;
}

// Follows the same rules as TierCount, for the points of one tier: a missing tier or a negative
// value counts as 0.
uint32_t TierPoints(const Content::CAchievementDef* achievement, uint32_t tier) {
    const Content::CAchievementTier* record =
        tier < achievement->GetTierCount() ? achievement->GetTier(tier) : nullptr;
    return record ? static_cast<uint32_t>(std::max(record->GetPoints(), 0)) : 0;
}

// Shared by the ordinary and the prerequisite entry. The updated mark is held back once the
// achievement is complete, even if the manager still reports it as updated.
void SetNameLine(FrameId line, const Content::CAchievementDef* achievement, const AchProgress& progress) {
    CNameLineFrame* name = CNameLineFrame::FromFrameId(line);
    if (!name)
        return;
    name->SetName(ContentText(achievement->m_TextName).c_str());
    name->SetUpdatedShown(progress.updated && !progress.Complete());
    name->SetTooltip(ContentText(achievement->m_TextDescription).c_str());
}

}  // namespace

// Null when there is no controlled player, so callers test the result before using it.
CharClient::CAchievementMgr* AchManager() {
    CharClient::CPlayer* player = Skills::SkControlledPlayer();
    return player ? player->GetAchievementMgr() : nullptr;
}

// The rotations are read from the manager, so without a controlled player no achievement counts as
// being in rotation.
bool AchIsRotationAchievement(const Content::CAchievementDef* achievement) {
    const CharClient::CAchievementMgr* mgr = AchManager();
    return mgr && achievement &&
           (InRotation(mgr->GetDailyRotation(), achievement) || InRotation(mgr->GetMonthlyRotation(), achievement));
}

// The record starts zeroed and stays so without a manager or an achievement. In that state tiers
// and done are both 0 and Complete() is true, so callers that care must look at tiers first, as
// CEntryFrame::Refresh does.
AchProgress AchGetProgress(const Content::CAchievementDef* achievement) {
    AchProgress progress = {};
    const CharClient::CAchievementMgr* mgr = AchManager();
    if (mgr && achievement)
        mgr->GetAchievementProgress(achievement, &progress.tiers, &progress.done, &progress.points, &progress.updated,
                                    &progress.current);
    return progress;
}

// Rotation wins over a title, and a title over the tier. The tier is capped at 9 because cells 10
// and 11 are taken by the other two cases: a shown tier of 12 gives cell 9, not a cell beyond the
// special ones.
uint32_t AchBadgeCell(const Content::CAchievementDef* achievement, const AchProgress& progress) {
    if (AchIsRotationAchievement(achievement))
        return ACH_BADGE_CELL_ROTATION;
    if (achievement && achievement->GetTitle())
        return ACH_BADGE_CELL_TITLE;
    return std::min(progress.ShownTier(), 9u);
}

//============================================================================
// Points frame
//============================================================================

void CPointsFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // The children have to exist before SetPoints and SetKind run, since both look them up by
    // code. Text style 5 is the one SetSize picks for size 0, the default of m_size.
    const FrameId self = ThisFrame();
    Skills::SkCreateText(self, ACH_POINTS_CHILD_TEXT, nullptr, 5);
    if (const FrameId icon = FrameCreate(self, 0x30, ACH_POINTS_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc,
                                         nullptr))
        FrameSetZOrder(icon, 1);
    FrameMouseEnable(self, 16);
    SetPoints(0);
    SetKind(0);
}

void CPointsFrame::SetPoints(uint32_t count) {
    CtlTextSetText(FrameGetChild(ThisFrame(), ACH_POINTS_CHILD_TEXT),
                   TextEncodeIdArgs(TEXT_POINTS, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, count)}));
}

// Only 0 and 1 are accepted, as the size is an index into the two rows of FILES in UpdateIcon. Any
// other value is logged and the current size is kept. The new icon and text style change the
// measured size, hence the layout invalidation.
void CPointsFrame::SetSize(uint32_t size) {
    if (size > 1) {
        LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'm_size' (%u)", size);
        return;
    }
    m_size = size;
    UpdateIcon();
    CtlTextSetStyle(FrameGetChild(ThisFrame(), ACH_POINTS_CHILD_TEXT), size == 0 ? 5 : 9);
    FrameInvalidateLayout(ThisFrame());
}

// Kinds 1 and 2 have their own text colours; any other kind is white.
uint32_t CPointsFrame::GetColor() const {
    return m_kind == 1 ? 0xFF038BE5 : m_kind == 2 ? 0xFF5C7F8E : 0xFFFFFFFF;
}

// The kind is stored without a range check. A value above 2 leaves the icon as it was and turns
// the text white.
void CPointsFrame::SetKind(uint32_t kind) {
    m_kind = kind;
    UpdateIcon();
    const uint32_t color = GetColor();
    FrameSendMsg(FrameGetChild(ThisFrame(), ACH_POINTS_CHILD_TEXT), CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
}

// This is the size given to the image. Layout and NativeSize work with a side of 50 instead of 64
// for size 1, so the drawn frame is smaller than the image size.
Vec2 CPointsFrame::IconSize() const {
    return m_size == 1 ? Vec2{64.0f, 64.0f} : Vec2{32.0f, 32.0f};
}

void CPointsFrame::UpdateIcon() const {
    // Guards the table lookup below, which has 2 sizes and 3 kinds.
    if (m_size > 1 || m_kind > 2)
        return;
    // Rows are sizes and columns are kinds. Kinds 0 and 1 share a file within each size; size 1
    // with kind 2, for example, gives 355050.
    static constexpr uint32_t FILES[2][3] = {{355051, 355051, 355052}, {355049, 355049, 355050}};
    Skills::SkSetImageFile(FrameGetChild(ThisFrame(), ACH_POINTS_CHILD_ICON), FILES[m_size][m_kind], IconSize());
}

void CPointsFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
            // The old tooltip goes first in both cases: on leaving that closes it, and on entering
            // it frees the child code for the new one. Kind 0 has no tooltip.
            Skills::SkDestroyChild(self, ACH_POINTS_CHILD_TOOLTIP);
            if (msg->inside && (m_kind == 1 || m_kind == 2))
                CtlDialogCreateDefault(self, ACH_POINTS_CHILD_TOOLTIP, 0x30, CtlTextProc,
                                       TextEncodeId(m_kind == 1 ? TEXT_KIND_1_TIP : TEXT_KIND_2_TIP));
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            // Text comes first, then a gap of 4, then the icon at the left edge of what remains.
            // NativeSize adds up the same three widths.
            Skills::SkPlace(FrameGetChild(self, ACH_POINTS_CHILD_TEXT), 0x86, &m);
            Skills::SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 4.0f);
            const float side = m_size == 1 ? 50.0f : 32.0f;
            if (const FrameId icon = FrameGetChild(self, ACH_POINTS_CHILD_ICON))
                FrameSetPlacement(icon, {m.x0, m.y0 + Raise()}, FrameMeasureNativeSize(icon, {side, side}));
        }
    }
}

// The answer is written into the query record; the return value is 0 either way. For size 1 the
// icon's vertical offset of 7 is part of the height, so an icon measured at 50 needs 57 even
// beside lower text.
int32_t CPointsFrame::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const float side = m_size == 1 ? 50.0f : 32.0f;
    const Vec2 text = Skills::SkMeasure(FrameGetChild(ThisFrame(), ACH_POINTS_CHILD_TEXT));
    const Vec2 icon = Skills::SkMeasure(FrameGetChild(ThisFrame(), ACH_POINTS_CHILD_ICON), {side, side});
    *query->nativeSize = {text.x + 4.0f + icon.x, std::max(text.y, icon.y + Raise())};
    return 0;
}

//============================================================================
// Entry
//============================================================================

void CEntryFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The manager is remembered rather than looked up again, so that Teardown unregisters from the
    // very one that was registered with, even if the controlled player has changed meanwhile.
    m_mgr = AchManager();
    if (m_mgr)
        m_mgr->RegisterNotify(this);
    FrameCreate(self, 0x30, ACH_ENTRY_CHILD_NAME, &CNameLineFrame::Proc, nullptr);
    // Two points frames with the same size but different kinds: the first shows the points
    // reported by the manager, the second the points of the next tier.
    for (int32_t code : {ACH_ENTRY_CHILD_POINTS, ACH_ENTRY_CHILD_NEXT_POINTS}) {
        FrameCreate(self, 0x30, code, AchPointsProc, nullptr);
        if (CPointsFrame* points = CPointsFrame::FromFrameId(FrameGetChild(self, code))) {
            points->SetSize(0);
            points->SetKind(code == ACH_ENTRY_CHILD_POINTS ? 1 : 2);
        }
    }
    FrameCreate(self, 0x30, ACH_ENTRY_CHILD_PROGRESS, &CProgressBarFrame::Proc, nullptr);
    Skills::SkCreateText(self, ACH_ENTRY_CHILD_COMPLETE, TextEncodeId(TEXT_COMPLETE), 14);
    Skills::SkCreateText(self, ACH_ENTRY_CHILD_REQUIREMENT, nullptr, 0);
    // Does nothing while no achievement is set; SetAchievement then does the first real fill.
    Refresh();
}

// Without this the manager would keep a pointer to a frame that is going away. Clearing m_mgr
// makes a second call harmless.
void CEntryFrame::Teardown() {
    if (m_mgr)
        m_mgr->UnregisterNotify(this);
    m_mgr = nullptr;
}

// Setting the achievement already shown is a no-op. Later progress on it arrives through
// OnAchievementUpdated, not through this method.
void CEntryFrame::SetAchievement(const Content::CAchievementDef* achievement) {
    ASSERTMSG(achievement, "achievementDef");
    if (!achievement || achievement == m_achievement)
        return;
    m_achievement = achievement;
    Refresh();
}

// The manager reports every achievement by id, so each entry filters for its own; before
// SetAchievement there is nothing to match.
void CEntryFrame::OnAchievementUpdated(uint32_t achievementId) {
    if (m_achievement && achievementId == m_achievement->m_DataId)
        Refresh();
}

// Pushes one snapshot of the progress into the children. It is const because the entry's own
// fields stay as they are and only child frames change.
void CEntryFrame::Refresh() const {
    if (!m_achievement)
        return;
    const FrameId self = ThisFrame();
    const AchProgress progress = AchGetProgress(m_achievement);
    // Also reached when there is no manager, because the progress is then all zero. The children
    // keep whatever they showed before.
    if (!progress.tiers) {
        LogPrintf(LOG_ERROR, "Ui: achievement %u has no tiers (tiers)", m_achievement->m_DataId);
        return;
    }
    const bool complete = progress.Complete();
    SetNameLine(FrameGetChild(self, ACH_ENTRY_CHILD_NAME), m_achievement, progress);
    if (CPointsFrame* points = CPointsFrame::FromFrameId(FrameGetChild(self, ACH_ENTRY_CHILD_POINTS)))
        points->SetPoints(progress.points);
    // The next-tier points and the complete text exclude each other. The number of finished tiers
    // doubles as the index of the next one: with 4 tiers and 2 done, index 2 is the third tier.
    // When all are done that index would be past the end, so the points are not set.
    const FrameId next = FrameGetChild(self, ACH_ENTRY_CHILD_NEXT_POINTS);
    FrameShow(next, !complete);
    if (CPointsFrame* points = !complete ? CPointsFrame::FromFrameId(next) : nullptr)
        points->SetPoints(TierPoints(m_achievement, progress.done));
    FrameShow(FrameGetChild(self, ACH_ENTRY_CHILD_COMPLETE), complete);
    // The bar reads the progress again by itself. Its SetAchievement has no shortcut for an
    // unchanged achievement, and this call relies on that to show new progress.
    if (CProgressBarFrame* bar = CProgressBarFrame::FromFrameId(FrameGetChild(self, ACH_ENTRY_CHILD_PROGRESS)))
        bar->SetAchievement(m_achievement);
    const FrameId requirement = FrameGetChild(self, ACH_ENTRY_CHILD_REQUIREMENT);
    // An achievement without a progress format gets no requirement line. Argument 1 is the current
    // progress and argument 2 the target of the shown tier; with 3 of 3 tiers done that is tier
    // index 2, so the last target stays visible.
    const std::u16string format = ContentText(m_achievement->m_TextProgressFormat);
    FrameShow(requirement, !format.empty());
    if (!format.empty())
        CtlTextSetText(requirement,
                       TextEncodeCodedArgs(format.c_str(),
                                           {TextParamNumber(1, progress.current),
                                            TextParamNumber(2, TierCount(m_achievement, progress.ShownTier()))}));
    // Showing and hiding children changes which of them Layout gives room to.
    FrameInvalidateLayout(self);
}

void CEntryFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

void CEntryFrame::Layout(const FrameLayoutRec& rec) const {
    const FrameId self = ThisFrame();
    RectF m = {rec.content.x0 + 10.0f, rec.content.y0 + 7.0f, rec.content.x1 - 5.0f, rec.content.y1 - 7.0f};
    // In a frame narrower than 15 or lower than 14 the margins would cross; this turns the area
    // into an empty one instead of an inverted one.
    m = {m.x0, m.y0, std::max(m.x0, m.x1), std::max(m.y0, m.y1)};
    // The first row is laid out on a copy, so that m still has its full width for the second row.
    RectF c = m;
    const FrameId points = FrameGetChild(self, ACH_ENTRY_CHILD_POINTS);
    Skills::SkPlace(points, 0x18, &c);
    const float h1 = Skills::SkMeasure(points).y;
    Skills::SkMove(FRAME_MARGINS_PLACE_RIGHT, &c, 100.0f);
    const FrameId name = FrameGetChild(self, ACH_ENTRY_CHILD_NAME);
    Skills::SkPlace(name, 0x14, &c);
    // The name is measured at the width left to it, since its height may depend on that width.
    const float h0 = Skills::SkMeasure(name, {c.x1 - c.x0, 0.0f}).y;
    // The second row starts below the taller of points and name.
    Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &m, std::max({h1, h0, 0.0f}));
    for (int32_t code : {ACH_ENTRY_CHILD_NEXT_POINTS, ACH_ENTRY_CHILD_COMPLETE}) {
        const FrameId child = FrameGetChild(self, code);
        // Refresh shows one of these two at a time, so the column of 100 is taken once. A hidden
        // child must not take it as well.
        if (child && FrameIsShown(child)) {
            Skills::SkPlace(child, 0xA, &m);
            Skills::SkMove(FRAME_MARGINS_PLACE_RIGHT, &m, 100.0f);
        }
    }
    // The bar has a fixed width of 300, and its height is measured for that width. The width is
    // then handed over explicitly through INPUT_WIDTH.
    const Vec2 bar = {300.0f, Skills::SkMeasure(FrameGetChild(self, ACH_ENTRY_CHILD_PROGRESS), {300.0f, 0.0f}).y};
    FrameMarginsParams params = {FrameMarginsParams::INPUT_WIDTH, bar.x, 0, 0, 0, 0, 0};
    if (const FrameId progress = FrameGetChild(self, ACH_ENTRY_CHILD_PROGRESS))
        FramePlaceInMargins(progress, 0x8A, &m, &params);
    // Placed last, so the requirement gets the space that the column and the bar have left.
    Skills::SkPlace(FrameGetChild(self, ACH_ENTRY_CHILD_REQUIREMENT), 6, &m);
}

// The height is two rows plus the top and bottom margins of 7 each.
int32_t CEntryFrame::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const float w = query->availableWidth;
    const float r1 = std::max(Skills::SkMeasure(FrameGetChild(self, ACH_ENTRY_CHILD_POINTS), {w - 115.0f, 0.0f}).y,
                              Skills::SkMeasure(FrameGetChild(self, ACH_ENTRY_CHILD_NAME), {w - 215.0f, 0.0f}).y);
    // The second row is never lower than the first: a first row of 32 and a requirement of 20 give
    // 32 + 32 + 14 = 78.
    const float r2 = std::max(r1, Skills::SkMeasure(FrameGetChild(self, ACH_ENTRY_CHILD_REQUIREMENT), {w - 515.0f, 0.0f}).y);
    *query->nativeSize = {w + 15.0f, r1 + r2 + 14.0f};
    return 0;
}

//============================================================================
// Prerequisite entry
//============================================================================

void CEntryPrereqFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), 0x30, ACH_ENTRY_CHILD_NAME, &CNameLineFrame::Proc, nullptr);
    Skills::SkCreateText(ThisFrame(), ACH_PREREQ_CHILD_TEXT, nullptr, 14);
}

// This entry does not subscribe to the manager. Progress is read once, when a different
// achievement is set, and setting the same one again changes nothing.
void CEntryPrereqFrame::SetAchievement(const Content::CAchievementDef* achievement) {
    ASSERTMSG(achievement && achievement->GetPrereq(), "achievementDef->GetPrereq() != NULL");
    if (!achievement || achievement == m_achievement)
        return;
    m_achievement = achievement;
    const AchProgress progress = AchGetProgress(achievement);
    SetNameLine(FrameGetChild(ThisFrame(), ACH_ENTRY_CHILD_NAME), achievement, progress);
    // The name line is already filled at this point. If the prerequisite does not resolve to an
    // achievement, only its text is left unset.
    const auto* prereq = Content::ContentDefCast<Content::CAchievementDef>(achievement->GetPrereq());
    if (!prereq) {
        LogPrintf(LOG_ERROR, "Ui: the prerequisite of achievement %u is missing (prereq)", achievement->m_DataId);
        return;
    }
    // Kept in a local because the text parameter below takes a bare pointer, which must stay valid
    // until the encoding call returns.
    const std::u16string name = ContentText(prereq->m_TextName);
    CtlTextSetText(FrameGetChild(ThisFrame(), ACH_PREREQ_CHILD_TEXT),
                   TextEncodeIdArgs(TEXT_PREREQ, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name.c_str())}));
}

void CEntryPrereqFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    // These margins are the same 10, 5, 7 and 7 as in the ordinary entry, so both kinds of row
    // line up.
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        RectF m = rec->content;
        Skills::SkMove(FRAME_MARGINS_PLACE_BOTTOM, &m, 7.0f);
        Skills::SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 10.0f);
        Skills::SkMove(FRAME_MARGINS_PLACE_RIGHT, &m, 5.0f);
        Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &m, 7.0f);
        Skills::SkPlace(FrameGetChild(ThisFrame(), ACH_ENTRY_CHILD_NAME), 0x14, &m);
        Skills::SkPlace(FrameGetChild(ThisFrame(), ACH_PREREQ_CHILD_TEXT), 5, &m);
    }
}

// The height adds 8 between the lines and 14 for the margins: a name of 20 and a text of 16 give
// 20 + 8 + 16 + 14 = 58.
int32_t CEntryPrereqFrame::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 available = {query->availableWidth - 15.0f, 0.0f};
    const float name = Skills::SkMeasure(FrameGetChild(ThisFrame(), ACH_ENTRY_CHILD_NAME), available).y;
    const float text = Skills::SkMeasure(FrameGetChild(ThisFrame(), ACH_PREREQ_CHILD_TEXT), available).y;
    *query->nativeSize = {query->availableWidth + 15.0f, name + 8.0f + text + 14.0f};
    return 0;
}

//============================================================================
// Name line
//============================================================================

void CNameLineFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    Skills::SkCreateText(ThisFrame(), ACH_NAME_CHILD_TEXT, nullptr, 18);
    // The mark's text never changes; SetUpdatedShown only shows or hides it.
    const FrameId mark = Skills::SkCreateText(ThisFrame(), ACH_NAME_CHILD_UPDATED, TextEncodeId(TEXT_UPDATED), 6);
    FrameSetZOrder(mark, 1);
    FrameMouseEnable(ThisFrame(), 16);
}

// The mark takes up width only while shown, so the line has to be laid out again.
void CNameLineFrame::SetUpdatedShown(bool flag) {
    FrameShow(FrameGetChild(ThisFrame(), ACH_NAME_CHILD_UPDATED), flag);
    FrameInvalidateLayout(ThisFrame());
}

void CNameLineFrame::SetName(const wchar* codedName) {
    ASSERTMSG(codedName, "codedName != NULL");
    if (codedName)
        CtlTextSetText(FrameGetChild(ThisFrame(), ACH_NAME_CHILD_TEXT), codedName);
}

// The text is copied, which lets SetNameLine pass a pointer into a temporary. Null is stored as
// empty, meaning no tooltip. A tooltip already open keeps its old text until the next mouse-over
// message.
void CNameLineFrame::SetTooltip(const wchar* codedTooltip) {
    ASSERTMSG(codedTooltip, "codedTooltip != NULL");
    m_tooltip = codedTooltip ? codedTooltip : u"";
}

void CNameLineFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
            // Code 2 is the tooltip; 0 and 1 belong to the name and the mark.
            Skills::SkDestroyChild(self, 2);
            if (msg->inside && !m_tooltip.empty())
                CtlDialogCreateDefault(self, 2, 0x30, CtlTextProc, m_tooltip.c_str());
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            Skills::SkPlace(FrameGetChild(self, ACH_NAME_CHILD_TEXT), 0x86, &m);
            const FrameId mark = FrameGetChild(self, ACH_NAME_CHILD_UPDATED);
            if (mark && FrameIsShown(mark)) {
                Skills::SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 5.0f);
                Skills::SkPlace(mark, 0x86, &m);
            }
        }
    }
}

// The name is measured first and the mark gets the rest less a gap of 5. With 300 available and a
// name of 180, the mark is offered 115; if it needs 60, the line is 245 wide.
int32_t CNameLineFrame::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 available = {query->availableWidth, query->availableHeight};
    const Vec2 name = Skills::SkMeasure(FrameGetChild(ThisFrame(), ACH_NAME_CHILD_TEXT), available);
    Vec2 size = name;
    const FrameId mark = FrameGetChild(ThisFrame(), ACH_NAME_CHILD_UPDATED);
    if (mark && FrameIsShown(mark)) {
        const Vec2 m = Skills::SkMeasure(mark, {available.x - name.x - 5.0f, available.y});
        size = {name.x + 5.0f + m.x, std::max(name.y, m.y)};
    }
    *query->nativeSize = size;
    return 0;
}

//============================================================================
// Progress bar
//============================================================================

void CProgressBarFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameCreate(self, 0x30, ACH_PROGRESS_CHILD_BADGE, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    // The badge has the highest order of the three children, followed by the bar.
    FrameSetZOrder(FrameGetChild(self, ACH_PROGRESS_CHILD_BADGE), 2);
    FrameCreate(self, 0x30, ACH_PROGRESS_CHILD_CHECK, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    FrameCreate(self, 0x30, ACH_PROGRESS_CHILD_BAR, CtlProgressProc, nullptr);
    FrameSetZOrder(FrameGetChild(self, ACH_PROGRESS_CHILD_BAR), 1);
    FrameMouseEnable(self, 16);
}

// Called again with the same achievement on each refresh of the entry, so it must not return early
// for an unchanged pointer.
void CProgressBarFrame::SetAchievement(const Content::CAchievementDef* achievement) {
    if (!achievement)
        return;
    const FrameId self = ThisFrame();
    m_achievement = achievement;
    const AchProgress progress = AchGetProgress(achievement);
    const uint32_t t = progress.ShownTier();
    m_badgeCell = AchBadgeCell(achievement, progress);
    const FrameId bar = FrameGetChild(self, ACH_PROGRESS_CHILD_BAR);
    // The bar runs over the shown tier only: 37 toward a target of 50 is set as 37 of 50, whatever
    // earlier tiers asked for. A complete achievement is measured against its last tier.
    CtlProgressSetValue(bar, progress.current, TierCount(achievement, t));
    CtlProgressColors colors;
    // Init fills the whole set first; only the bar colour is then replaced.
    colors.Init();
    colors.bar = BAR_SECOND_COLOR;
    CtlProgressSetColors(bar, colors);
    // The content has no check flag: the check icon stays hidden.
    FrameShow(FrameGetChild(self, ACH_PROGRESS_CHILD_CHECK), false);
    Skills::SkSetImageFile(FrameGetChild(self, ACH_PROGRESS_CHILD_CHECK), progress.Complete() ? ART_CHECK_DONE : ART_CHECK_OPEN,
                 {32.0f, 32.0f});
    m_badgeColor = progress.Complete() ? ACH_BADGE_BLUE : ACH_BADGE_BLACK;
    if (auto* badge = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(self, ACH_PROGRESS_CHILD_BADGE))) {
        wchar path[FILE_ID_PATH_CHARS] = {};
        // If no path can be made for the file id, the badge keeps its previous image, while colour
        // and cell are still updated.
        if (FileMakeIdPath(ART_BADGES, path))
            badge->SetImage(path, BADGE_ATLAS);
        badge->SetShader(3);
        badge->SetColor(m_badgeColor);
        RectF uv = {};
        UiAtlasCellUvRect(&uv, m_badgeCell, BADGE_ATLAS, BADGE_CELL);
        badge->SetTextureRect(uv);
    }
}

// The first match wins: a title reward, then membership in a rotation, then the tier numbers.
std::u16string CProgressBarFrame::TooltipText() const {
    if (!m_achievement)
        return {};
    if (const auto* title = Content::ContentDefCast<Content::CTitleDef>(m_achievement->GetTitle())) {
        const std::u16string name = ContentText(title->m_TextTitle);
        return TextEncodeIdArgs(TEXT_TITLE_REWARD, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name.c_str())});
    }
    if (AchIsRotationAchievement(m_achievement))
        return TextEncodeId(TEXT_ROTATION_TIP);
    const AchProgress progress = AchGetProgress(m_achievement);
    // Tiers are counted from 1 for display, and the minimum stops the number at the last one: 2 of
    // 5 done reads as 3 and 5, and 5 of 5 done as 5 and 5 rather than 6 and 5.
    return TextEncodeIdArgs(TEXT_TIER_TIP, {TextParamNumber(1, std::min(progress.done + 1, progress.tiers)),
                                            TextParamNumber(2, progress.tiers)});
}

void CProgressBarFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
            Skills::SkDestroyChild(self, ACH_PROGRESS_CHILD_TOOLTIP);
            if (msg->inside && m_achievement) {
                // Built at the moment of hovering, so the tooltip reflects the progress of that
                // moment. The local keeps the text alive during the create call.
                const std::u16string text = TooltipText();
                CtlDialogCreateDefault(self, ACH_PROGRESS_CHILD_TOOLTIP, 0x30, CtlTextProc, text.c_str());
            }
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            const Vec2 icon = {32.0f, 32.0f};
            // Works inward from the right: check, badge, bar. The step of 32 for the check is
            // taken although SetAchievement hides that icon, so the badge does not sit at the very
            // edge.
            Skills::SkPlace(FrameGetChild(self, ACH_PROGRESS_CHILD_CHECK), 0xA, &m, &icon);
            Skills::SkMove(FRAME_MARGINS_PLACE_RIGHT, &m, 32.0f);
            Skills::SkPlace(FrameGetChild(self, ACH_PROGRESS_CHILD_BADGE), 0xA, &m, &icon);
            Skills::SkMove(FRAME_MARGINS_PLACE_RIGHT, &m, 16.0f);
            Skills::SkPlace(FrameGetChild(self, ACH_PROGRESS_CHILD_BAR), 0x22, &m);
        }
    }
}

int32_t CProgressBarFrame::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The badge sets a minimum height of 32: a bar of 20 still gives 32, a bar of 40 gives 40.
    const float bar = Skills::SkMeasure(FrameGetChild(ThisFrame(), ACH_PROGRESS_CHILD_BAR),
                                        {query->availableWidth - 32.0f, query->availableHeight - 16.0f}).y;
    *query->nativeSize = {query->availableWidth,
                          std::max(FrameGetChild(ThisFrame(), ACH_PROGRESS_CHILD_BADGE) ? 32.0f : 0.0f, bar)};
    return 0;
}

}  // namespace Ui::Achievements

// These global procedures let other code create the frames without naming their classes;
// CEntryFrame::Create uses this one for its two points frames. The name line and the bar have none
// and are created through their class Proc.
int32_t AchPointsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Achievements::CPointsFrame::Proc(hdr, p1, p2);
}
int32_t AchEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Achievements::CEntryFrame::Proc(hdr, p1, p2);
}
int32_t AchEntryPrereqProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Achievements::CEntryPrereqFrame::Proc(hdr, p1, p2);
}
