/*
 * Builds the inventory page's child frames, keeps them fed from a player and the character it
 * controls, and lays them out. SetPlayer and SetLocationType choose the data source and may come
 * in either order, since both end in RefreshMoney, which sends nothing until the needed source is
 * present. Change notifications then refresh the meters, while a destroyed player, inventory or
 * core stats object takes the page down with it. Bag contents belong to the container nested
 * inside the inset view, so player, location, search text and scrolling are passed on through
 * GetContainer.
 */
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharNotify.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Inventory/InvBagContainer.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include <algorithm>

namespace Ui::Inventory {

namespace {

using namespace ConstItem;

// Goes with both RegisterNotify and UnregisterNotify on the inventory; the core stats and player
// registrations take no tag.
constexpr const wchar* TAG = u"Dialog Page";
constexpr uint32_t TEXT_SEARCH_HINT = 59788;
constexpr uint32_t TEXT_MONEY_TOOLTIP = 49518;
constexpr uint32_t TEXT_KARMA_TOOLTIP = 46240;
constexpr uint32_t SEARCH_LIMIT = 20;
// Exclusive bound on the bag view indices that a search reaches, so 0 to 9.
constexpr uint32_t SECTIONS_MAX = 10;
constexpr float SEARCH_GAP = 4.0f;
constexpr float METER_GAP = 5.0f;
constexpr float VIEW_MIN_HEIGHT = 195.0f;

}  // namespace

void CInventoryPage::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId search = FrameCreate(self, 0x30, INVENTORY_PAGE_CHILD_SEARCH, CtlEditBoxProc, nullptr);
    FrameSendMsg(search, CTL_EDIT_MSG_SET_HINT, TextEncodeId(TEXT_SEARCH_HINT), nullptr);
    FrameSendMsg(search, CTL_EDIT_MSG_SET_MAX_CHARS, SEARCH_LIMIT, nullptr);
    // The cast hands over the address of the ITFrameNotify base, which under multiple inheritance
    // can differ from the address of the page object itself.
    const FrameId inset = FrameCreate(self, 0xB0, INVENTORY_PAGE_CHILD_VIEW, &CInsetView::Proc,
                                      static_cast<ITFrameNotify*>(this));
    if (CInsetView* view = CInsetView::FromFrameId(inset)) {
        view->ShowBar(false);
        // The no-preference style is read from the page's own frame and passed down as a style
        // bit, because the container is a separate frame nested in the inset.
        const uint32_t pageStyles = FrameTestStyles(self, BAG_CONTAINER_STYLE_NO_PREF) ? 0x100 : 0;
        view->SetPage(pageStyles, 0x5000, &CBagContainerFrame::Proc, nullptr);
    }
    const FrameId money = FrameCreate(self, 0x130, INVENTORY_PAGE_CHILD_MONEY, &MoneyMeter::Proc, nullptr);
    FrameSetZOrder(money, 0);
    FrameSendMsg(money, METER_MSG_SET_TOOLTIP, TextEncodeId(TEXT_MONEY_TOOLTIP), nullptr);
    const FrameId karma = FrameCreate(self, 0x30, INVENTORY_PAGE_CHILD_KARMA, &KarmaMeter::Proc, nullptr);
    FrameSendMsg(karma, METER_MSG_SET_TOOLTIP, TextEncodeId(TEXT_KARMA_TOOLTIP), nullptr);
    FrameMouseEnable(self, 31);
}

// Drops the registrations in the reverse direction of SetPlayer and clears both pointers. The
// inventory and stats are reached through m_character, so it must stay set until both have been
// told. Calling this again does nothing, as both pointers are then null.
void CInventoryPage::Unregister() {
    if (m_character) {
        if (CharClient::IInventory* inventory = m_character->GetInventory())
            inventory->UnregisterNotify(this, TAG);
        if (CharClient::ICoreStats* stats = m_character->GetCoreStats())
            stats->UnregisterNotify(this);
    }
    m_character = nullptr;
    if (m_player)
        m_player->UnregisterNotify(this);
    m_player = nullptr;
}

void CInventoryPage::Teardown() {
    Unregister();
}

// Goes through the inset view to its page, as the container is not a direct child. The result is
// null when either step finds nothing, so callers test it.
CBagContainerFrame* CInventoryPage::GetContainer() const {
    const CInsetView* view = CInsetView::FromFrameId(Child(INVENTORY_PAGE_CHILD_VIEW));
    return view ? CBagContainerFrame::FromFrameId(view->GetPage()) : nullptr;
}

