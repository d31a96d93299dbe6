/*
 * Picks the equipped items that an item would replace and shows their tooltips in a column beside
 * the hovered item's own. Create copies the parameters, registers for inventory and item notices
 * and calls Build, which makes a dialog per equipped item under codes 1 and up and the hovered
 * item's under code 0. NativeSize and Layout walk those codes up to m_comparisonCount, so Build
 * has to leave the count and the children in step. A weapon set change runs Build again; losing
 * the item stops further builds and leaves the tooltips standing.
 */
#include "Game/Ui/Widgets/ToolTip/ItemComparisonToolTip.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharNotify.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"

#include <algorithm>

namespace Ui::ToolTip {

namespace {

using ItemClient::IItem;
using namespace ConstItem;

constexpr const wchar* TAG = u"CItemComparisonToolTipFrame";
constexpr uint32_t LEVEL_ONLY_FAILURE = 0x10;
// ItemToolTip.cpp declares the same number for its handler, so the two must change together.
constexpr uint32_t MSG_HEADER_HEIGHT = 71;
constexpr uint32_t TRINKET_AMULET = 1;
constexpr uint32_t WEAPON_BUNDLE_SMALL = 17;
constexpr uint32_t WEAPON_BUNDLE_LARGE = 18;

uint32_t TypeOf(const Content::CItemDef* def) {
    return def ? def->m_Type : 0xFFFFFFFFu;
}

CharClient::IInventory* ControlledInventory() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::ICharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character ? character->GetInventory() : nullptr;
}

// An item that fails on level alone still counts as fitting. The flags must equal 0x10 exactly:
// 0x11 carries a second failure and is refused. The inventory must not be null.
bool Accepts(CharClient::IInventory* inventory, const Content::CItemDef* def, uint32_t slot) {
    uint32_t flags = 0;
    return inventory->CanEquipItemDef(def, slot, &flags) || flags == LEVEL_ONLY_FAILURE;
}

// The slot numbers serve to ask the equip rules; the items compared come from the selected weapon
// sets. Main hand, off hand and third slot are tried in that order, which becomes the order of the
// tooltips.
void ComparableWeapons(CharClient::IInventory* inventory, const Content::CItemDef* def, TFArray<IItem*>* out) {
    const bool pvp = MissionIsPvpMap();
    const uint32_t mainSlot = pvp ? 50 : 29, offSlot = pvp ? 51 : 30, thirdSlot = pvp ? 48 : 24;
    const Content::CItemWeapon* weapon = def->GetItemWeapon();
    const bool twoHanded = weapon && WeaponTypeIsTwoHanded(weapon->m_Type);
    IItem* main = inventory->GetSelectedMainHandItem(0);
    IItem* off = inventory->GetSelectedOffHandItem(0);
    IItem* third = inventory->GetSelectedMainHandItem(1);
    const bool mainAccepted = Accepts(inventory, def, mainSlot);
    if (mainAccepted) {
        if (main)
            out->Add(main);
        // A two-handed weapon displaces the off hand as well. The test against main keeps one item
        // from being listed twice.
        if (twoHanded && off && off != main)
            out->Add(off);
    }
    // An either-hand weapon would go to an empty main hand and replace nothing, so the off hand
    // counts when the main hand is filled or refuses the weapon. With a sword and an axe held, a
    // new sword lists both; with the main hand empty it lists neither.
    if (Accepts(inventory, def, offSlot) && !twoHanded && off && off != main && (!mainAccepted || main))
        out->Add(off);
    if (Accepts(inventory, def, thirdSlot) && third)
        out->Add(third);
}

// Stricter than Accepts: a level failure means no here.
bool BothHandsAccept(CharClient::IInventory* inventory, const Content::CItemDef* def) {
    return inventory && inventory->CanEquipItemDef(def, inventory->GetSelectedMainHandSlot(0)) &&
           inventory->CanEquipItemDef(def, inventory->GetSelectedOffHandSlot(0));
}

}  // namespace

