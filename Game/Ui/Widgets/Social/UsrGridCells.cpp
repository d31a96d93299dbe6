/*
 * Implements the cells of a user grid, the comparisons that order its rows and the table that ties
 * columns to comparisons. Constructors register a cell with the portal and destructors take it off
 * again. SetUser binds a user; change handlers then ignore other users, refresh the cached value
 * and the child frame, and ask the row to sort again. Comparisons read the cached value or, for
 * text columns, the decoded text of child 0, so text cells request sorting once decoding is done.
 * The rank cell listens to groups instead, and its menu sends a request whose result shows when
 * the portal announces it.
 */
#include "Game/Ui/Widgets/Social/UsrGridCells.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Portal/PortalUtil.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Contacts/CntText.h"
#include "Game/Ui/Widgets/Guild/GuildRanks.h"
#include "Game/Ui/Widgets/Social/UsrStatus.h"

#include <algorithm>

using PortalClient::IUser;

namespace Ui::User {

namespace {

constexpr uint32_t TEXT_NUMBER = 49780;
constexpr uint32_t TEXT_NONE = 49789;
constexpr uint32_t TEXT_RANK_ENTRY = 49804;
constexpr uint32_t ART_LFG = 465051;
constexpr int32_t CELL_TEXT_STYLE = 3;
constexpr uint32_t TEXT_STYLES_PLAIN = 0xB0;
constexpr uint32_t TEXT_STYLES_SIZED = 0xA8;
// Given to FrameMouseEnable by the cells that answer FRAME_MSG_MOUSE_OVER with a tooltip; the rank
// cell, which handles mouse presses, uses the other value.
constexpr uint32_t HOVER_MOUSE_BITS = 16;
constexpr uint32_t RANK_MOUSE_BITS = 4;
constexpr float NAME_MIN_HEIGHT = 25.0f;
constexpr float TEXT_CELL_WIDTH = 200.0f;
constexpr float ICON = 32.0f;
// Leaves 54 - 32 = 22 for the rating beside the icon.
constexpr float CRAFT_WIDTH = 54.0f;
constexpr float LFG_SIZE = 16.0f;
// Child codes must not clash within a cell. The crafting cell's text is child 0, so its tooltip
// takes 1, and the rank menu likewise sits beside icon 0. The profession cell creates no lasting
// child, so its tooltip can use 0.
constexpr int32_t CRAFT_TOOLTIP_CHILD = 1;
constexpr int32_t PROFESSION_TOOLTIP_CHILD = 0;
constexpr int32_t RANK_MENU_CHILD = 1;
constexpr int32_t RANK_ICON_CHILD = 0;
constexpr uint32_t RANK_ICON_STYLES = 0xA8;
// The role permission to change ranks.
constexpr uint32_t ROLE_FLAG_CHANGE_RANKS = 1;

// Can be null, so each user of it checks first.
PortalClient::IContext* Portal() {
    return PortalModelContext();
}

// Without a portal the cell is simply not registered and shows what its setter gave it.
void Join(PortalClient::IContextNotify* notify) {
    if (PortalClient::IContext* portal = Portal())
        portal->AddNotify(notify);
}

void Leave(PortalClient::IContextNotify* notify) {
    if (PortalClient::IContext* portal = Portal())
        portal->RemoveNotify(notify);
}

// The text gets child code 0, which the sizing, layout and sorting code looks up. Setting the
// notify target is what brings OnTextDecoded to the cell.
FrameId CreateText(FrameId cell, uint32_t styles, ICtlTextNotify* notify) {
    const FrameId text = FrameCreate(cell, styles, 0, CtlTextProc, nullptr);
    if (text) {
        FrameSetNotify(text, notify);
        CtlTextSetStyle(text, CELL_TEXT_STYLE);
    }
    return text;
}

// Gives encoded text for a text control, not plain digits. Numeric columns therefore sort by their
// cached numbers and not by this string.
const wchar* Number(uint32_t value) {
    return TextEncodeIdArgs(TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)});
}

}  // namespace

// The pointer arrives untyped, so it must really be an ICtlGridCellNotify; the cast cannot check
// it. Null means there is no row to tell.
void UserCellTellRow(void* notify) {
    if (notify)
        static_cast<ICtlGridCellNotify*>(notify)->Resort();
}

void UserCellFixedSize(FrameParam p1, Vec2 size) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = size;
}

