/*
 * Builds the guild bank dialog, whose single page is either the vault, an inventory column beside
 * a scrolling list of bags, or the log. The dialog receives a bank session when created and ends
 * it when torn down; if the session ends first, the dialog closes itself. The bag list fetches the
 * session from the guild context and observes it on its own, so both must unregister before
 * dropping their pointer. Child codes link the frames: pages replace each other under one code,
 * and each bag's section uses its slot number.
 */
#include "Game/Ui/Widgets/GuildBank/GuildBankDialog.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankLog.h"
#include "Game/Ui/Widgets/GuildBank/GuildVaultBag.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include <algorithm>

namespace Ui::GuildBank {
namespace {

constexpr float DIALOG_MARGIN = 15.0f;
// Outer size of the dialog, margins included; NativeSize subtracts them to get the page's share.
constexpr float NATIVE_WIDTH = 950.0f;
constexpr float NATIVE_HEIGHT = 700.0f;
constexpr uint32_t BACKGROUND_BASE = 14;
constexpr uint32_t CORNER_ICON = 6;
constexpr uint32_t TITLE_KEY = 202;
constexpr uint32_t TITLE_PARAM_GUILD = 13;
constexpr uint32_t TITLE_PARAM_MAP = 14;
constexpr uint32_t PAGE_STYLES = 8;
constexpr uint32_t TEXT_ACCOUNT_INVENTORY = 46900;
constexpr uint32_t TEXT_INVENTORY = 49244;
constexpr uint32_t SCROLL_PAGE_STYLES = 0x30;
constexpr uint32_t SCROLL_VIEW_STYLES = 0x5000;

// Indexed by tab id, so each row must stand at the position its first field names; SelectTab
// asserts this.
const GuildBankTabInfo GUILD_BANK_TAB_INFO[GUILD_BANK_TABS] = {
    {0, &CVault::Proc, 356560, 356559, 0, 176888},
    {1, &CLog::Proc, 356562, 356561, 0, 177111},
};

// An inset view without its bar whose scrolling page runs proc.
void CreateScrollingPage(FrameId parent, int32_t childCode, FrameProc proc) {
    const FrameId inset = FrameCreate(parent, 0x90, childCode, &CInsetView::Proc, nullptr);
    // The view is looked up from the new frame, so a failed creation leaves nothing to configure
    // instead of dereferencing null.
    if (CInsetView* view = CInsetView::FromFrameId(inset)) {
        view->ShowBar(false);
        view->SetPage(SCROLL_PAGE_STYLES, SCROLL_VIEW_STYLES, proc, nullptr);
    }
}

const wchar* DialogTitle() {
    const GuildClient::IContext* guilds = GuildClientContext();
    const GuildClient::IGuild* guild = guilds ? guilds->GetPlayerGuild() : nullptr;
    const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    const wchar* guildName = guild ? guild->GetName() : nullptr;
    // The full title needs both the guild's name and the map. If either is missing, the plain
    // title avoids a text with an unfilled parameter.
    if (!guildName || !map)
        return TextEncodeId(GUILD_BANK_TEXT_TITLE_PLAIN);
    return TextEncodeIdArgs(GUILD_BANK_TEXT_TITLE, {TextParamString(TITLE_PARAM_GUILD, guildName),
                                                    TextParamString(TITLE_PARAM_MAP, TextEncodeId(map->m_TextName))});
}

}  // namespace

// Dialog

CGuildBankDialog::~CGuildBankDialog() {
    // Teardown and OnSessionEnding both clear the pointer; one still set here would mean the
    // session keeps a destroyed observer.
    ASSERTMSG(!m_bankSession, "!m_bankSession");
}

void CGuildBankDialog::Create(const FrameParam* createParam) {
    m_bankSession = createParam ? createParam->As<GuildClient::IBankSession>() : nullptr;
    if (!m_bankSession) {
        LogPrintf(LOG_ERROR, "GuildBank: dialog created without a bank session (m_bankSession)");
        // Without a session the pointer stays null, so the teardown that follows the close has
        // nothing to unregister or end.
        FrameClose(ThisFrame());
        return;
    }
    m_bankSession->AddNotify(this);
    // This frame is the content of the dialog; margins, title and tabs belong to its parent.
    const FrameId dialog = FrameGetParent(ThisFrame());
    CtlDialogSetMargins(dialog, DIALOG_MARGIN, DIALOG_MARGIN, DIALOG_MARGIN, DIALOG_MARGIN);
    CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
    CtlDialogSetBackgroundMask(dialog, 0);
    CtlDialogSetBackgroundMask2(dialog, 0);
    CtlDialogSetCornerIcon(dialog, CORNER_ICON);
    CtlDialogSetTitle(dialog, DialogTitle(), TITLE_KEY);
    for (const GuildBankTabInfo& tab : GUILD_BANK_TAB_INFO)
        CtlDialogAddTab(dialog, {static_cast<int32_t>(tab.tabId), tab.iconActive, 0, tab.iconActive, tab.iconInactive,
                                 TextEncodeId(tab.textId)});
}

void CGuildBankDialog::Teardown() {
    // Null when creation failed or the session ended by itself; in both cases there is no session
    // to end.
    if (!m_bankSession)
        return;
    // The player closed the dialog: leave the session, then end it.
    GuildClient::IBankSession* session = m_bankSession;
    // Unregistering and clearing the member come before End, so that ending the session cannot
    // call back into OnSessionEnding on a dialog already being torn down. The local copy keeps the
    // pointer for that last call.
    session->RemoveNotify(this);
    m_bankSession = nullptr;
    session->End();
}

// The reverse path: the session is already ending, so End is not called. Clearing m_bankSession
// before FrameClose makes the later Teardown return early.
void CGuildBankDialog::OnSessionEnding(GuildClient::IBankSession* session) {
    if (session != m_bankSession) {
        LogPrintf(LOG_ERROR, "GuildBank: ending told of another session (m_bankSession == bankSession)");
        return;
    }
    m_bankSession->RemoveNotify(this);
    m_bankSession = nullptr;
    FrameClose(ThisFrame());
}

void CGuildBankDialog::SelectTab(uint32_t tab) {
    if (tab >= GUILD_BANK_TABS) {
        LogPrintf(LOG_ERROR, "GuildBank: tab %u selected (tab < GUILD_BANK_TABS)", tab);
        return;
    }
    const FrameId self = ThisFrame();
    // Both pages use the same child code, so the old one must go before the new one is created.
    // Selecting the current tab again therefore rebuilds its page.
    if (const FrameId old = FrameGetChild(self, GUILD_BANK_CHILD_PAGE))
        FrameDestroy(old);
    m_activeTab = tab;
    const GuildBankTabInfo& info = GUILD_BANK_TAB_INFO[m_activeTab];
    ASSERTMSG(info.tabId == m_activeTab, "tabInfo.tabId == m_activeTab");
    FrameCreate(self, PAGE_STYLES, GUILD_BANK_CHILD_PAGE, info.page, nullptr);
}

void CGuildBankDialog::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != CTL_DIALOG_PAGE_MSG_TAB_SELECTED)
        return;
    // A negative tab becomes a very large unsigned number, for example -1 becomes 4294967295, and
    // fails the range check in SelectTab.
    if (const int32_t* tab = p1.As<const int32_t>())
        SelectTab(static_cast<uint32_t>(*tab));
}

