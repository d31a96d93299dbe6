/*
 * Shows a player's bags or account storage as a column of collapsible sections. The section index
 * doubles as child code, so a section is found again through FrameGetChild and no separate list is
 * kept. SetPlayer and SetLocationType choose the source and rebuild the column, while OnBagChanged
 * replaces one section. AddSection turns an index into a slot range for the section's view, and
 * layout and measuring work on whichever children exist. The player and inventory pointers are
 * held together with a notify registration, which Unregister drops.
 */
#include "Game/Ui/Widgets/Inventory/InvBagContainer.h"

#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharNotify.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ui::Inventory {

namespace {

using namespace ConstItem;

constexpr const wchar* TAG = u"Bag Container Frame";
constexpr uint32_t SECTION_STYLES = 0x230;
constexpr uint32_t SECTIONS_MAX = 10;

}  // namespace

// Each pointer is cleared once its registration is dropped, so a repeated call does nothing and
// several teardown paths may reach it.
void CBagContainerFrame::Unregister() {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, TAG);
    m_inventory = nullptr;
    if (m_player)
        m_player->UnregisterNotify(this);
    m_player = nullptr;
}

void CBagContainerFrame::Teardown() {
    Unregister();
}

// Account sections use the same child codes as bags, so letting them through here would overwrite
// the bags' saved bits.
bool CBagContainerFrame::UsesPref() const {
    return m_locationType == LOCATION_INVENTORY && !FrameTestStyles(ThisFrame(), BAG_CONTAINER_STYLE_NO_PREF);
}

// Gives an upper bound for the indices, not the number of children: AddSection skips empty bag
// slots. Without a source it is 0, so Rebuild leaves the column empty.
uint32_t CBagContainerFrame::SectionCount() const {
    if (m_locationType == LOCATION_INVENTORY)
        return m_inventory ? std::min(m_inventory->GetBagSlotCount(), CharClient::CHAR_INVENTORY_BAGS_MAX) : 0;
    if (m_locationType == LOCATION_INVENTORY_ACCOUNT)
        return m_player ? std::min(m_player->GetAccountMgr()->GetBankTabCount(), SECTIONS_MAX) : 0;
    return 0;
}

void CBagContainerFrame::AddSection(uint32_t index) {
    if (!m_inventory)
        return;
    uint32_t first = 0, last = 0;
    const wchar* title = nullptr;
    if (m_locationType == LOCATION_INVENTORY) {
        // An empty slot returns before anything is created, leaving a gap in the child codes
        // instead of shifting later bags.
        ItemClient::IItem* bag = m_inventory->GetBag(index);
        if (!bag)
            return;
        title = bag->GetDef() ? ContentTextToString(bag->GetDef()->m_TextName) : nullptr;
        // The stride is the maximum bag size, so a bag's first slot does not depend on the sizes
        // of the bags before it.
        first = index * CharClient::CHAR_INVENTORY_BAG_MAX_SIZE;
        last = first + std::min(m_inventory->GetBagSize(index), CharClient::CHAR_INVENTORY_BAG_MAX_SIZE);
    } else {
        // The range is half open: index 2 covers slots 48 up to, but not including, 72.
        first = index * ACCOUNT_SECTION_SLOTS;
        last = first + ACCOUNT_SECTION_SLOTS;
    }
    const FrameId section = CtlCollapsibleCreate(ThisFrame(), SECTION_STYLES, static_cast<int32_t>(index), 0,
                                                 &CViewFrame::Proc, nullptr, title);
    if (CViewFrame* view = CViewFrame::FromFrameId(CtlCollapsibleGetContentFrame(section))) {
        view->SetInventory(m_inventory);
        view->SetRange(first, last, m_locationType);
    }
    // Bit number index holds the open state. With 0xF7, index 3 gives 0x1E & 1 = 0, closed, and
    // index 1 gives 0x7B & 1 = 1, open.
    if (UsesPref())
        CtlCollapsibleSetOpen(section, (PrefGetValue(BAG_CONTAINER_PREF_EXPANDED) >> index) & 1u, false);
}