// Rebinds the page. The old registrations go first, while the old pointers still lead to their
// owners. A null player is valid: it leaves the page unbound and is still forwarded to the
// container.
void CInventoryPage::SetPlayer(CharClient::CPlayer* player) {
    if (player == m_player)
        return;
    Unregister();
    m_player = player;
    if (m_player) {
        m_player->RegisterNotify(this);
        m_character = m_player->GetControlledCharacter();
        if (m_character) {
            if (CharClient::IInventory* inventory = m_character->GetInventory())
                inventory->RegisterNotify(this, TAG);
            if (CharClient::ICoreStats* stats = m_character->GetCoreStats()) {
                stats->RegisterNotify(this);
                // Sends the starting karma, since OnKarmaChanged only covers later changes.
                FrameSendMsg(Child(INVENTORY_PAGE_CHILD_KARMA), METER_MSG_SET_VALUE, stats->GetKarma(), nullptr);
            }
        }
    }
    if (CBagContainerFrame* container = GetContainer())
        container->SetPlayer(m_player);
    RefreshMoney();
}

// The early return makes repeated calls cheap; the assertion comes before any state changes.
void CInventoryPage::SetLocationType(uint32_t locationType) {
    if (locationType == m_locationType)
        return;
    ASSERTMSG(locationType == LOCATION_INVENTORY || locationType == LOCATION_INVENTORY_ACCOUNT,
              "location == ConstItem::LOCATION_INVENTORY || location == ConstItem::LOCATION_INVENTORY_ACCOUNT");
    m_locationType = locationType;
    FrameShow(Child(INVENTORY_PAGE_CHILD_KARMA), locationType != LOCATION_INVENTORY_ACCOUNT);
    if (CBagContainerFrame* container = GetContainer())
        container->SetLocationType(locationType);
    RefreshMoney();
}

// Picks the coin source by location: the character's inventory or the player's account bank. With
// no source, or before a location is set, it returns without a message and the meter keeps what it
// last showed.
void CInventoryPage::RefreshMoney() {
    uint32_t coins = 0;
    if (m_locationType == LOCATION_INVENTORY) {
        CharClient::IInventory* inventory = m_character ? m_character->GetInventory() : nullptr;
        if (!inventory)
            return;
        coins = inventory->GetCoins();
    } else if (m_locationType == LOCATION_INVENTORY_ACCOUNT) {
        if (!m_player)
            return;
        coins = m_player->GetAccountMgr()->GetBankCoins();
    } else {
        return;
    }
    FrameSendMsg(Child(INVENTORY_PAGE_CHILD_MONEY), METER_MSG_SET_VALUE, coins, nullptr);
}

void CInventoryPage::ScrollToBag(uint32_t bagIndex) {
    CBagContainerFrame* container = GetContainer();
    const CInsetView* inset = CInsetView::FromFrameId(Child(INVENTORY_PAGE_CHILD_VIEW));
    if (!container || !inset || !inset->GetView())
        return;
    // Expanding comes before the rectangle is read, so that the measurement is taken after the
    // request to open the bag.
    container->ExpandBag(bagIndex);
    RectF rect;
    container->GetBagRect(bagIndex, &rect);
    // Written as a negated test so that NaN coordinates are rejected along with inverted ones; a
    // rectangle of zero size still passes.
    if (!(rect.x0 <= rect.x1 && rect.y0 <= rect.y1))
        return;
    const Vec2 low = FrameScreenToClient(ThisFrame(), {rect.x0, rect.y0});
    const Vec2 high = FrameScreenToClient(ThisFrame(), {rect.x1, rect.y1});
    // Asks for a rectangle exactly one page high whose upper edge is the bag's top, y growing
    // upwards. With the top at 300 and a page of 120 it spans 180 to 300, which lines the bag up
    // with the top of the view however tall the bag is.
    const float page = static_cast<float>(CtlViewGetScrollData(inset->GetView()).page);
    CtlViewScrollToRect(inset->GetView(), {low.x, high.y - page, high.x, high.y});
}

