/*
 * Shows one recipe as an output item panel above a list of four ingredient rows.
 * CRecipeDetailsFrame::SetRecipe hands the recipe to the panel and one ingredient, or null, to
 * each row. Panel and rows each register with the controlled character's inventory and count again
 * from scratch when it reports a change, so no running totals are kept. A row is registered only
 * while it has an ingredient, the panel from its constructor on; both must unregister under the
 * same tag before they go away.
 */
#include "Game/Ui/Widgets/Crafting/Crafting.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Item/ItemRarity.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Crafting {

namespace {

constexpr int32_t ROW_CHILD_ICON = 0;
constexpr int32_t ROW_CHILD_NEED = 1;
constexpr int32_t ROW_CHILD_NAME = 2;
constexpr uint32_t ROW_COUNT = 4;
// Sets a floor above the 64 unit icon, so a row with short texts is 74 high and only taller text
// makes it grow.
constexpr float ROW_MIN_HEIGHT = 74.0f;
constexpr float ICON_SIZE = 64.0f;
constexpr float INSET = 8.0f;
constexpr float ROW_GAP = 3.0f;
constexpr uint32_t TEXT_NUMBER = 49780;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t TEXT_COLORED = 47773;
constexpr uint32_t TEXT_NAME_HAVE = 48013;
constexpr int32_t DETAILS_CHILD_DIVIDER = 0;
constexpr int32_t DETAILS_CHILD_ROWS = 1;
constexpr int32_t DETAILS_CHILD_ITEM = 2;
constexpr int32_t DETAILS_CHILD_ITEM_HEADING = 3;
constexpr int32_t DETAILS_CHILD_ROWS_HEADING = 4;
constexpr int32_t ITEM_CHILD_ICON = 0;
constexpr int32_t ITEM_CHILD_OWNED = 1;
constexpr int32_t ITEM_CHILD_NAME = 2;
constexpr float ITEM_HEIGHT = 70.0f;
constexpr float UNLIMITED = 1.0e9f;
// Shared by ingredient rows and the item panel. Both use codes 0 to 2 for their own children, so 3
// is free in each; a fourth child in either would need another code.
constexpr int32_t CHILD_TOOLTIP = 3;

// Gives null when the context, the controlled character or its inventory is missing, so callers
// have to test the result before they register.
CharClient::IInventory* ControlledInventory() {
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character ? character->GetInventory() : nullptr;
}

const Content::CItemDef* ItemDefOf(const Content::IContentDef* def) {
    return Content::ContentDefCast<Content::CItemDef>(def);
}

// A null def, a null path and an empty path all end as a null image, which lets one call both set
// and clear an icon.
void ShowIcon(FrameId frame, const Content::CItemDef* def) {
    if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(frame))
        image->SetImage(def && def->m_FileIcon.str && def->m_FileIcon.str[0] ? def->m_FileIcon.str : nullptr,
                        {ICON_SIZE, ICON_SIZE});
}

// Works on a copy of the content rectangle, and every placement and gap is taken from that same
// copy, so the rows stack downwards in list order. The gap after the last row has no effect, as
// nothing is placed after it.
void RowsLayout(const TFArray<FrameId>& items, const FrameLayoutRec* layout) {
    RectF m = layout->content;
    for (uint32_t i = 0; i < items.Count(); ++i) {
        FramePlaceInMargins(items[i], 0x130, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, ROW_GAP);
    }
}

// Takes the widest row for the width and adds up the heights plus the gaps between rows. Four rows
// at the minimum height give 4 * 74 + 3 * 3 = 305. RowsLayout uses the same ROW_GAP, and the two
// must agree or the list gets the wrong height.
void RowsNativeSize(const TFArray<FrameId>& items, const FrameNativeSizeRec* query) {
    Vec2 size = {0.0f, 0.0f};
    for (uint32_t i = 0; i < items.Count(); ++i) {
        const Vec2 row = FrameGetNativeSize(items[i]);
        size.x = std::max(size.x, row.x);
        size.y += row.y;
    }
    // There is one gap fewer than there are rows. An empty list has to be kept out, because
    // Count() - 1 is meaningless for it.
    if (items.Count())
        size.y += ROW_GAP * static_cast<float>(items.Count() - 1);
    *query->nativeSize = size;
}

}  // namespace

