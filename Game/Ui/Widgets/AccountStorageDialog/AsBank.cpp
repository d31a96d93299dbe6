/*
 * Builds the bank page: account storage in an inventory page on the right, and on the left a
 * sidebar of sections with a meter and a coin control. The page takes the controlled player in
 * Create, registers for its notifications and passes the pointer to the inventory and to the
 * sidebar, which registers for itself. Balances reach the children through the notification
 * handlers, which Create also calls directly to show the first values. Coin transfers run the
 * other way, from the currency control through Deposit and Withdraw to the account manager. Page
 * and sidebar each drop their borrowed player pointer when that player is destroyed.
 */
#include "Game/Ui/Widgets/AccountStorageDialog/AsBank.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharClient.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui::Bank {

namespace {

constexpr uint32_t TEXT_OWNED = 46696;
constexpr uint32_t TEXT_NEXT = 47810;
constexpr uint32_t ART_OWNED = 157211;
constexpr uint32_t ART_NEXT = 157209;
constexpr float ICON_SIZE = 32.0f;
// Smallest size an entry reports, so that an empty one, which has no children to measure, still
// takes up 200 by 30 in the list.
constexpr Vec2 ITEM_MIN = {200.0f, 30.0f};
constexpr uint32_t ENTRY_STYLES = 0x30;
constexpr uint32_t ENTRY_MOUSE = 23;
// The bags start 265 units from the left edge and the sidebar ends at 250, which leaves 15 units
// between the two columns.
constexpr float PAGE_SPLIT = 265.0f;
constexpr float SIDEBAR_WIDTH = 250.0f;
constexpr float SIDEBAR_GAP = 5.0f;

// Relies on CBankSidebar::Create giving the striped list child code 0.
FrameId List(FrameId sidebar) {
    return FrameGetChild(sidebar, 0);
}

}  // namespace

//============================================================================
// Sidebar entry
//============================================================================

void CBankSidebarListItem::SetType(uint32_t type) {
    // An unknown type is logged and dropped, and the entry stays as it was.
    // SIDEBAR_LIST_ITEM_TYPES equals the highest valid value, 2, so 3 is the first value refused.
    if (type > SIDEBAR_LIST_ITEM_TYPES) {
        LogPrintf(LOG_ERROR, "Bank: No valid case for switch variable 'type' (%u)", type);
        return;
    }
    // Rebuild passes a type to an entry whether or not it changed; returning here spares an
    // unchanged entry the loss and rebuilding of its children.
    if (type == m_type)
        return;
    m_type = type;
    const FrameId self = ThisFrame();
    // The icon and the text are looked up by codes 0 and 1, so the old pair has to go before new
    // frames take the same codes.
    FrameDestroyChildren(self);
    // An empty entry ends here without children, which is why layout and measuring test m_type
    // before they ask for child 0 or 1.
    if (type == SIDEBAR_LIST_ITEM_EMPTY)
        return;
    const FrameId icon = CreateChild<SimpleImage::CSimpleImageFrame>(self, 0xB0, 0, nullptr, static_cast<ITFrameNotify*>(this));
    wchar path[FILE_ID_PATH_CHARS];
    // The path buffer is read only after FileMakeIdPath has succeeded. If it fails the icon frame
    // stays without a picture, and the text is still created.
    if (SimpleImage::CSimpleImageFrame* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon);
        image && FileMakeIdPath(type == SIDEBAR_LIST_ITEM_OWNED ? ART_OWNED : ART_NEXT, path))
        image->SetImage(path, {ICON_SIZE, ICON_SIZE});
    const FrameId text = FrameCreate(self, 0x30, 1, CtlTextProc, nullptr);
    CtlTextSetStyle(text, 4);
    CtlTextSetText(text, TextEncodeId(type == SIDEBAR_LIST_ITEM_OWNED ? TEXT_OWNED : TEXT_NEXT));
}

void CBankSidebarListItem::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr) {
        if (m_type == SIDEBAR_LIST_ITEM_EMPTY)
            return;
        // The record is const while the placing calls take a modifiable rectangle, so they work on
        // a copy. Icon and text share it, in that order.
        RectF margins = rec->content;
        FramePlaceInMargins(FrameGetChild(ThisFrame(), 0), 0x86, &margins, nullptr);
        FramePlaceInMargins(FrameGetChild(ThisFrame(), 1), 0x6, &margins, nullptr);
    }
}

int32_t CBankSidebarListItem::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 size = {0.0f, 0.0f};
    if (m_type != SIDEBAR_LIST_ITEM_EMPTY) {
        const Vec2 icon = FrameGetNativeSize(FrameGetChild(ThisFrame(), 0));
        // The text is measured in the width left beside the icon. An icon of 32 by 32 and a text
        // of 100 by 14 give 132 by 32, which ITEM_MIN then widens to 200 by 32.
        const Vec2 text =
            FrameMeasureNativeSize(FrameGetChild(ThisFrame(), 1), {query->availableWidth - icon.x, query->availableHeight});
        size = {icon.x + text.x, std::max(icon.y, text.y)};
    }
    *query->nativeSize = {std::max(size.x, ITEM_MIN.x), std::max(size.y, ITEM_MIN.y)};
    return 0;
}