void UserCellDrawLfgMark(FrameId cell, FrameParam p1) {
    if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
        WidgetDrawFilePicture(cell, ART_LFG, UI_SHADER_TEXTURED, {LFG_SIZE, LFG_SIZE}, rec->content);
}

// The width offered is fixed at 200 while the height comes from the query, so the text is measured
// against the same width whatever the column's current size.
void UserCellMeasureText(FrameId cell, FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = FrameMeasureNativeSize(FrameGetChild(cell, 0), {TEXT_CELL_WIDTH, query->availableHeight});
}

// Emptied first so that nothing from an earlier use of the array remains in the result.
void UserCellText(FrameId cell, TFArray<wchar>* text) {
    text->SetCount(0);
    CtlTextGetDecodedText(FrameGetChild(cell, 0), text);
}

// True when the first cell's text compares greater. A missing first frame is greater than a
// present second one. With emptyLast, an empty text is greater than a filled one, and two empty
// texts are equal because the result is false both ways round.
bool UserCellCompareTexts(FrameId first, FrameId second, bool emptyLast) {
    if (!first || !second)
        return !first && second;
    TFArray<wchar> a, b;
    UserCellText(first, &a);
    UserCellText(second, &b);
    // A text that holds just a terminator counts as empty too, so the character count alone would
    // not be enough.
    auto empty = [](const TFArray<wchar>& t) { return !t.Count() || !t[0]; };
    if (emptyLast && (empty(a) || empty(b)))
        return empty(a) && !empty(b);
    // The comparison takes bare pointers without lengths, so both arrays need a terminator. A
    // second zero after an existing one has no effect.
    a.Add(0);
    b.Add(0);
    return CtlStrCmpNatural(a.Ptr(), b.Ptr()) > 0;
}

// Online and looking for a group share weight 0, so switching between them does not reorder rows
// by status. Offline follows with 10, away with 20 and any other value with 30.
uint32_t UserStatusSortWeight(uint32_t status) {
    switch (status) {
        case PORTAL_STATUS_OFFLINE:
            return 10;
        case PORTAL_STATUS_AWAY:
            return 20;
        case PORTAL_STATUS_ONLINE:
        case PORTAL_STATUS_LOOKING_FOR_GROUP:
            return 0;
        default:
            return 30;
    }
}

//============================================================================
// Status
//============================================================================

CStatusGridCell::CStatusGridCell() {
    Join(this);
}

CStatusGridCell::~CStatusGridCell() {
    Leave(this);
}

void CStatusGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    // Becomes child 0, where OnUserStatusChange looks for the CStatus object.
    FrameCreate(ThisFrame(), TEXT_STYLES_SIZED, 0, &CStatus::Proc, nullptr);
}

int32_t CStatusGridCell::NativeSize(FrameParam p1) {
    WidgetNativeSizeOfFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

void CStatusGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
}

// The user must be bound before the handler runs, because the handler drops any user that is not
// the bound one. Null unbinds the cell and the handler returns at once.
void CStatusGridCell::SetUser(IUser* user) {
    m_user.Set(user);
    OnUserStatusChange(user);
}

void CStatusGridCell::OnUserStatusChange(IUser* user) {
    if (!user || user != m_user.Get())
        return;
    // Cached before the child is looked up, so sorting sees the new status even if no CStatus
    // object is found.
    m_status = user->GetStatus();
    if (CStatus* status = CStatus::FromFrameId(FrameGetChild(ThisFrame(), 0)))
        status->SetStatus(m_status);
    UserCellTellRow(GetNotify());
}

//============================================================================
// Name
//============================================================================

void CNameGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    CreateText(ThisFrame(), TEXT_STYLES_PLAIN, this);
}

// The height has a floor of 25: text 18 high gives 25, text 30 high stays 30. The width is the
// text's own.
int32_t CNameGridCell::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 text = FrameGetNativeSize(FrameGetChild(ThisFrame(), 0));
    *query->nativeSize = {text.x, std::max(text.y, NAME_MIN_HEIGHT)};
    return 0;
}

void CNameGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        // A copy, since the record is const and the placement call takes the margins by non-const
        // pointer.
        RectF m = rec->content;
        FramePlaceInMargins(FrameGetChild(ThisFrame(), 0), FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT, &m,
                            nullptr);
    }
}

void CNameGridCell::GetSortValue(TFArray<wchar>* text) const {
    UserCellText(ThisFrame(), text);
}