// CRequiredIngredientFrame

CRequiredIngredientFrame::~CRequiredIngredientFrame() {
    // The inventory was given this frame as a listener and must not go on notifying it after it is
    // destroyed.
    Unregister();
}

// May be called any number of times: the pointer is cleared after the first call, so later ones do
// nothing. The tag has to match the one SetIngredient registers with.
void CRequiredIngredientFrame::Unregister() {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"RequiredIngredient");
    m_inventory = nullptr;
}

void CRequiredIngredientFrame::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    CtlTextSetStyle(FrameCreate(self, 0x1010, ROW_CHILD_NEED, CtlTextProc, nullptr), 19);
    FrameCreate(self, 0x10, ROW_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    CtlTextSetStyle(FrameCreate(self, 0x1010, ROW_CHILD_NAME, CtlTextProc, nullptr), 5);
    // Mouse input is enabled on the row itself, since its own FrameMessage opens the tooltip on
    // FRAME_MSG_MOUSE_OVER.
    FrameMouseEnable(self, 0x10);
}

// Registers on the first ingredient and keeps that registration when one ingredient replaces
// another, so the row is never registered twice. A null ingredient empties the row and ends the
// registration.
void CRequiredIngredientFrame::SetIngredient(const Content::CCraftingRecipeIngredient* ingredient) {
    m_ingredient = ingredient;
    if (!ingredient) {
        Unregister();
    } else if (!m_inventory) {
        m_inventory = ControlledInventory();
        ASSERTMSG(m_inventory, "m_inventory");
        if (m_inventory)
            m_inventory->RegisterNotify(this, u"RequiredIngredient");
    }
    // Has to come last: the count it shows needs both m_ingredient and m_inventory to be set
    // already.
    Refresh();
}

// Counts anew on each call. No ingredient, an ingredient that is not an item, or no inventory all
// count as 0.
uint32_t CRequiredIngredientFrame::Have() const {
    const Content::CItemDef* def = m_ingredient ? ItemDefOf(m_ingredient->GetItem()) : nullptr;
    return def && m_inventory ? m_inventory->CountItemDef(def) : 0;
}

// Accepts a null item, which OnItemMoved relies on when a slot turns out to be empty.
bool CRequiredIngredientFrame::IsIngredient(const ItemClient::IItem* item) const {
    return item && m_ingredient && ItemDefKey(item->GetDef()) == m_ingredient->GetItem();
}

// Packs alpha into the top byte and the colour below it. Odd child codes get half the alpha, which
// makes the rows alternate, and a row that is short of items turns red. With child code 1, 5
// needed and 3 owned the result is 0x80E61E1E; with child code 0 and enough owned it is
// 0xFF000000.
uint32_t CRequiredIngredientFrame::BackgroundColor() const {
    // The clamp comes before the cast because a count of -1 would otherwise become 4294967295 and
    // the row would always be short.
    const bool short_ = m_ingredient && Have() < static_cast<uint32_t>(std::max(m_ingredient->GetCount(), 0));
    const uint32_t alpha = (FrameGetChildCode(ThisFrame()) % 2) ? 128u : 255u;
    return (alpha << 24) | (short_ ? 0x00E61E1Eu : 0u);
}