int32_t CGuildBankDialog::NativeSize(FrameParam p1) {
    Vec2* size = WidgetNativeSizeOut(p1);
    if (!size)
        return 0;
    // The constants serve only when there is no parent to ask. With margins of 15 on each side the
    // page gets 950 - 30 = 920 by 700 - 30 = 670.
    CtlDialogMargins margins = {DIALOG_MARGIN, DIALOG_MARGIN, DIALOG_MARGIN, DIALOG_MARGIN};
    if (const FrameId dialog = FrameGetParent(ThisFrame()))
        margins = CtlDialogGetMargins(dialog);
    *size = {NATIVE_WIDTH - margins.left - margins.right, NATIVE_HEIGHT - margins.top - margins.bottom};
    return 0;
}

int32_t GuildBankDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGuildBankDialog::Proc(hdr, p1, p2);
}

// Vault page

void CVault::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The children get no position here; the layout message in FrameMessage places them by these
    // child codes.
    FrameCreate(self, 0xB0, VAULT_CHILD_INVENTORY, &CInventory::Proc, nullptr);
    CreateScrollingPage(self, VAULT_CHILD_VIEW, &CVaultView::Proc);
}

void CVault::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const RectF& r = rec->content;
    const uint32_t fill = FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT;
    // The column has a fixed width and the bags take the rest after the gap, so a wider page
    // widens only the bag list. Each child has its own rectangle, so placing one cannot affect the
    // other.
    RectF column = {r.x0, r.y0, r.x0 + GUILD_BANK_INVENTORY_WIDTH, r.y1};
    FramePlaceInMargins(FrameGetChild(ThisFrame(), VAULT_CHILD_INVENTORY), fill, &column, nullptr);
    RectF bags = {r.x0 + GUILD_BANK_INVENTORY_WIDTH + GUILD_BANK_COLUMN_GAP, r.y0, r.x1, r.y1};
    FramePlaceInMargins(FrameGetChild(ThisFrame(), VAULT_CHILD_VIEW), fill, &bags, nullptr);
}