// No sorting request here: the name comparison reads decoded text, which OnTextDecoded reports
// when it is ready.
void CNameGridCell::SetUser(IUser* user) {
    m_user.Set(user);
    CtlTextSetText(FrameGetChild(ThisFrame(), 0), ContactsGetNameText(user));
}

// Sorting before this point could compare the previous text, so the row is told now.
void CNameGridCell::OnTextDecoded(int32_t childCode, uint32_t userValue) {
    (void)childCode, (void)userValue;
    UserCellTellRow(GetNotify());
}

//============================================================================
// Looking for a group
//============================================================================

CLfgGridCell::CLfgGridCell() {
    Join(this);
}

CLfgGridCell::~CLfgGridCell() {
    Leave(this);
}

int32_t CLfgGridCell::NativeSize(FrameParam p1) {
    UserCellFixedSize(p1, {LFG_SIZE, LFG_SIZE});
    return 0;
}

// The status is looked up at drawing time. A change therefore needs just an invalidation, which
// Show does.
void CLfgGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT && GetSortValue())
        UserCellDrawLfgMark(ThisFrame(), p1);
}

// Gives 1 or 0, and 0 without a user, so the same value serves for sorting and for deciding
// whether to draw the mark.
uint32_t CLfgGridCell::GetSortValue() const {
    const IUser* user = m_user.Get();
    return user && user->GetStatus() == PORTAL_STATUS_LOOKING_FOR_GROUP ? 1 : 0;
}

// A cell without a user is hidden and skips the redraw and the sorting request.
void CLfgGridCell::Show() {
    FrameShow(ThisFrame(), m_user.Get() != nullptr);
    if (!m_user.Get())
        return;
    FrameInvalidateContent(ThisFrame());
    UserCellTellRow(GetNotify());
}

void CLfgGridCell::SetUser(IUser* user) {
    m_user.Set(user);
    Show();
}

// Notifications go to every registered cell, so this check keeps one user's change from redrawing
// the whole column.
void CLfgGridCell::Changed(IUser* user) {
    if (user && user == m_user.Get())
        Show();
}

//============================================================================
// Location and shard
//============================================================================

CLocationGridCell::CLocationGridCell() {
    Join(this);
}

CLocationGridCell::~CLocationGridCell() {
    Leave(this);
}

void CLocationGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    // The cell is also a portal observer, so the cast selects the base that receives text
    // notifications; the address of another base could differ.
    ContactsCreateTextCell(ThisFrame(), static_cast<ICtlTextNotify*>(this));
}

int32_t CLocationGridCell::NativeSize(FrameParam p1) {
    UserCellMeasureText(ThisFrame(), p1);
    return 0;
}

void CLocationGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
}

void CLocationGridCell::GetSortValue(TFArray<wchar>* text) const {
    UserCellText(ThisFrame(), text);
}

// Binding first lets the change handler accept this user, so initial fill and later updates share
// one path.
void CLocationGridCell::SetUser(IUser* user) {
    m_user.Set(user);
    OnUserLocationChange(user);
}

// Sorting is left to OnTextDecoded, because the column is compared by the decoded text.
void CLocationGridCell::OnUserLocationChange(IUser* user) {
    if (user && user == m_user.Get())
        CtlTextSetText(FrameGetChild(ThisFrame(), 0), ContactsGetLocationText(user));
}

void CLocationGridCell::OnTextDecoded(int32_t childCode, uint32_t userValue) {
    (void)childCode, (void)userValue;
    UserCellTellRow(GetNotify());
}

CShardGridCell::CShardGridCell() {
    Join(this);
}

CShardGridCell::~CShardGridCell() {
    Leave(this);
}

void CShardGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    ContactsCreateTextCell(ThisFrame(), static_cast<ICtlTextNotify*>(this));
}

int32_t CShardGridCell::NativeSize(FrameParam p1) {
    UserCellMeasureText(ThisFrame(), p1);
    return 0;
}

void CShardGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
}

void CShardGridCell::GetSortValue(TFArray<wchar>* text) const {
    UserCellText(ThisFrame(), text);
}

void CShardGridCell::SetUser(IUser* user) {
    m_user.Set(user);
    OnUserShardChange(user);
}