// Rebuilds both texts and the icon from m_ingredient and a fresh count. The inventory callbacks
// call this instead of adjusting numbers, so calling it too often costs time but cannot make the
// count drift.
void CRequiredIngredientFrame::Refresh() {
    const FrameId self = ThisFrame();
    if (m_ingredient) {
        const Content::CItemDef* def = ItemDefOf(m_ingredient->GetItem());
        CtlTextSetText(FrameGetChild(self, ROW_CHILD_NEED),
                       TextEncodeIdArgs(TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                      static_cast<uint32_t>(std::max(m_ingredient->GetCount(), 0)))}));
        // An ingredient whose def is not an item still gets a row, with rarity 0, text id 0 and no
        // icon.
        const wchar* color = ConstItem::GetRarityColorText(def ? def->m_Rarity : 0);
        // The name and owned count are encoded first, then that whole string is put as a segment
        // into the coloured text, so the rarity colour applies to both.
        const wchar* name = TextEncodeIdArgs(TEXT_NAME_HAVE, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                                              TextEncodeId(def ? def->m_TextName : 0)),
                                                              TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, Have())});
        CtlTextSetText(FrameGetChild(self, ROW_CHILD_NAME),
                       TextEncodeIdArgs(TEXT_COLORED, {TextParamString(TEXT_PARAM_LITERAL_FIRST, color ? color : u""),
                                                       TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)}));
        ShowIcon(FrameGetChild(self, ROW_CHILD_ICON), def);
    } else {
        CtlTextSetText(FrameGetChild(self, ROW_CHILD_NEED), TextEncodeId(TEXT_LITERAL));
        CtlTextSetText(FrameGetChild(self, ROW_CHILD_NAME), TextEncodeId(TEXT_LITERAL));
        ShowIcon(FrameGetChild(self, ROW_CHILD_ICON), nullptr);
        Unregister();
    }
    // The background colour depends on the owned count, and it is only worked out again when the
    // content is rebuilt.
    FrameInvalidateContent(self);
}

void CRequiredIngredientFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawSolid(self, BackgroundColor(), rec->content, 0, {16.0f, 16.0f});
    } else if (msgId == FRAME_MSG_MOUSE_OVER) {
        // A row without an ingredient has nothing to describe, and m_ingredient is dereferenced in
        // the call, so both tests are needed.
        if (p1.U32() && m_ingredient)
            OpenItemDefTooltip(self, CHILD_TOOLTIP, ItemDefOf(m_ingredient->GetItem()), m_ingredient->GetCount());
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // The record is const and the margins calls shrink the rectangle they are given, so they
        // work on a copy.
        RectF m = rec->content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, INSET);
        FramePlaceInMargins(FrameGetChild(self, ROW_CHILD_NEED), 0x86, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, INSET);
        // Gives the icon a fixed 64 by 64 box; inputMask marks width and height as the fields that
        // are filled in.
        FrameMarginsParams icon = {};
        icon.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
        icon.width = icon.height = ICON_SIZE;
        FramePlaceInMargins(FrameGetChild(self, ROW_CHILD_ICON), 0x86, &m, &icon);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, INSET);
        // The name comes last and gets the space that the count and the icon leave on its left.
        FramePlaceInMargins(FrameGetChild(self, ROW_CHILD_NAME), 0x86, &m, nullptr);
    }
}

// Asks for the full available width and finds the height from the texts. The count is measured
// first, because its width decides how much the name gets: with 300 available and a count 20 wide,
// the name is measured at 300 - 20 - 64 = 216. The unlimited height lets a wrapped name report how
// tall it really is.
int32_t CRequiredIngredientFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const Vec2 need = FrameMeasureNativeSize(FrameGetChild(self, ROW_CHILD_NEED), {query->availableWidth, UNLIMITED});
    const Vec2 name = FrameMeasureNativeSize(FrameGetChild(self, ROW_CHILD_NAME),
                                             {query->availableWidth - need.x - ICON_SIZE, UNLIMITED});
    *query->nativeSize = {query->availableWidth, std::max({ROW_MIN_HEIGHT, ICON_SIZE, need.y, name.y})};
    return 0;
}

void CRequiredIngredientFrame::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item,
                                           uint32_t locationType, uint32_t, uint32_t) {
    ASSERTMSG(m_inventory == character->GetInventory(), "m_inventory == character->GetInventory()");
    // Items added at other locations or of another kind do not change this row, so they cause no
    // refresh.
    if (locationType == ConstItem::LOCATION_INVENTORY && IsIngredient(item))
        Refresh();
}