// Appends to outItems without clearing it. Items other than weapons are tried against the
// equipment slots in rising order, so two worn accessories come out in slot order.
void ItemComparableItems(const Content::CItemDef* itemDef, TFArray<IItem*>* outItems) {
    ASSERTMSG(itemDef != nullptr, "itemDef != NULL");
    ASSERTMSG(outItems, "outItems");
    CharClient::IInventory* inventory = ControlledInventory();
    if (!itemDef || !outItems || !inventory)
        return;
    if (TypeOf(itemDef) == ITEM_TYPE_WEAPON) {
        TFArray<IItem*> weapons;
        ComparableWeapons(inventory, itemDef, &weapons);
        // Bundles, and items without a weapon definition, are dropped here, after the hands have
        // been worked out.
        for (IItem* item : weapons) {
            const Content::CItemWeapon* weapon = item->GetDef() ? item->GetDef()->GetItemWeapon() : nullptr;
            if (!weapon)
                continue;
            if (weapon->m_Type != WEAPON_BUNDLE_SMALL && weapon->m_Type != WEAPON_BUNDLE_LARGE)
                outItems->Add(item);
        }
        return;
    }
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        if (Accepts(inventory, itemDef, slot))
            if (IItem* equipped = inventory->GetEquipmentSlotItem(slot))
                outItems->Add(equipped);
}

void ItemComparableItemsOf(IItem* item, TFArray<IItem*>* outItems) {
    ASSERTMSG(item, "item");
    if (!item)
        return;
    if (CharClient::IInventory* inventory = ControlledInventory()) {
        // A worn item is compared with itself alone, so the search ends at the slot that holds it
        // and the equip rules are not asked.
        for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
            if (inventory->GetEquipmentSlotItem(slot) == item) {
                outItems->Add(item);
                return;
            }
        }
    }
    ItemComparableItems(item->GetDef(), outItems);
}

void CItemComparisonToolTipFrame::Create(const FrameParam* createParam) {
    const ItemToolTipCreateParams* params = createParam ? createParam->As<const ItemToolTipCreateParams>() : nullptr;
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    // The fields are copied because Build can run again after the caller's parameters are gone.
    m_createParams.comparisonDefs.SetGrowStep(64);
    m_createParams.comparisonDefs.Assign(params->comparisonDefs);
    m_createParams.count = params->count;
    m_createParams.flags = params->flags;
    m_createParams.item = params->item;
    m_createParams.itemDef = params->itemDef;
    m_createParams.artItemDef = params->artItemDef;
    m_createParams.suffixUpgrade = params->suffixUpgrade;
    CharClient::CContext* chars = CharClientContext();
    m_character = chars ? chars->GetControlledCharacter() : nullptr;
    if (m_character && m_character->GetInventory())
        m_character->GetInventory()->RegisterNotify(this, TAG);
    if (m_createParams.item)
        m_createParams.item->AddNotify(this);
    // Comes last, since Build reads the copied parameters and m_character.
    Build();
}

void CItemComparisonToolTipFrame::Teardown() {
    // Both pointers may already be null: OnInventoryDestroyed and OnItemDestroyed unregister and
    // clear them, so nothing is unregistered twice.
    if (m_character && m_character->GetInventory())
        m_character->GetInventory()->UnregisterNotify(this, TAG);
    m_character = nullptr;
    if (m_createParams.item)
        m_createParams.item->RemoveNotify(this);
    m_createParams.item = nullptr;
}

// Code 0 is the hovered item, higher codes are the equipped ones. Returns 0 if the dialog could
// not be made.
FrameId CItemComparisonToolTipFrame::AddDialog(int32_t code, ItemToolTipCreateParams* params, bool firstBuild) {
    const uint32_t styles = FrameTestStyles(ThisFrame(), 0xFFFFFF00u);
    const FrameId dialog = CtlDialogCreate(ThisFrame(), styles, code, 0, &CItemToolTipFrame::Proc, params);
    if (!dialog)
        return 0;
    // A rebuild uses zero for the first and third wipe values on both kinds of dialog. A first
    // build sets them for the equipped ones and leaves the hovered dialog as it was created.
    if (code != 0)
        firstBuild ? CtlDialogSetWipeParams(dialog, 0.35f, 0.35f, 0.5f, 0.2f, 0.0f)
                   : CtlDialogSetWipeParams(dialog, 0.0f, 0.35f, 0.0f, 0.2f, 0.0f);
    else if (!firstBuild)
        CtlDialogSetWipeParams(dialog, 0.0f, 0.35f, 0.0f, 0.2f, 0.0f);
    CtlTooltipSetDialogLook(dialog);
    return dialog;
}