// The user's shard id is looked up as a world definition. The placeholder text appears when there
// is no content context, when no definition is found, or when the definition has no name.
void CShardGridCell::OnUserShardChange(IUser* user) {
    if (!user || user != m_user.Get())
        return;
    Content::IContext* content = ContentContext();
    const auto* world = content ? Content::ContentDefCast<Content::CWorldDef>(
                                      content->FindByDataId(Content::CWorldDef::TYPE, user->GetShard()))
                                : nullptr;
    // Starts at 0 so that a missing definition, which skips the call below, falls through to the
    // placeholder.
    uint32_t textId = 0;
    if (world)
        world->GetTextName(&textId);
    CtlTextSetText(FrameGetChild(ThisFrame(), 0), TextEncodeId(textId ? textId : TEXT_NONE));
}

void CShardGridCell::OnTextDecoded(int32_t childCode, uint32_t userValue) {
    (void)childCode, (void)userValue;
    UserCellTellRow(GetNotify());
}

//============================================================================
// Achievement points and level
//============================================================================

CAchPointsGridCell::CAchPointsGridCell() {
    Join(this);
}

CAchPointsGridCell::~CAchPointsGridCell() {
    Leave(this);
}

void CAchPointsGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    CreateText(ThisFrame(), TEXT_STYLES_SIZED, this);
}

int32_t CAchPointsGridCell::NativeSize(FrameParam p1) {
    WidgetNativeSizeOfFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

// Expects a user: Refresh asserts on null and, if execution goes on, leaves text and cached points
// as they were.
void CAchPointsGridCell::SetUser(IUser* user) {
    m_user = user;
    Refresh();
}

void CAchPointsGridCell::Refresh() {
    ASSERTMSG(m_user, "m_user");
    if (!m_user)
        return;
    m_points = m_user->GetAchievementPoints();
    CtlTextSetText(FrameGetChild(ThisFrame(), 0), Number(m_points));
    // Can be requested at once, unlike in the text columns, because the comparison uses m_points
    // and does not wait for decoding.
    UserCellTellRow(GetNotify());
}

void CAchPointsGridCell::OnUserAchievementChange(IUser* user) {
    if (user && user == m_user)
        Refresh();
}

// The user is held as a plain pointer, so it must be dropped here or a later Refresh would read a
// removed user. The cached points stay available for sorting.
void CAchPointsGridCell::OnUserRemove(IUser* user) {
    if (user == m_user)
        m_user = nullptr;
}

CLevelGridCell::CLevelGridCell() {
    Join(this);
}

CLevelGridCell::~CLevelGridCell() {
    Leave(this);
}

void CLevelGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    CreateText(ThisFrame(), TEXT_STYLES_SIZED, this);
}

int32_t CLevelGridCell::NativeSize(FrameParam p1) {
    WidgetNativeSizeOfFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

void CLevelGridCell::SetUser(IUser* user) {
    m_user = user;
    Refresh();
}

void CLevelGridCell::Refresh() {
    ASSERTMSG(m_user, "m_user");
    if (!m_user)
        return;
    m_level = m_user->GetLevel();
    // Level 0 shows the placeholder instead of a number, yet still sorts as 0, below level 1.
    CtlTextSetText(FrameGetChild(ThisFrame(), 0), m_level ? Number(m_level) : TextEncodeId(TEXT_NONE));
    UserCellTellRow(GetNotify());
}

void CLevelGridCell::OnUserLevelChange(IUser* user) {
    if (user && user == m_user)
        Refresh();
}

// As in the points cell, the plain pointer has to go before the user does; m_level keeps its last
// value.
void CLevelGridCell::OnUserRemove(IUser* user) {
    if (user == m_user)
        m_user = nullptr;
}

//============================================================================
// Crafting discipline
//============================================================================

CCraftGridCell::CCraftGridCell() {
    Join(this);
}

CCraftGridCell::~CCraftGridCell() {
    Leave(this);
}

void CCraftGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    CreateText(ThisFrame(), TEXT_STYLES_PLAIN, this);
    FrameMouseEnable(ThisFrame(), HOVER_MOUSE_BITS);
}

// The width is constant so that ratings and icons line up across rows. The height is at least the
// icon's 32.
int32_t CCraftGridCell::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {CRAFT_WIDTH, std::max(FrameGetNativeSize(FrameGetChild(ThisFrame(), 0)).y, ICON)};
    return 0;
}