// The event names two slots and no item, so both are looked up after the move. When two items
// trade places, either slot may hold the ingredient.
void CRequiredIngredientFrame::OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType,
                                           uint32_t sourceSlot, uint32_t destLocationType, uint32_t destSlot) {
    ASSERTMSG(m_inventory == character->GetInventory(), "m_inventory == character->GetInventory()");
    if (!m_inventory)
        return;
    // The item now at either end, wherever it lies: one that leaves the bags
    // lowers the count as surely as one that comes in raises it.
    for (const auto& [type, slot] : {std::pair{sourceLocationType, sourceSlot}, std::pair{destLocationType, destSlot}})
        if (IsIngredient(m_inventory->GetItemAt(type, slot))) {
            // One refresh is enough even if both slots match, since it counts the whole inventory
            // again.
            Refresh();
            return;
        }
}

void CRequiredIngredientFrame::OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item,
                                             uint32_t locationType, uint32_t) {
    ASSERTMSG(m_inventory == character->GetInventory(), "m_inventory == character->GetInventory()");
    if (locationType == ConstItem::LOCATION_INVENTORY && IsIngredient(item))
        Refresh();
}

void CRequiredIngredientFrame::OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem* item,
                                                     uint32_t) {
    ASSERTMSG(m_inventory == character->GetInventory(), "m_inventory == character->GetInventory()");
    // The event carries no location to filter on here, so a change to any stack of the ingredient
    // refreshes the row.
    if (IsIngredient(item))
        Refresh();
}

// Drops the pointer while the inventory is still there to unregister from. Have() gives 0 from
// then on, and the next SetIngredient with an ingredient looks up the controlled inventory again.
void CRequiredIngredientFrame::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(m_inventory == character->GetInventory(), "m_inventory == character->GetInventory()");
    Unregister();
}

// CItemDetailsFrame

CItemDetailsFrame::CItemDetailsFrame() : m_inventory(ControlledInventory()) {
    // The inventory is looked up once, at construction. If there is none then, this panel keeps
    // m_inventory null and its owned count stays 0.
    if (m_inventory)
        m_inventory->RegisterNotify(this, u"ItemDetails");
}

CItemDetailsFrame::~CItemDetailsFrame() {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"ItemDetails");
}

// Makes the name and the icon only. The owned line has no frame until Recount finds something to
// show in it.
void CItemDetailsFrame::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    const FrameId name = FrameCreate(self, 0x10, ITEM_CHILD_NAME, CtlTextProc, nullptr);
    CtlTextSetStyle(name, 10);
    const uint32_t color = 0xFFFDEDA0;
    FrameSendMsg(name, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    FrameCreate(self, 0x10, ITEM_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
}

// Keeps the recipe pointer for later recounts and for the tooltip, so the recipe def must stay
// valid for as long as this frame shows it.
void CItemDetailsFrame::SetRecipe(const Content::CCraftingRecipeDef* recipe) {
    ASSERTMSG(recipe, "recipeDef");
    m_recipe = recipe;
    if (!recipe)
        return;
    const FrameId self = ThisFrame();
    const wchar* name = TextEncodeId(ConstCharRecipeGetName(recipe));
    const int32_t count = recipe->GetOutputItemCount();
    // A recipe that makes one item shows the plain name; other counts go through the text with a
    // number. An output of 5 passes 5 and the name, and a negative count is clamped to 0.
    CtlTextSetText(FrameGetChild(self, ITEM_CHILD_NAME),
                   count == 1 ? name
                              : TextEncodeIdArgs(49661, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                         static_cast<uint32_t>(std::max(count, 0))),
                                                         TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)}));
    ShowIcon(FrameGetChild(self, ITEM_CHILD_ICON), ItemDefOf(recipe->GetOutputItem()));
    Recount();
}