// Log page

void CLog::Create(const FrameParam* createParam) {
    (void)createParam;
    CreateScrollingPage(ThisFrame(), 0, &CLogList::Proc);
}

void CLog::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
}

// Inventory column

void CInventory::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId page = FrameCreate(self, 0x190, BANK_INVENTORY_CHILD_PAGE, &Inventory::CInventoryPage::Proc, nullptr);
    if (auto* inventory = Inventory::CInventoryPage::FromFrameId(page)) {
        CharClient::CContext* chars = CharClientContext();
        // Without a character context the page is given a null player.
        inventory->SetPlayer(chars ? chars->GetControlledPlayer() : nullptr);
        inventory->SetLocationType(ConstItem::LOCATION_INVENTORY);
    }
    const FrameId list = FrameCreate(self, 0x110, BANK_INVENTORY_CHILD_LOCATION, CtlDropListBasicProc, nullptr);
    CtlDropListAddEntry(list, ConstItem::LOCATION_INVENTORY_ACCOUNT, TextEncodeId(TEXT_ACCOUNT_INVENTORY));
    CtlDropListAddEntry(list, ConstItem::LOCATION_INVENTORY, TextEncodeId(TEXT_INVENTORY));
    // Selected only after both entries exist, and equal to the location the page was given above,
    // so list and page start in agreement.
    FrameSendMsg(list, CTL_DROP_LIST_MSG_SELECT, static_cast<int32_t>(ConstItem::LOCATION_INVENTORY), 0);
}

void CInventory::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
        return;
    }
    if (msgId != FRAME_MSG_CHILD_NOTIFY)
        return;
    const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
    // Other children and other notifications of the list also arrive here; only a changed
    // selection may switch the page.
    if (!rec || rec->childCode != BANK_INVENTORY_CHILD_LOCATION || rec->notifyId != CTL_DROP_LIST_NOTIFY_SELECTION)
        return;
    int32_t location = 0;
    // With nothing selected the page keeps its location. Otherwise the value is the location id
    // under which Create added the entry.
    if (!CtlDropListGetSelection(FrameGetChild(ThisFrame(), BANK_INVENTORY_CHILD_LOCATION), &location))
        return;
    if (auto* inventory = Inventory::CInventoryPage::FromFrameId(FrameGetChild(ThisFrame(), BANK_INVENTORY_CHILD_PAGE)))
        inventory->SetLocationType(static_cast<uint32_t>(location));
}

// Order matters: the list is placed first, a gap of 2 is taken from the top, and the page gets
// what remains of the same rectangle.
void CInventory::Layout(const FrameLayoutRec& rec) {
    RectF m = rec.content;
    FramePlaceInMargins(FrameGetChild(ThisFrame(), BANK_INVENTORY_CHILD_LOCATION), 0x130, &m, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 2.0f);
    FramePlaceInMargins(FrameGetChild(ThisFrame(), BANK_INVENTORY_CHILD_PAGE), 0x60, &m, nullptr);
}