// Icon and tooltip need a discipline, while layout runs the same without one.
void CCraftGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const bool discipline = m_discipline != PortalClient::PORTAL_CRAFTING_NONE;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>(); rec && discipline) {
                // The icon is anchored at the x1, y1 corner. For content from 0, 0 to 54, 32 it
                // covers 22, 0 to 54, 32.
                const RectF& c = rec->content;
                WidgetDrawPicture(ThisFrame(), UiCraftingDisciplineIcon(m_discipline), UI_SHADER_TEXTURED,
                                  {ICON, ICON}, {c.x1 - ICON, c.y1 - ICON, c.x1, c.y1});
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                // Takes the icon's 32 off the right side before the text is placed, so the rating
                // cannot run under the icon. This happens without a discipline too, which keeps
                // the column aligned.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, ICON);
                FramePlaceInMargins(FrameGetChild(ThisFrame(), 0),
                                    FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_RIGHT, &m, nullptr);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            // A zero value creates no tooltip, nor does a discipline without a name.
            if (p1.U32() && discipline)
                if (const wchar* name = ConstCharCraftingDisciplineGetText(m_discipline))
                    CtlDialogCreateDefault(ThisFrame(), CRAFT_TOOLTIP_CHILD, 0, CtlTextProc, name);
            break;
        default:
            break;
    }
}

// The index selects which of the user's tracked disciplines this cell shows, so two columns can
// use this class with different indexes.
void CCraftGridCell::SetUser(IUser* user, uint32_t disciplineIndex) {
    ASSERTMSG(disciplineIndex < PortalClient::PORTAL_TRACKED_CRAFTING_DISCIPLINES,
              "m_disciplineIndex < PORTAL_TRACKED_CRAFTING_DISCIPLINES");
    m_user = user;
    m_disciplineIndex = disciplineIndex;
    // Cleared before Refresh, which reads new values just for a non-null user and a valid index.
    // Otherwise a cell given a null user would keep the previous user's rating and icon.
    m_rating = 0;
    m_discipline = PortalClient::PORTAL_CRAFTING_NONE;
    Refresh();
}

void CCraftGridCell::Refresh() {
    if (m_user && m_disciplineIndex < PortalClient::PORTAL_TRACKED_CRAFTING_DISCIPLINES) {
        m_rating = m_user->GetCraftingRating(m_disciplineIndex);
        m_discipline = m_user->GetCraftingDiscipline(m_disciplineIndex);
        // Values beyond the known disciplines become none here, before one can reach the icon or
        // name lookup.
        if (m_discipline >= UI_CRAFTING_DISCIPLINES)
            m_discipline = PortalClient::PORTAL_CRAFTING_NONE;
    }
    // The choice depends on the discipline, not the rating: a discipline with rating 0 shows 0, no
    // discipline shows the placeholder.
    CtlTextSetText(FrameGetChild(ThisFrame(), 0), m_discipline == PortalClient::PORTAL_CRAFTING_NONE
                                                      ? TextEncodeId(TEXT_NONE)
                                                      : Number(m_rating));
    // The text child updates itself, but the icon is drawn by the cell and needs its own
    // invalidation.
    FrameInvalidateContent(ThisFrame());
    UserCellTellRow(GetNotify());
}

void CCraftGridCell::OnUserCraftingChange(IUser* user) {
    if (user && user == m_user)
        Refresh();
}

// After this, Refresh can still run and shows the cached rating and discipline.
void CCraftGridCell::OnUserRemove(IUser* user) {
    if (user == m_user)
        m_user = nullptr;
}

//============================================================================
// Rank
//============================================================================

CRankGridCell::CRankGridCell() {
    m_candidates.SetGrowStep(64);
    // Registers for group events, which are separate from the user events that Join subscribes to.
    if (PortalClient::IContext* portal = Portal())
        portal->AddGroupNotify(this);
}

CRankGridCell::~CRankGridCell() {
    if (PortalClient::IContext* portal = Portal())
        portal->RemoveGroupNotify(this);
}

void CRankGridCell::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), RANK_ICON_STYLES, RANK_ICON_CHILD, GuildRanks::GuildRankIconProc, nullptr);
    FrameMouseEnable(ThisFrame(), RANK_MOUSE_BITS);
}