// Brings the owned line in step with the inventory. The line exists only while the count is above
// zero: it is destroyed at 0 and made again when an item turns up.
void CItemDetailsFrame::Recount() {
    const FrameId self = ThisFrame();
    const Content::CItemDef* output = m_recipe ? ItemDefOf(m_recipe->GetOutputItem()) : nullptr;
    const uint32_t owned = output && m_inventory ? m_inventory->CountItemDef(output) : 0;
    FrameId line = FrameGetChild(self, ITEM_CHILD_OWNED);
    if (!owned) {
        if (line)
            FrameDestroy(line);
        return;
    }
    if (!line) {
        line = FrameCreate(self, 0x10, ITEM_CHILD_OWNED, CtlTextProc, nullptr);
        CtlTextSetStyle(line, 4);
    }
    // output cannot be null here, because a null output makes owned 0 and has already returned
    // above.
    CtlTextSetText(line, TextEncodeIdArgs(49662, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, owned),
                                                  TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(output->m_TextName))}));
    // A line that was just created has no place yet, and the layout step positions it only if it
    // exists by then.
    FrameInvalidateLayout(self);
}

void CItemDetailsFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    // Does not return after the tooltip; the message test below ends the call for everything
    // except layout.
    if (msgId == FRAME_MSG_MOUSE_OVER && p1.U32() && m_recipe)
        OpenItemDefTooltip(ThisFrame(), CHILD_TOOLTIP, ItemDefOf(m_recipe->GetOutputItem()), m_recipe->GetOutputItemCount());
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    RectF m = rec->content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, INSET);
    FrameMarginsParams icon = {};
    icon.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
    icon.width = icon.height = ICON_SIZE;
    FramePlaceInMargins(FrameGetChild(self, ITEM_CHILD_ICON), 0x86, &m, &icon);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, INSET);
    // The owned line is optional, so it is placed only when Recount has made it, and ahead of the
    // name.
    if (const FrameId owned = FrameGetChild(self, ITEM_CHILD_OWNED))
        FramePlaceInMargins(owned, 0x105, &m, nullptr);
    FramePlaceInMargins(FrameGetChild(self, ITEM_CHILD_NAME), 6, &m, nullptr);
}

int32_t CItemDetailsFrame::NativeSize(FrameParam p1) {
    // The height is fixed at 70, which leaves 6 units beyond the icon, so showing or hiding the
    // owned line does not change the size of the panel.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, ITEM_HEIGHT};
    return 0;
}

void CItemDetailsFrame::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem*, uint32_t, uint32_t,
                                    uint32_t) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    // The item is not compared with the output. Any added item triggers a recount, and an
    // unrelated one simply gives the same number.
    Recount();
}

void CItemDetailsFrame::OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem*, uint32_t, uint32_t) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    Recount();
}

void CItemDetailsFrame::OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem*, uint32_t) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    Recount();
}

// Once this has run the panel has no inventory: nothing here looks it up again, recounts give 0,
// and the destructor skips its own unregister call.
void CItemDetailsFrame::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
              "m_inventory->GetOwnerCharacter() == character");
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"ItemDetails");
    m_inventory = nullptr;
}

// CRecipeDetailsFrame