void CItemComparisonToolTipFrame::Build() {
    if (m_itemGone)
        return;
    // Read before the children are destroyed, or a rebuild would look like a first build.
    const bool firstBuild = FrameGetChild(ThisFrame(), 0) == 0;
    FrameDestroyChildren(ThisFrame());
    m_comparisonCount = 0;
    // The hovered tooltip gets these flags as they are, and this one would give it the header of
    // an equipped item.
    ASSERTMSG(!(m_createParams.flags & ::ToolTip::ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED),
              "!IS_TRUE(m_createParams.flags & ToolTip::ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED)");
    m_createParams.comparisonDefs.SetCount(0);
    TFArray<IItem*> equipped;
    equipped.SetGrowStep(64);
    if (m_createParams.item)
        ItemComparableItemsOf(m_createParams.item, &equipped);
    else if (m_createParams.itemDef)
        ItemComparableItems(m_createParams.itemDef, &equipped);
    const Content::CItemDef* def = m_createParams.item ? m_createParams.item->GetDef() : m_createParams.itemDef;
    CharClient::IInventory* inventory = m_character ? m_character->GetInventory() : nullptr;
    // Decides which side shows the comparison. When the item could go in either of two filled
    // slots, the equipped tooltips are set against the hovered definition; otherwise the hovered
    // tooltip takes the whole list.
    bool combine = false;
    if (equipped.Count() > 1 && def) {
        if (TypeOf(def) == ITEM_TYPE_WEAPON)
            combine = BothHandsAccept(inventory, def);
        else if (TypeOf(def) == ITEM_TYPE_TRINKET)
            combine = def->GetItemTrinket() && def->GetItemTrinket()->m_Type != TRINKET_AMULET;
    }
    for (IItem* item : equipped) {
        ItemToolTipCreateParams params;
        params.comparisonDefs.SetGrowStep(64);
        params.item = item;
        params.flags = ::ToolTip::ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED;
        if (combine)
            params.comparisonDefs.Add(def);
        else
            m_createParams.comparisonDefs.Add(item->GetDef());
        ++m_comparisonCount;
        // params is a local, so the tooltip has to copy what it keeps while it is being created,
        // as its Init does.
        AddDialog(static_cast<int32_t>(m_comparisonCount), &params, firstBuild);
    }
    // Made last, because the loop above may fill the comparisonDefs that this tooltip copies on
    // creation.
    AddDialog(0, &m_createParams, firstBuild);
}

void CItemComparisonToolTipFrame::Layout(const FrameLayoutRec& rec) {
    const float w = rec.width, h = rec.height;
    const Vec2 mouse = FrameScreenToClient(ThisFrame(), FrameGetMousePos());
    // y grows upwards, so 0 and 1 are the lower left and right quarters, 2 and 3 the upper ones.
    // In a host 400 by 300 a pointer at (300, 200) gives 1 + 2 = 3.
    m_layout = (mouse.x < w / 2.0f ? 0u : 1u) + (mouse.y < h / 2.0f ? 0u : 2u);
    ASSERTMSG(m_layout != ITEM_COMPARISON_LAYOUTS, "m_layout != LAYOUTS");
    // Equipped tooltips have a header row that the hovered one lacks. The height stays 0 when
    // there is no comparison.
    float header = 0.0f;
    if (const FrameId first = FrameGetChild(ThisFrame(), 1))
        FrameSendMsg(CtlDialogGetPageFrame(first), MSG_HEADER_HEIGHT, &header, nullptr);
    float columnWidth = 0.0f, columnHeight = 0.0f;
    for (uint32_t i = 1; i <= m_comparisonCount; ++i) {
        const Vec2 size =
            FrameMeasureNativeSize(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)), {ITEM_COMPARISON_MEASURE_WIDTH, h});
        columnWidth = std::max(columnWidth, size.x);
        columnHeight += size.y + (i > 1 ? ITEM_COMPARISON_GAP : 0.0f);
    }
    const Vec2 own = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), 0), {ITEM_COMPARISON_MEASURE_WIDTH, h});
    // The hovered dialog is made taller by the header, and b - header gives its own height back.
    // With own.y 200, a column 400 high and content from 0 to 500, the column below starts at
    // min(200, 100) = 100, so its top just meets 500.
    const float b = own.y + header;
    // The hovered tooltip goes to the pointer's side and the column to the opposite edge.
    const bool left = m_layout == 0 || m_layout == 2;
    const bool bottom = m_layout == 0 || m_layout == 1;
    const uint32_t horizontal = left ? FRAME_MARGINS_PLACE_LEFT : FRAME_MARGINS_PLACE_RIGHT;
    const uint32_t vertical = bottom ? FRAME_MARGINS_PLACE_BOTTOM : FRAME_MARGINS_PLACE_TOP;
    RectF column = rec.content;
    if (left)
        column.x0 = column.x1 - columnWidth;
    else
        column.x1 = column.x0 + columnWidth;
    // Raised to line up with the hovered tooltip's name, but never so far
    // that the column's top leaves the host.
    if (bottom && m_comparisonCount && b > header)
        column.y0 = std::max(column.y0, std::min(b - header, column.y1 - columnHeight));
    // Stops once the margins are used up, leaving the remaining tooltips unplaced.
    for (uint32_t i = 1; i <= m_comparisonCount && column.x0 <= column.x1 && column.y0 <= column.y1; ++i) {
        FramePlaceInMargins(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)),
                            horizontal | vertical | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &column, nullptr);
        FrameMarginsConsume(vertical, &column, ITEM_COMPARISON_GAP);
    }
    const float x = (m_layout == 1 || m_layout == 3) ? w - own.x : 0.0f;
    const float y = m_layout == 0 ? std::max(0.0f, header - b) : h - b;
    FrameSetPlacement(FrameGetChild(ThisFrame(), 0), {x, y}, {own.x, b});
}

void CItemComparisonToolTipFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // The quarter depends on where the host lies relative to the pointer, so a new rectangle needs
    // a new layout.
    if (msgId == FRAME_MSG_RECT_CHANGED)
        FrameInvalidateLayout(ThisFrame());
    else if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

int32_t CItemComparisonToolTipFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    float columnWidth = 0.0f, columnHeight = 0.0f, header = 0.0f;
    // Has to add up heights and gaps as Layout does. Two equipped tooltips of 180 need 180 + 20 +
    // 180 = 380, which wins over a hovered one of 300 plus a header of 18.
    for (uint32_t i = 1; i <= m_comparisonCount; ++i) {
        const FrameId dialog = FrameGetChild(ThisFrame(), static_cast<int32_t>(i));
        const Vec2 size = FrameMeasureNativeSize(dialog, {ITEM_COMPARISON_MEASURE_WIDTH, query->availableHeight});
        columnWidth = std::max(columnWidth, size.x);
        columnHeight += size.y + (i > 1 ? ITEM_COMPARISON_GAP : 0.0f);
        float h = 0.0f;
        FrameSendMsg(CtlDialogGetPageFrame(dialog), MSG_HEADER_HEIGHT, &h, nullptr);
        header = std::max(header, h);
    }
    const Vec2 own = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), 0), {ITEM_COMPARISON_MEASURE_WIDTH,
                                                                            query->availableHeight});
    *query->nativeSize = {columnWidth + (m_comparisonCount ? ITEM_COMPARISON_GAP : 0.0f) + own.x,
                          std::max(columnHeight, own.y + header)};
    return 0;
}

void CItemComparisonToolTipFrame::OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t, uint32_t) {
    ASSERTMSG(character == m_character, "character == m_character");
    // Another set may hold other weapons, so the comparison is picked afresh.
    if (character == m_character)
        Build();
}

void CItemComparisonToolTipFrame::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    // Unregistered while the inventory can still be reached; clearing m_character then keeps
    // Teardown from doing it again.
    if (m_character && m_character->GetInventory())
        m_character->GetInventory()->UnregisterNotify(this, TAG);
    m_character = nullptr;
}

void CItemComparisonToolTipFrame::OnItemDestroyed(IItem* item) {
    ASSERTMSG(m_createParams.item == item, "m_createParams.item == item");
    if (item != m_createParams.item)
        return;
    item->RemoveNotify(this);
    m_createParams.item = nullptr;
    // Without this flag a later Build would destroy the tooltips and could be left with no item or
    // definition to show.
    m_itemGone = true;
}

}  // namespace Ui::ToolTip