int32_t CRankGridCell::NativeSize(FrameParam p1) {
    WidgetNativeSizeOfFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

// Both fields must be set before ShowRole, which needs the pair to look up the role.
void CRankGridCell::SetMember(IUser* member, PortalClient::IGroup* group) {
    m_member.Set(member);
    m_group = group;
    ShowRole();
}

// The role is null when the member or the group is missing, or when the user is not in the group.
void CRankGridCell::ShowRole() {
    IUser* member = m_member.Get();
    const PortalClient::IRole* role = member && m_group ? m_group->GetMemberRole(member) : nullptr;
    // Role events can arrive without a real change; the early return avoids a redraw and another
    // sort. It relies on m_role matching what the icon shows. Moving the cell to another member
    // with the same role needs no update either, as the icon depends on the role alone.
    if (role == m_role)
        return;
    m_role = role;
    GuildRanks::GuildRankIconSetRole(FrameGetChild(ThisFrame(), RANK_ICON_CHILD), const_cast<PortalClient::IRole*>(role));
    FrameInvalidateContent(ThisFrame());
    UserCellTellRow(GetNotify());
}

// Menu entries are indexes into m_candidates, so the list and the menu are discarded together.
// Calling it with no menu open is harmless.
void CRankGridCell::CloseMenu() {
    m_candidates.SetCount(0);
    if (const FrameId menu = FrameGetChild(ThisFrame(), RANK_MENU_CHILD))
        FrameDestroy(menu);
}

// Opens for a local user whose role has the permission to change ranks, on members who do not
// stand above that user. A lower number is a higher rank.
void CRankGridCell::OpenMenu(float x, float y) {
    IUser* member = m_member.Get();
    PortalClient::IContext* portal = Portal();
    if (!member || !m_group || !portal)
        return;
    const PortalClient::IRole* memberRole = m_group->GetMemberRole(member);
    IUser* self = portal->GetClientUser();
    const PortalClient::IRole* localRole = self ? m_group->GetMemberRole(self) : nullptr;
    if (!memberRole || !localRole || !localRole->AllowsFlags(ROLE_FLAG_CHANGE_RANKS))
        return;
    // With local rank 1, a member of rank 0 gets no menu, while members of rank 1 or 2 do.
    if (memberRole->GetRank() < localRole->GetRank())
        return;
    // The only leader keeps the lead.
    if (member == self && localRole->IsLeader() && m_group->CountMembers() < 2)
        return;
    // Placed after the checks, so a refused click leaves an open menu alone. It also empties the
    // list that is filled next and frees the menu's child code.
    CloseMenu();
    // Offers ranks no higher than the local user's own, without the member's current one. With
    // roles 0 to 3, local rank 1 and member rank 2, the menu holds 1 and 3.
    for (const PortalClient::IRole* role = m_group->EnumRoles(nullptr); role; role = m_group->EnumRoles(role))
        if (role != memberRole && role->GetRank() >= localRole->GetRank())
            m_candidates.Add(role);
    if (!m_candidates.Count())
        return;
    const FrameId menu = ContextMenuCreate(ThisFrame(), RANK_MENU_CHILD);
    for (uint32_t i = 0; i < m_candidates.Count(); ++i) {
        // Rank names are written by the guild's leaders.
        const std::u16string name = MarkupQuoted(m_candidates[i]->GetName(nullptr), MARKUP_QUOTE_ONE_LINE);
        // The entry's id is its position in m_candidates and returns as the index passed to
        // Choose. The list must therefore keep its order while the menu is open.
        ContextMenuAddEntry(menu, static_cast<int32_t>(i),
                            TextEncodeIdArgs(TEXT_RANK_ENTRY, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name.c_str())}),
                            0);
    }
    ContextMenuPlaceAt(menu, {x, y});
}

// Sends a request and leaves m_role unchanged; the icon follows when OnGroupMemberRoleChange
// arrives. The index is checked again after the assert, since the list may have been emptied
// meanwhile.
void CRankGridCell::Choose(uint32_t index) {
    ASSERTMSG(index < m_candidates.Count(), "index < m_count");
    IUser* member = m_member.Get();
    PortalClient::IContext* portal = Portal();
    if (index < m_candidates.Count() && member && m_group && portal)
        portal->SetGroupMemberRole(m_group->GetGroupId(), member->GetUserId(), m_candidates[index]);
    // Emptied even if nothing was sent, so role pointers are not kept after the menu has done its
    // work.
    m_candidates.SetCount(0);
}

void CRankGridCell::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_DOWN) {
        if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>())
            OpenMenu(mouse->x, mouse->y);
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        // Both the child code and the notification id are checked, because the icon child can send
        // notifications to this cell as well.
        if (rec && rec->childCode == RANK_MENU_CHILD && rec->notifyId == CONTEXT_MENU_NOTIFY_CHOSEN)
            Choose(rec->value);
    }
}