void CRecipeDetailsFrame::Create(const FrameParam*) {
    // The order of creation does not set the order on screen. FrameMessage stacks the children by
    // code, and NativeSize lists the same five.
    const FrameId self = ThisFrame();
    FrameCreate(self, 0x30, DETAILS_CHILD_ITEM_HEADING, CtlTextProc, TextEncodeId(48060));
    const FrameId item = FrameCreate(self, 0x10, DETAILS_CHILD_ITEM, &CItemDetailsFrame::Proc, nullptr);
    FrameMouseEnable(item, 0x10);
    const FrameId divider = FrameCreate(self, 0x30, DETAILS_CHILD_DIVIDER, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(divider)) {
        wchar path[FILE_ID_PATH_CHARS];
        // If no path can be made for the file id, the divider gets no picture, but its colour is
        // still set.
        if (FileMakeIdPath(110864, path))
            image->SetImage(path, {512.0f, 16.0f});
        image->SetColor(0xFF000000);
    }
    FrameCreate(self, 0x30, DETAILS_CHILD_ROWS_HEADING, CtlTextProc, TextEncodeId(46888));
    const FrameId rows = FrameCreate(self, 0x10, DETAILS_CHILD_ROWS, CtlFrameListProc, nullptr);
    CtlFrameListSetSizeHandler(rows, RowsNativeSize);
    // The cast to void* hides the signature from the compiler, so RowsLayout has to keep exactly
    // the parameters the list control calls it with.
    FrameSendMsg(rows, CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER, reinterpret_cast<void*>(&RowsLayout), nullptr);
    // All rows are made once and stay for the life of the list. A recipe fills or clears them,
    // which keeps row index and ingredient index the same.
    for (uint32_t i = 0; i < ROW_COUNT; ++i)
        CtlFrameListAddItem(rows, 0x30, static_cast<int32_t>(i), &CRequiredIngredientFrame::Proc, nullptr);
}

// Goes by way of the list control, because the rows are its items and not direct children of this
// frame. SetRecipe tests the result for null.
CRequiredIngredientFrame* CRecipeDetailsFrame::Row(uint32_t index) const {
    return CRequiredIngredientFrame::FromFrameId(
        CtlFrameListGetItemFrameId(FrameGetChild(ThisFrame(), DETAILS_CHILD_ROWS), static_cast<int32_t>(index)));
}

void CRecipeDetailsFrame::SetRecipe(const Content::CCraftingRecipeDef* recipe) {
    ASSERTMSG(recipe, "recipeDef");
    if (!recipe)
        return;
    if (auto* item = CItemDetailsFrame::FromFrameId(FrameGetChild(ThisFrame(), DETAILS_CHILD_ITEM)))
        item->SetRecipe(recipe);
    // Content may name more ingredients than there are rows: the rest are left out.
    const uint32_t count = recipe->GetIngredientCount();
    // Runs over the rows and not the ingredients, so rows left from a longer recipe are cleared.
    // With 2 ingredients rows 2 and 3 get null and unregister; with 6 the last two are never read.
    for (uint32_t i = 0; i < ROW_COUNT; ++i) {
        CRequiredIngredientFrame* row = Row(i);
        ASSERTMSG(row, "frameId");
        if (row)
            row->SetIngredient(i < count ? recipe->GetIngredient(i) : nullptr);
    }
}

void CRecipeDetailsFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    RectF m = rec->content;
    const FrameId self = ThisFrame();
    // All five placements share one rectangle, so their order is the order from top to bottom.
    FramePlaceInMargins(FrameGetChild(self, DETAILS_CHILD_ITEM_HEADING), 0x114, &m, nullptr);
    FramePlaceInMargins(FrameGetChild(self, DETAILS_CHILD_ITEM), 0x130, &m, nullptr);
    FramePlaceInMargins(FrameGetChild(self, DETAILS_CHILD_DIVIDER), 0x130, &m, nullptr);
    FramePlaceInMargins(FrameGetChild(self, DETAILS_CHILD_ROWS_HEADING), 0x114, &m, nullptr);
    FramePlaceInMargins(FrameGetChild(self, DETAILS_CHILD_ROWS), 0x130, &m, nullptr);
}

// Adds up the heights of the five children that the layout stacks. A child added to one list must
// be added to the other, or the reported height no longer fits what is placed.
int32_t CRecipeDetailsFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    float height = 0.0f;
    for (const int32_t code : {DETAILS_CHILD_ITEM_HEADING, DETAILS_CHILD_ITEM, DETAILS_CHILD_DIVIDER,
                               DETAILS_CHILD_ROWS_HEADING, DETAILS_CHILD_ROWS})
        height += FrameMeasureNativeSize(FrameGetChild(ThisFrame(), code), {query->availableWidth, query->availableHeight}).y;
    *query->nativeSize = {query->availableWidth, height};
    return 0;
}

}  // namespace Ui::Crafting