//============================================================================
// Sidebar
//============================================================================

void CBankSidebar::Create(const FrameParam* createParam) {
    (void)createParam;
    // No player is known yet, so the entries begin with their default empty type and stay blank
    // until SetPlayer runs Rebuild.
    const FrameId list = FrameCreate(ThisFrame(), 0x30, 0, CtlStripedListProc, nullptr);
    for (uint32_t i = 0; i < BANK_SIDEBAR_ENTRIES; ++i) {
        // The loop index is the item's code in the list; GetEntryType and Rebuild find the entry
        // again by it.
        const FrameId entry = CtlFrameListAddItem(list, ENTRY_STYLES, static_cast<int32_t>(i), &CBankSidebarListItem::Proc, nullptr);
        FrameMouseEnable(entry, ENTRY_MOUSE);
    }
}

// Clearing the pointer makes a second call harmless, which matters because this runs both as the
// frame's teardown and from OnPlayerDestroyed.
void CBankSidebar::Teardown() {
    if (m_player)
        m_player->UnregisterNotify(this);
    m_player = nullptr;
}

// Leaves the old player before joining the new one, so the sidebar is registered with one player
// at a time. A null player only detaches: Rebuild then returns at once and the entries keep the
// types they had.
void CBankSidebar::SetPlayer(CharClient::CPlayer* player) {
    if (m_player)
        m_player->UnregisterNotify(this);
    m_player = player;
    if (m_player)
        m_player->RegisterNotify(this);
    Rebuild();
}

int32_t CBankSidebar::GetEntryType(uint32_t entry) const {
    const CBankSidebarListItem* item =
        CBankSidebarListItem::FromFrameId(CtlFrameListGetItemFrameId(List(ThisFrame()), static_cast<int32_t>(entry)));
    return item ? static_cast<int32_t>(item->GetType()) : -1;
}

// Brings the entries in line with the player's tab count. It can run again at any time, since
// existing entries are reused and SetType ignores a type that is already set.
void CBankSidebar::Rebuild() {
    if (!m_player)
        return;
    const uint32_t sections = m_player->GetAccountMgr()->GetBankTabCount();
    const FrameId list = List(ThisFrame());
    for (uint32_t i = 0; i < BANK_SIDEBAR_ENTRIES; ++i) {
        FrameId entry = CtlFrameListGetItemFrameId(list, static_cast<int32_t>(i));
        // An entry missing from the list is added again under its own index, with the same styles
        // and mouse setting as in Create.
        if (!entry) {
            entry = CtlFrameListAddItem(list, ENTRY_STYLES, static_cast<int32_t>(i), &CBankSidebarListItem::Proc, nullptr);
            FrameMouseEnable(entry, ENTRY_MOUSE);
        }
        // With 3 sections, entries 0 to 2 are owned, entry 3 is the next one and entries 4 to 9
        // are empty. With 10 or more sections no entry is left to show a next one.
        const uint32_t type = i < sections ? SIDEBAR_LIST_ITEM_OWNED
                              : i == sections ? SIDEBAR_LIST_ITEM_NEXT
                                              : SIDEBAR_LIST_ITEM_EMPTY;
        if (CBankSidebarListItem* item = CBankSidebarListItem::FromFrameId(entry))
            item->SetType(type);
    }
}

void CBankSidebar::OnBankTabCountChanged(CharClient::CPlayer* player) {
    if (player == m_player)
        Rebuild();
}

void CBankSidebar::OnPlayerDestroyed(CharClient::CPlayer* player) {
    if (player == m_player)
        Teardown();
}

void CBankSidebar::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr)
        WidgetFitFirstChild(ThisFrame(), rec);
}

int32_t CBankSidebar::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = FrameMeasureNativeSize(List(ThisFrame()), {query->availableWidth, query->availableHeight});
    return 0;
}

//============================================================================
// Page
//============================================================================

void CBankPageFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The pointer travels as void*, which forgets its type. The page has several bases, so the
    // ITFrameNotify part must be selected before the conversion.
    void* notify = static_cast<ITFrameNotify*>(this);
    const FrameId page = CreateChild<Inventory::CInventoryPage>(self, 0x90, BANK_CHILD_INVENTORY, notify, notify);
    Inventory::CInventoryPage* inventory = Inventory::CInventoryPage::FromFrameId(page);
    // The location is set before the player is handed over further down, so the inventory page
    // already knows which storage it shows.
    if (inventory)
        inventory->SetLocationType(ConstItem::LOCATION_INVENTORY_ACCOUNT);
    const FrameId sidebar = CtlDialogCreate(self, 0x210, BANK_CHILD_SIDEBAR, 0, &CBankSidebar::Proc, nullptr);
    CtlDialogSetMargins(sidebar, 0.0f, 0.0f, 0.0f, 0.0f);
    FrameCreate(self, 0x30, BANK_CHILD_METER, &BankIconMeter::Proc, nullptr);
    CreateChild<CCurrency>(self, 0xB0, BANK_CHILD_CURRENCY, static_cast<ICurrencyNotify*>(this),
                           static_cast<ICurrencyNotify*>(this));
    // Create expects a page that has no player yet; a second registration would lose track of the
    // first player.
    ASSERTMSG(!m_player, "!m_player");
    CharClient::CContext* chars = CharClientContext();
    m_player = chars ? chars->GetControlledPlayer() : nullptr;
    // Without a player the children still exist, but they get no values and the page receives no
    // player notifications.
    if (!m_player) {
        LogPrintf(LOG_ERROR, "Bank: no controlled player (m_player)");
        return;
    }
    m_player->RegisterNotify(this);
    if (inventory)
        inventory->SetPlayer(m_player);
    // Registration only reports later changes, so the handlers are called once by hand to show the
    // present coins and balance.
    OnBankCoinsChanged(m_player);
    if (CBankSidebar* bar = GetSidebar())
        bar->SetPlayer(m_player);
    OnCommerceBalanceChanged(m_player);
}

// Also reached through OnPlayerDestroyed. With the pointer cleared, later transfers and balance
// updates do nothing.
void CBankPageFrame::Teardown() {
    if (m_player)
        m_player->UnregisterNotify(this);
    m_player = nullptr;
}

// The child with this code is the dialog around the sidebar, so the sidebar itself has to be
// fetched as the dialog's page frame.
CBankSidebar* CBankPageFrame::GetSidebar() const {
    return CBankSidebar::FromFrameId(CtlDialogGetPageFrame(FrameGetChild(ThisFrame(), BANK_CHILD_SIDEBAR)));
}

void CBankPageFrame::OnBankCoinsChanged(CharClient::CPlayer* player) {
    // The second test is needed because a null argument would equal a null m_player and reach the
    // account manager through it.
    if (player != m_player || !m_player)
        return;
    if (CCurrency* currency = CCurrency::FromFrameId(FrameGetChild(ThisFrame(), BANK_CHILD_CURRENCY)))
        currency->SetAmount(m_player->GetAccountMgr()->GetBankCoins());
}

void CBankPageFrame::OnCommerceBalanceChanged(CharClient::CPlayer* player) {
    if (player != m_player || !m_player)
        return;
    FrameSendMsg(FrameGetChild(ThisFrame(), BANK_CHILD_METER), METER_MSG_SET_VALUE,
                 m_player->GetAccountMgr()->GetCommerceBalance(), nullptr);
}

void CBankPageFrame::OnPlayerDestroyed(CharClient::CPlayer* player) {
    if (player == m_player)
        Teardown();
}

void CBankPageFrame::Deposit(uint32_t amount) {
    // The account manager refuses what the character or the account
    // cannot take.
    if (m_player)
        m_player->GetAccountMgr()->DepositCoins(amount);
}

void CBankPageFrame::Withdraw(uint32_t amount) {
    if (m_player)
        m_player->GetAccountMgr()->WithdrawCoins(amount);
}

void CBankPageFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    const RectF& r = rec->content;
    // A window narrower than the split leaves the bags an empty strip.
    RectF right = {std::fmin(r.x0 + PAGE_SPLIT, r.x1), r.y0, r.x1, r.y1};
    FramePlaceInMargins(FrameGetChild(self, BANK_CHILD_INVENTORY), 0x60, &right, nullptr);
    // The left column keeps its full 250 units even in a narrower window; only the right column's
    // start is clamped.
    RectF left = {r.x0, r.y0, r.x0 + SIDEBAR_WIDTH, r.y1};
    FramePlaceInMargins(FrameGetChild(self, BANK_CHILD_SIDEBAR), 0x130, &left, nullptr);
    // Sidebar, meter and currency are placed through the same rectangle from the top down, so
    // their order here is their order on screen. The gap of 5 falls between the sidebar and the
    // meter.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &left, SIDEBAR_GAP);
    FramePlaceInMargins(FrameGetChild(self, BANK_CHILD_METER), 0x118, &left, nullptr);
    FramePlaceInMargins(FrameGetChild(self, BANK_CHILD_CURRENCY), 0x118, &left, nullptr);
}

int32_t CBankPageFrame::NativeSize(FrameParam p1) {
    // The page has no size of its own and claims whatever room is offered.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

}  // namespace Ui::Bank