void CRankGridCell::OnGroupRoleRemove(PortalClient::IGroup* group, PortalClient::IRole* role) {
    if (group != m_group)
        return;
    for (uint32_t i = 0; i < m_candidates.Count(); ++i)
        if (m_candidates[i] == role) {
            // The whole menu closes, since taking out one candidate would shift the indexes of the
            // entries behind it. Closing empties the list, so the loop has to stop.
            CloseMenu();
            break;
        }
    // The comparison calls GetRank on the stored role, so the pointer is cleared before the row is
    // told to sort.
    if (role == m_role) {
        m_role = nullptr;
        UserCellTellRow(GetNotify());
        CloseMenu();
    }
}

// The old role's name is not needed: ShowRole asks the group for the current role and compares it
// with the one shown.
void CRankGridCell::OnGroupMemberRoleChange(PortalClient::IGroup* group, IUser* user, const wchar* oldRole,
                                            uint32_t oldChars) {
    (void)oldRole, (void)oldChars;
    if (group == m_group && user && user == m_member.Get())
        ShowRole();
}

// Covers a cell bound before its user joined the group: the role was null until now and can be
// looked up at this point.
void CRankGridCell::OnGroupMemberAdd(PortalClient::IGroup* group, IUser* user) {
    if (group == m_group && user && user == m_member.Get())
        ShowRole();
}

void CRankGridCell::OnGroupRemove(PortalClient::IGroup* group) {
    if (group != m_group)
        return;
    // The candidates are roles of this group, so they are dropped along with the group and role
    // pointers. Later events for other groups then no longer match.
    CloseMenu();
    m_group = nullptr;
    m_role = nullptr;
}

//============================================================================
// Comparisons and the roster's columns
//============================================================================

int32_t UserGridCompareStatus(FrameId first, FrameId second) {
    // True when the first status weighs more, as away (20) against online (0). Equal weights give
    // false both ways, which makes them a tie.
    return UserCellCompare<CStatusGridCell>(first, second, [](const CStatusGridCell& a, const CStatusGridCell& b) {
        return UserStatusSortWeight(b.GetSortValue()) < UserStatusSortWeight(a.GetSortValue());
    });
}

int32_t UserGridCompareRank(FrameId first, FrameId second) {
    // True when the first rank number is smaller, as 1 against 3, so the higher-standing role
    // compares as greater. A missing role is also greater than a present one, and two missing
    // roles tie.
    return UserCellCompare<CRankGridCell>(first, second, [](const CRankGridCell& a, const CRankGridCell& b) {
        const PortalClient::IRole* ra = a.GetSortValue();
        const PortalClient::IRole* rb = b.GetSortValue();
        if (ra && rb)
            return ra->GetRank() < rb->GetRank();
        return !ra && rb;
    });
}

int32_t UserGridCompareName(FrameId first, FrameId second) {
    // Empty names get no special treatment here, unlike in UserGridCompareText, where they compare
    // greater than any filled text.
    return UserCellCompareTexts(first, second, false);
}

int32_t UserGridCompareText(FrameId first, FrameId second) {
    return UserCellCompareTexts(first, second, true);
}

int32_t UserGridCompareLevel(FrameId first, FrameId second) {
    // True when the first level is lower, so 10 against 80 is true. This direction is opposite to
    // that of the text comparisons.
    return UserCellCompare<CLevelGridCell>(first, second, [](const CLevelGridCell& a, const CLevelGridCell& b) {
        return a.GetSortValue() < b.GetSortValue();
    });
}

int32_t UserGridCompareProfession(FrameId first, FrameId second) {
    using GuildRoster::CRosterProfession;
    return UserCellCompare<CRosterProfession>(first, second, [](const CRosterProfession& a, const CRosterProfession& b) {
        const bool va = ConstCharProfessionIsValid(a.GetSortValue());
        const bool vb = ConstCharProfessionIsValid(b.GetSortValue());
        // Validity decides first, and an invalid profession is greater than a valid one. The
        // numbers are compared when both are valid or both are not.
        if (va != vb)
            return !va && vb;
        return b.GetSortValue() < a.GetSortValue();
    });
}

int32_t UserGridCompareCraft(FrameId first, FrameId second) {
    return UserCellCompare<CCraftGridCell>(first, second, [](const CCraftGridCell& a, const CCraftGridCell& b) {
        // The discipline groups the rows and the rating orders them inside a group. Ratings 400
        // and 500 in one discipline give true; with disciplines 5 and 2 the result is true
        // whatever the ratings.
        if (a.GetSortDiscipline() == b.GetSortDiscipline())
            return a.GetSortRating() < b.GetSortRating();
        return b.GetSortDiscipline() < a.GetSortDiscipline();
    });
}