void CBagContainerFrame::Rebuild() {
    // The old children must go first because the new sections reuse their child codes.
    FrameDestroyChildren(ThisFrame());
    const uint32_t count = SectionCount();
    for (uint32_t i = 0; i < count; ++i)
        AddSection(i);
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CBagContainerFrame::SetPlayer(CharClient::CPlayer* player) {
    if (player == m_player)
        return;
    // Must run before m_player is replaced, since it unregisters from the old pointers. It also
    // nulls m_inventory, so a player without a controlled character ends up with no sections.
    Unregister();
    m_player = player;
    if (m_player) {
        m_player->RegisterNotify(this);
        if (CharClient::ICharacter* character = m_player->GetControlledCharacter())
            m_inventory = character->GetInventory();
        if (m_inventory)
            m_inventory->RegisterNotify(this, TAG);
    }
    Rebuild();
}

void CBagContainerFrame::SetLocationType(uint32_t locationType) {
    if (locationType == m_locationType)
        return;
    m_locationType = locationType;
    Rebuild();
}

void CBagContainerFrame::ExpandBag(uint32_t bagIndex) {
    if (const FrameId section = FrameGetChild(ThisFrame(), static_cast<int32_t>(bagIndex)))
        CtlCollapsibleSetOpen(section, true, true);
}

CViewFrame* CBagContainerFrame::GetBagView(uint32_t bagIndex) const {
    const FrameId section = FrameGetChild(ThisFrame(), static_cast<int32_t>(bagIndex));
    return section ? CViewFrame::FromFrameId(CtlCollapsibleGetContentFrame(section)) : nullptr;
}

void CBagContainerFrame::GetBagRect(uint32_t bagIndex, RectF* rect) const {
    // A missing section yields an inverted rectangle, which leaves the other operand unchanged in
    // a min/max union.
    const float inf = std::numeric_limits<float>::infinity();
    *rect = {inf, inf, -inf, -inf};
    if (const FrameId section = FrameGetChild(ThisFrame(), static_cast<int32_t>(bagIndex)))
        *rect = FrameGetRect(section);
}

void CBagContainerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (rec && UsesPref() && rec->childCode >= 0 && rec->childCode < 8 &&
            rec->notifyId == CTL_COLLAPSIBLE_NOTIFY_TOGGLED) {
            // Clears the section's bit, then sets it again only if the section is now open.
            // Closing section 3 with 0xFF stored gives 0xFF & ~0x08 = 0xF7.
            const uint32_t bit = 1u << rec->childCode;
            uint32_t value = PrefGetValue(BAG_CONTAINER_PREF_EXPANDED) & ~bit;
            if (CtlCollapsibleIsOpen(rec->childId))
                value |= bit;
            PrefSetValue(BAG_CONTAINER_PREF_EXPANDED, value);
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // Works on a copy that shrinks with each placed section, so the untouched content
        // rectangle can still be compared with it below.
        RectF margins = rec->content;
        for (uint32_t i = 0; i < CharClient::CHAR_INVENTORY_BAGS_MAX + 2; ++i)
            if (const FrameId section = FrameGetChild(ThisFrame(), static_cast<int32_t>(i)))
                FramePlaceInMargins(section,
                                    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                        FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                                    &margins, nullptr);
        // The tail is the distance y1 moved during placement: from 300 down to 180 gives 120.
        if (const FrameId view = CtlViewFromPage(ThisFrame()))
            CtlViewSetScrollTailY(view, static_cast<int32_t>(std::lround(rec->content.y1 - margins.y1)));
    }
}

// Sections stack, so widths take the maximum and heights add up: 200x50 and 180x70 give 200x120.
// The result travels through query->nativeSize; the return value is 0 either way.
int32_t CBagContainerFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 size = {0.0f, 0.0f};
    for (uint32_t i = 0; i < SECTIONS_MAX; ++i) {
        if (const FrameId section = FrameGetChild(ThisFrame(), static_cast<int32_t>(i))) {
            const Vec2 s = FrameMeasureNativeSize(section, {query->availableWidth, query->availableHeight});
            size.x = std::max(size.x, s.x);
            size.y += s.y;
        }
    }
    *query->nativeSize = size;
    return 0;
}

void CBagContainerFrame::OnBagChanged(CharClient::ICharacter*, ItemClient::IItem*, uint32_t bagSlot) {
    // In the account location the same child code belongs to a storage section, which must not be
    // destroyed for a bag change.
    if (m_locationType != LOCATION_INVENTORY)
        return;
    if (const FrameId old = FrameGetChild(ThisFrame(), static_cast<int32_t>(bagSlot)))
        FrameDestroy(old);
    // If the slot is now empty, AddSection creates nothing and the column just closes up.
    if (bagSlot < SectionCount())
        AddSection(bagSlot);
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

// Drops only the inventory half; the player registration stays, so player events still arrive.
void CBagContainerFrame::OnInventoryDestroyed(CharClient::ICharacter*) {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, TAG);
    m_inventory = nullptr;
}

void CBagContainerFrame::OnBankTabCountChanged(CharClient::CPlayer* player) {
    if (player == m_player && m_locationType == LOCATION_INVENTORY_ACCOUNT)
        Rebuild();
}

void CBagContainerFrame::OnPlayerDestroyed(CharClient::CPlayer* player) {
    // The inventory was reached through this player, so both registrations are released together.
    if (player == m_player)
        Unregister();
}

}  // namespace Ui::Inventory