void CInventoryPage::OnSearchChanged() {
    TFArray<wchar> text;
    CtlEditGetTextToArray(Child(INVENTORY_PAGE_CHILD_SEARCH), &text);
    CBagContainerFrame* container = GetContainer();
    if (!container)
        return;
    // Indices without a view are skipped. When the array is empty the views get a literal, so
    // nothing depends on what Ptr() returns then.
    for (uint32_t i = 0; i < SECTIONS_MAX; ++i)
        if (CViewFrame* view = container->GetBagView(i))
            view->SetSearchText(text.Count() ? text.Ptr() : u"");
}

void CInventoryPage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (rec && rec->childCode == INVENTORY_PAGE_CHILD_SEARCH && rec->notifyId == CTL_EDIT_NOTIFY_CHANGED)
            OnSearchChanged();
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // A working copy, because each consuming step below shrinks it: meters take the bottom,
        // search the top, and the view fills what remains.
        RectF margins = rec->content;
        const FrameId karma = Child(INVENTORY_PAGE_CHILD_KARMA), money = Child(INVENTORY_PAGE_CHILD_MONEY);
        FramePlaceInMargins(karma, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &margins, nullptr);
        FramePlaceInMargins(money, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &margins, nullptr);
        // Both meters share one row, so the taller one decides how much height is taken away.
        const float meters = std::max(FrameGetNativeSize(karma).y, FrameGetNativeSize(money).y);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, meters + METER_GAP);
        // Search gets its own copy so that its width cap does not narrow the bag view.
        RectF search = margins;
        search.x1 = std::min(search.x1, search.x0 + INVENTORY_PAGE_SEARCH_WIDTH);
        FramePlaceInMargins(Child(INVENTORY_PAGE_CHILD_SEARCH),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &search, nullptr);
        // Placing the search box lowered search.y1 by its height; only that edge is carried back.
        // If it is now 400, the view's top is at 396.
        margins.y1 = search.y1 - SEARCH_GAP;
        FramePlaceInMargins(Child(INVENTORY_PAGE_CHILD_VIEW), FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT,
                            &margins, nullptr);
    }
}

int32_t CInventoryPage::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Only the measured width is used. Height comes from a fixed minimum instead, as the bags
    // scroll: a search box of 20 and meters of 18 and 16 give 20 + 4 + 195 + 5 + 19 = 243.
    const Vec2 view = FrameMeasureNativeSize(Child(INVENTORY_PAGE_CHILD_VIEW), {query->availableWidth, query->availableHeight});
    const float search = FrameGetNativeSize(Child(INVENTORY_PAGE_CHILD_SEARCH)).y;
    const float meters = std::max(FrameGetNativeSize(Child(INVENTORY_PAGE_CHILD_MONEY)).y + 1.0f,
                                  FrameGetNativeSize(Child(INVENTORY_PAGE_CHILD_KARMA)).y + 1.0f);
    *query->nativeSize = {view.x, search + SEARCH_GAP + VIEW_MIN_HEIGHT + METER_GAP + meters};
    return 0;
}

// Ignores its arguments, as RefreshMoney rereads the current source.
void CInventoryPage::OnCoinsChanged(CharClient::ICharacter*, uint32_t) {
    RefreshMoney();
}

void CInventoryPage::OnItemDefNotice(CharClient::ICharacter*, const Content::CItemDef* itemDef) {
    UiPlayItemSound(itemDef, 1);
}

// Destroys the whole page rather than leaving it bound to a dead inventory; notices about another
// character are ignored.
void CInventoryPage::OnInventoryDestroyed(CharClient::ICharacter* character) {
    if (character == m_character)
        FrameDestroy(ThisFrame());
}

// Rereads karma from the stats instead of using the argument, which holds the previous value.
void CInventoryPage::OnKarmaChanged(CharClient::ICharacter* character, uint32_t) {
    if (character == m_character && m_character->GetCoreStats())
        FrameSendMsg(Child(INVENTORY_PAGE_CHILD_KARMA), METER_MSG_SET_VALUE, m_character->GetCoreStats()->GetKarma(),
                     nullptr);
}

void CInventoryPage::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (character == m_character)
        FrameDestroy(ThisFrame());
}

void CInventoryPage::OnBankCoinsChanged(CharClient::CPlayer* player) {
    if (player == m_player)
        RefreshMoney();
}

void CInventoryPage::OnPlayerDestroyed(CharClient::CPlayer* player) {
    if (player == m_player)
        FrameDestroy(ThisFrame());
}

}  // namespace Ui::Inventory