int32_t UserGridComparePoints(FrameId first, FrameId second) {
    return UserCellCompare<CAchPointsGridCell>(first, second, [](const CAchPointsGridCell& a, const CAchPointsGridCell& b) {
        // The value 0xFFFFFFFF counts as 0, otherwise it would compare as the highest score.
        auto points = [](uint32_t p) { return p == 0xFFFFFFFFu ? 0u : p; };
        return points(a.GetSortValue()) < points(b.GetSortValue());
    });
}

// The first number of each row runs through 0 to 9 once and differs from the row's position:
// position 0 holds 1 and position 4 holds 0, so the two must not be mixed up. Rows 7 and 8 share a
// comparison because each crafting cell already holds the values of its own discipline index.
const UserGridColumn USER_ROSTER_COLUMN_TABLE[USER_ROSTER_COLUMNS] = {
    {1, UserGridCompareRank, false, USER_COLUMN_FLAG_CENTER, false},
    {2, UserGridCompareName, true, USER_COLUMN_FLAG_SHARE_WIDTH, false},
    {6, UserGridCompareLevel, true, USER_COLUMN_FLAG_CENTER, false},
    {5, UserGridCompareProfession, true, USER_COLUMN_FLAG_CENTER, false},
    {0, UserGridCompareStatus, false, USER_COLUMN_FLAG_CENTER, false},
    {7, UserGridCompareCraft, false, USER_COLUMN_FLAG_CENTER, true},
    {8, UserGridCompareCraft, false, USER_COLUMN_FLAG_CENTER, true},
    {3, UserGridCompareText, true, USER_COLUMN_FLAG_SHARE_WIDTH, false},
    {9, UserGridComparePoints, false, USER_COLUMN_FLAG_RIGHT, true},
    {4, UserGridCompareText, true, USER_COLUMN_FLAG_SHARE_WIDTH, false},
};

}  // namespace Ui::User

//============================================================================
// Profession
//============================================================================

namespace Ui::GuildRoster {

CRosterProfession::CRosterProfession() {
    // Join is in the unnamed namespace inside Ui::User, so this class can reach it just because it
    // is defined in the same source file.
    User::Join(this);
}

CRosterProfession::~CRosterProfession() {
    User::Leave(this);
}

void CRosterProfession::Create(const FrameParam* createParam) {
    (void)createParam;
    // Hover input is needed for the tooltip; the icon itself is drawn by the cell, without a child
    // frame.
    FrameMouseEnable(ThisFrame(), User::HOVER_MOUSE_BITS);
}

int32_t CRosterProfession::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {User::ICON, User::ICON};
    return 0;
}

// The tooltip needs a valid profession, which is checked before the name is looked up.
void CRosterProfession::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawPicture(ThisFrame(), UiProfessionIcon(m_profession, false), UI_SHADER_TEXTURED,
                              {User::ICON, User::ICON}, rec->content);
    } else if (msgId == FRAME_MSG_MOUSE_OVER && p1.U32()) {
        if (const wchar* name = ConstCharProfessionIsValid(m_profession) ? ConstCharProfessionGetText(m_profession)
                                                                          : nullptr)
            CtlDialogCreateDefault(ThisFrame(), User::PROFESSION_TOOLTIP_CHILD, 0, CtlTextProc, name);
    }
}

// The user is bound first, since the handler ignores any other. Null asserts, and the handler then
// returns without touching the shown profession.
void CRosterProfession::SetUser(PortalClient::IUser* user) {
    ASSERTMSG(user, "m_user");
    m_user = user;
    OnUserProfessionChange(user);
}

void CRosterProfession::OnUserProfessionChange(PortalClient::IUser* user) {
    if (!user || user != m_user)
        return;
    // Cached so that drawing, tooltip and sorting work without the user, also after OnUserRemove
    // has cleared the pointer.
    m_profession = user->GetProfession();
    FrameInvalidateContent(ThisFrame());
    User::UserCellTellRow(GetNotify());
}

// The plain pointer is dropped so that no later event is matched against a removed user.
void CRosterProfession::OnUserRemove(PortalClient::IUser* user) {
    if (user == m_user)
        m_user = nullptr;
}

}  // namespace Ui::GuildRoster