// Claims all the space offered, since CVault decides the column's real size.
int32_t CInventory::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

// Bag list

void CVaultView::Create(const FrameParam* createParam) {
    (void)createParam;
    const GuildClient::IContext* guilds = GuildClientContext();
    m_bankSession = guilds ? guilds->GetBankSession() : nullptr;
    if (!m_bankSession)
        return;
    // Registered before the existing bags are listed, so bags announced later arrive through
    // OnBagAdded as well. The loop tests the session on each pass because OnSessionEnding clears
    // it.
    m_bankSession->AddNotify(this);
    uint32_t index = 0, bag = 0;
    while (m_bankSession && m_bankSession->EnumBags(&index, &bag))
        OnBagAdded(m_bankSession, bag);
}

void CVaultView::Teardown() {
    Release();
}

// Can be called repeatedly: after OnSessionEnding has released the session, the call from Teardown
// finds null and does nothing.
void CVaultView::Release() {
    if (m_bankSession)
        m_bankSession->RemoveNotify(this);
    m_bankSession = nullptr;
}

void CVaultView::OnBagAdded(GuildClient::IBankSession* session, uint32_t bagSlot) {
    // The null test is needed on its own, since a null session would compare equal to a released
    // one.
    if (!m_bankSession || session != m_bankSession) {
        LogPrintf(LOG_ERROR, "GuildBank: bag told by another session (bankSession == m_bankSession)");
        return;
    }
    const FrameId self = ThisFrame();
    const int32_t code = static_cast<int32_t>(bagSlot);
    // A slot announced again replaces its section, so there is one section per slot.
    if (const FrameId old = FrameGetChild(self, code))
        FrameDestroy(old);
    const FrameId section =
        CtlCollapsibleCreateWithHeader(self, 0x30, code, 0x30, &CVaultBag::Proc, nullptr, &CVaultBagHeader::Proc);
    const FrameId headerFrameId = CtlCollapsibleGetHeaderFrame(section);
    ASSERTMSG(headerFrameId, "headerFrameId");
    // Header and content are separate frames, so each must be told its slot.
    if (CVaultBagHeader* header = CVaultBagHeader::FromFrameId(headerFrameId))
        header->SetBag(bagSlot);
    if (CVaultBag* bag = CVaultBag::FromFrameId(CtlCollapsibleGetContentFrame(section)))
        bag->SetBag(bagSlot);
    // A new section changes the height of the whole list as well as where the sections go, so both
    // the size and the layout are asked for again.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// Lets go of the session but leaves closing to the dialog; the sections stay until their frames
// are destroyed.
void CVaultView::OnSessionEnding(GuildClient::IBankSession* session) {
    if (session != m_bankSession)
        LogPrintf(LOG_ERROR, "GuildBank: ending told of another session (bankSession == m_bankSession)");
    else
        Release();
}

void CVaultView::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT || !m_bankSession)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    // One rectangle is carried through the loop and not reset for each bag, so the sections stack
    // in the session's order. A slot without a section is skipped.
    RectF m = rec->content;
    uint32_t index = 0, bag = 0;
    while (m_bankSession->EnumBags(&index, &bag))
        if (const FrameId section = FrameGetChild(ThisFrame(), static_cast<int32_t>(bag)))
            FramePlaceInMargins(section, 0x130, &m, nullptr);
}

int32_t CVaultView::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Width is the widest section and height the sum: sections of 300 by 80 and 320 by 120 give
    // 320 by 200. Without a session or bags the size is zero.
    Vec2 total = {0.0f, 0.0f};
    uint32_t index = 0, bag = 0;
    while (m_bankSession && m_bankSession->EnumBags(&index, &bag)) {
        const FrameId section = FrameGetChild(ThisFrame(), static_cast<int32_t>(bag));
        if (!section)
            continue;
        const Vec2 size = FrameMeasureNativeSize(section, {query->availableWidth, query->availableHeight});
        total.x = std::max(total.x, size.x);
        total.y += size.y;
    }
    *query->nativeSize = total;
    return 0;
}

}  // namespace Ui::GuildBank
