/*
 * Shows the vendor's wares, or the player's own items by bag, as rows in a scrolling list. The
 * list frame holds a view whose page is a frame list: buy services put rows straight on that page,
 * sell services put one group per bag on it and the rows inside the groups. State goes down as
 * messages that SendToRows gives to the page's items, such as affordability, usability and the key
 * to select. Requests come up as notifications: a clicked row asks to be selected and changes its
 * look only when the select message reaches it. Rebuild clears and refills the page, and item,
 * level and purse events lead either to a rebuild or to a new pass over the rows.
 */
#include "Game/Ui/Widgets/Vendor/VndList.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharInventory.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Core/Basics/Ref.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ToolTip/ItemComparisonToolTip.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Widgets/Vendor/VndGroup.h"
#include "Game/Ui/Widgets/Vendor/VndInt.h"
#include "Game/Ui/Widgets/Vendor/VndTabs.h"
#include "Game/Vendor/VendorClientContext.h"

#include <algorithm>
#include <vector>

namespace Ui::VendorDialog {
namespace {

constexpr const wchar* INVENTORY_LABEL = u"VendorDialogItemDetail";
constexpr uint32_t TEXT_ELLIPSIS = 49800;
constexpr uint32_t ROW_MOUSE_BUTTONS = 17;
constexpr float ROW_INSET = 3.0f;
constexpr float ROW_GAP = 10.0f;
constexpr float ROW_MIN_HEIGHT = 38.0f;
constexpr float LIST_MARGIN = 10.0f;
// Control messages from a row to its icon. The setup message carries a pointer to a Setup record,
// the other three a zero or non-zero value.
constexpr uint32_t ICON_MSG_SETUP = 72;
constexpr uint32_t ICON_MSG_USABLE = 73;
constexpr uint32_t ICON_MSG_AFFORDABLE = 74;
constexpr uint32_t ICON_MSG_SELECTED = 75;
constexpr uint32_t ICON_USABLE = 1u << 0;
constexpr uint32_t ICON_AFFORDABLE = 1u << 1;
constexpr uint32_t ICON_SELECTED = 1u << 2;
constexpr uint32_t VIEW_STYLES = 0x1030;
constexpr uint32_t PAGE_STYLES = 0x30;
// Keys the lists give their groups, never reported as a selection.
constexpr uint32_t GROUP_KEY_FIRST = 0xFFFFD8EFu;
constexpr uint32_t SERVICE_BUYBACK = 1;
constexpr uint32_t TEXTURE_ROW_SELECTED = 110330;
constexpr uint32_t TEXTURE_ROW_HOVER = 110332;
constexpr uint32_t TEXTURE_WARNING = 110323;
// Same file as the warning frame; the two differ in the colour given when they are drawn.
constexpr uint32_t TEXTURE_ICON_BORDER = 110323;
constexpr uint32_t ICON_BORDER_COLOR = 0xFF846F47u;
constexpr float ICON_MATERIAL_SIZE = 64.0f;
constexpr uint32_t NAME_NOTIFY_LINK = 6;
constexpr int32_t ROW_TEXT_STYLE = 3;
constexpr uint32_t ROW_TEXT_FORMAT = 0x40;

// No vendor counts as the sell side.
bool BuySideNow() {
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    return vendor && VndIsBuyService(vendor->GetCurrentServiceType());
}

}  // namespace

// Draws nothing when no path can be made for the file id or the cache has no material for it, so
// callers need no check of their own.
void VndDrawNineSlice(FrameId frameId, uint32_t fileId, uint32_t layer, uint32_t color, const RectF& rect) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    CIGrMaterial* material =
        FileMakeIdPath(fileId, path) ? UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED) : nullptr;
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetColor(color);
    item.SetMaterial(material, {32.0f, 32.0f});
    item.SetModelRect(rect);
    UiCommonDrawNineSlice(frameId, item, 8.0f, 8.0f);
    // The cache's reference is given back once the content is added. An early return placed
    // between the lookup and this line would leak it.
    RefCountPtrRelease(material);
}

// ---------------------------------------------------------------------------
// Item icon

void CVndItemIconFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId != FRAME_MSG_BUILD_CONTENT)
        return;
    const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
    if (!rec)
        return;
    // The border does not depend on the icon's image: a frame without an item definition or icon
    // file still gets its border. The image goes to layer 0 and the border to layer 1.
    DrawIcon(rec->content);
    VndDrawNineSlice(ThisFrame(), TEXTURE_ICON_BORDER, 1, ICON_BORDER_COLOR, rec->content);
}

void CVndItemIconFrame::DrawIcon(const RectF& rect) const {
    const wchar* file = m_itemDef ? m_itemDef->GetFileIcon().str : nullptr;
    if (!file || !file[0])
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(file, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(0);
    item.SetMaterial(material, {ICON_MATERIAL_SIZE, ICON_MATERIAL_SIZE});
    item.SetModelRect(rect);
    FrameAddContent(ThisFrame(), item);
    RefCountPtrRelease(material);
}

void CVndItemIconFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    uint32_t flag = 0;
    switch (hdr.msgId) {
        case ICON_MSG_SETUP:
            // The fields are copied, so the sender may build the record on its stack, as the row's
            // Create does. The item definition itself stays a borrowed pointer. A new size needs a
            // layout pass as well as a redraw.
            if (const Setup* setup = p1.As<const Setup>()) {
                m_itemDef = setup->itemDef;
                m_width = setup->width;
                m_height = setup->height;
                FrameInvalidateLayout(ThisFrame());
                FrameInvalidateContent(ThisFrame());
            }
            return;
        case ICON_MSG_USABLE:
            flag = ICON_USABLE;
            break;
        case ICON_MSG_AFFORDABLE:
            flag = ICON_AFFORDABLE;
            break;
        case ICON_MSG_SELECTED:
            flag = ICON_SELECTED;
            break;
        default:
            LogPrintf(LOG_ERROR, "Vendor: item icon got unknown message %u", hdr.msgId);
            return;
    }
    // Reached only with one known bit in flag, since setup and unknown messages have returned. The
    // other bits are kept: flags of 3 with a usable message of 0 become 2.
    m_flags = p1.U32() ? (m_flags | flag) : (m_flags & ~flag);
    FrameInvalidateContent(ThisFrame());
}

// Reports the size from the last setup message and ignores the space on offer, so the row must
// send the setup before the icon is measured.
int32_t CVndItemIconFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {m_width, m_height};
    return 0;
}

// ---------------------------------------------------------------------------
// Row

void CVndItemListEntryFrame::Create(const FrameParam* createParam) {
    // Without a record the row stays an empty frame with no children. Later messages can still
    // arrive, which is why the methods send to child frames through VndSendIf or check the child
    // first.
    const VndEntryData* data = createParam ? createParam->As<const VndEntryData>() : nullptr;
    const FrameId self = ThisFrame();
    if (!data) {
        LogPrintf(LOG_ERROR, "Vendor: list row without its record (info != NULL)");
        return;
    }
    m_item = data->item;
    m_itemDef = data->itemDef;
    m_price = data->price;
    m_currency = data->currency;
    m_currencyItem = data->currencyItem;
    m_count = data->count;
    if (m_item) {
        m_iconDef = m_item->GetArtDef();
        if (const ItemClient::IItemUpgradeable* upgradeable = m_item->GetItemUpgradeable())
            m_upgradeDef = upgradeable->GetSuffixUpgrade();
        // The row listens to its item so that it can drop the pointer when the item is destroyed.
        // Each AddNotify is paired with a RemoveNotify in Teardown or OnItemDestroyed.
        m_item->AddNotify(this);
    }
    FrameMouseEnable(self, ROW_MOUSE_BUTTONS);
    const FrameId icon = FrameCreate(self, 0x30, VENDOR_ROW_CHILD_ICON, &VndItemIconProc, nullptr);
    CVndItemIconFrame::Setup setup = {m_itemDef, 32.0f, 32.0f};
    VndSendIf(icon, ICON_MSG_SETUP, &setup, nullptr);
    // The name is encoded again here and not taken from the record, because the row adds the art
    // definition and suffix upgrade of the live item. The record's name serves only rows without a
    // definition. A count of 0 is named as 1.
    const wchar* name = m_itemDef ? IsTextEncodeItemNameEx(m_itemDef, m_iconDef, m_upgradeDef, std::max(1u, m_count),
                                                          IS_TEXT_COLOR_FORM_NORMAL)
                                  : data->name;
    const FrameId nameText = FrameCreate(self, 0x430, VENDOR_ROW_CHILD_NAME, CtlTextProc, name);
    const FrameId ellipsis = FrameCreate(self, 0x430, VENDOR_ROW_CHILD_ELLIPSIS, CtlTextProc, TextEncodeId(TEXT_ELLIPSIS));
    for (const FrameId text : {nameText, ellipsis}) {
        CtlTextSetStyle(text, ROW_TEXT_STYLE);
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, ROW_TEXT_FORMAT, nullptr);
    }
    // The ellipsis starts hidden and takes no mouse input; the layout message shows it when the
    // name does not fit.
    FrameMouseEnable(ellipsis, 0);
    FrameShow(ellipsis, false);
    if (m_currency == VendorClient::VENDOR_CURRENCY_ITEM && !m_currencyItem)
        LogPrintf(LOG_ERROR, "Vendor: item-currency row without its currency item (m_currencyItem)");
    // An unknown currency has no meter proc, so the icon meter stands in and the price child still
    // exists. Only the item currency passes its currency item as the create parameter.
    const FrameId price = FrameCreate(self, 0x30, VENDOR_ROW_CHILD_PRICE, VndCurrencyMeterProc(m_currency) ? VndCurrencyMeterProc(m_currency) : &VendorIconMeter::Proc,
                                      m_currency == VendorClient::VENDOR_CURRENCY_ITEM ? m_currencyItem : nullptr);
    VndSendIf(price, METER_MSG_SET_VALUE, m_price, nullptr);
}

// The pointer is null already if the item was destroyed first, so the listener is not removed
// twice.
void CVndItemListEntryFrame::Teardown() {
    if (m_item)
        m_item->RemoveNotify(this);
    m_item = nullptr;
}

void CVndItemListEntryFrame::OnItemDestroyed(ItemClient::IItem* item) {
    if (item != m_item)
        return;
    // Only the live item is dropped. The definition and count stay, so the row keeps its texts and
    // ShowTooltip falls back to the definition.
    m_item->RemoveNotify(this);
    m_item = nullptr;
}

// Redraws even when the bit was already in the wanted state; callers that care check the flag
// first, as the select messages do.
void CVndItemListEntryFrame::SetFlag(uint32_t flag, bool on) {
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
    FrameInvalidateContent(ThisFrame());
}

// Takes the held amount as two 32-bit halves. At a price of 50 the pair 20 and 0 is too little,
// while 20 and 1 is enough because any non-zero high word exceeds a 32-bit price.
void CVndItemListEntryFrame::Affordability(uint32_t low, uint32_t high) {
    const bool affordable = high != 0 || low >= m_price;
    SetFlag(VENDOR_ROW_AFFORDABLE, affordable);
    // Red is kept for buying. When the player sells, the price is what they receive, so a small
    // purse leaves it white.
    m_priceColor = affordable || !BuySideNow() ? VENDOR_PRICE_WHITE : VENDOR_PRICE_RED;
    VndSendIf(Child(VENDOR_ROW_CHILD_PRICE), METER_MSG_SET_COLOR, &m_priceColor, nullptr);
    VndSendIf(Child(VENDOR_ROW_CHILD_ICON), ICON_MSG_AFFORDABLE, affordable ? 1u : 0u, nullptr);
}

// Works out whether the character can use the item, stores it in m_usability for the warning frame
// and passes it to the icon. A row without an item definition keeps its earlier marks.
void CVndItemListEntryFrame::Usability(CharClient::ICharacter* character) {
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (!character || !inventory) {
        LogPrintf(LOG_ERROR, "Vendor: usability without a character (character != NULL, inventory != NULL)");
        return;
    }
    if (!m_itemDef)
        return;
    bool usable = true;
    switch (m_itemDef->GetType()) {
        // Bags and consumables have no equip test and count as usable.
        case ConstItem::ITEM_TYPE_BAG:
        case ConstItem::ITEM_TYPE_CONSUMABLE:
            break;
        // Tools are tested against level, profession, race and sex. The verdict is read from the
        // failure bits: none set means usable. Without core stats the tool counts as unusable.
        case ConstItem::ITEM_TYPE_TOOL: {
            const CharClient::CCoreStats* stats = character->GetCoreStats();
            uint32_t failures = 0;
            if (stats)
                ConstCharCanEquipItem(m_itemDef, stats->GetLevel(), stats->GetProfessionValue(), stats->GetRace(),
                                      stats->GetSex(), &failures);
            usable = stats && failures == 0;
            break;
        }
        default:
            usable = inventory->CanEquipItemDefAnywhere(m_itemDef);
            break;
    }
    m_usability = usable ? 0 : VENDOR_ROW_UNUSABLE;
    FrameInvalidateContent(ThisFrame());
    VndSendIf(Child(VENDOR_ROW_CHILD_ICON), ICON_MSG_USABLE, usable ? 1u : 0u, nullptr);
}

// The old tooltip goes first because the new one takes the same child code. This happens even when
// the row then turns out to have nothing to show.
void CVndItemListEntryFrame::ShowTooltip() {
    const FrameId self = ThisFrame();
    if (const FrameId open = Child(VENDOR_ROW_CHILD_TOOLTIP))
        FrameDestroy(open);
    ItemToolTipCreateParams params;
    if (m_item) {
        // The live item is preferred over the bare definition, which is used for rows without an
        // item or after the item was destroyed.
        params.item = m_item;
    } else if (m_itemDef) {
        params.itemDef = m_itemDef;
        params.count = std::max(1u, m_count);
    } else {
        return;
    }
    CtlDialogCreatePage(self, VENDOR_ROW_CHILD_TOOLTIP, BuySideNow() ? 0x100 : 0,
                        &Ui::ToolTip::CItemComparisonToolTipFrame::Proc, &params);
}

// Selection wins over hover, so a selected row looks the same under the mouse. A result of 0 means
// no background is drawn.
uint32_t CVndItemListEntryFrame::BackgroundTexture() const {
    if (m_flags & VENDOR_ROW_SELECTED)
        return TEXTURE_ROW_SELECTED;
    return (m_flags & VENDOR_ROW_HOVER) ? TEXTURE_ROW_HOVER : 0;
}

// Both marks must be good for the warning to stay away: an affordable item the character cannot
// use is framed, and so is a usable one that costs too much. Nothing is framed while selling.
bool CVndItemListEntryFrame::WarningShown() const {
    return BuySideNow() && !((m_flags & VENDOR_ROW_AFFORDABLE) && m_usability == 0);
}

void CVndItemListEntryFrame::Draw(const RectF& rect) const {
    if (const uint32_t background = BackgroundTexture())
        VndDrawNineSlice(ThisFrame(), background, 0, 0xFFFFFFFFu, rect);
    if (WarningShown())
        VndDrawNineSlice(ThisFrame(), TEXTURE_WARNING, 1, VENDOR_PRICE_RED, rect);
}

void CVndItemListEntryFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(rec->content);
            break;
        // The parts are separate frames, so the row hands its enabled state on to each of them
        // that exists.
        case FRAME_MSG_ENABLED:
            for (const int32_t code : {VENDOR_ROW_CHILD_ICON, VENDOR_ROW_CHILD_NAME, VENDOR_ROW_CHILD_ELLIPSIS,
                                       VENDOR_ROW_CHILD_PRICE})
                if (const FrameId child = Child(code))
                    FrameEnable(child, p1.U32() != 0);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // Only button 0 acts. The pressed flag is set with or without a vendor, but selection
            // and activation are requested only while one is open.
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0) {
                SetFlag(VENDOR_ROW_PRESSED, true);
                if (VndActiveVendor()) {
                    FrameNotifyParent(self, VENDOR_ROW_NOTIFY_SELECT_ME, 0, nullptr);
                    // The selection request has to go out before the activation. The list passes
                    // activation on without a key, so whoever hears it must rely on the selection
                    // made just before.
                    if (mouse->doubleClick)
                        FrameNotifyParent(self, VENDOR_ROW_NOTIFY_ACTIVATE, 0, nullptr);
                }
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            SetFlag(VENDOR_ROW_HOVER, p1.U32() != 0);
            if (p1.U32())
                ShowTooltip();
            break;
        case FRAME_MSG_MOUSE_UP:
            // Any button's release clears the flag, so it cannot stay set after a mixed click.
            SetFlag(VENDOR_ROW_PRESSED, false);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == VENDOR_ROW_CHILD_NAME && rec->notifyId == NAME_NOTIFY_LINK)
                FrameNotifyParent(self, VENDOR_ROW_NOTIFY_NAME_LINK, rec->value, rec->data);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // Edges move only as far as the opposite one, so a row
                // narrower than its parts still places them.
                RectF m = rec->content;
                // The margins hold the space that is still free. The icon is placed first, then
                // the price, each followed by a gap, and the name gets the rest, so changing this
                // order changes what each part has left.
                FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &m, ROW_INSET);
                FramePlaceInMargins(Child(VENDOR_ROW_CHILD_ICON), 0x86, &m, nullptr);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, ROW_GAP);
                FramePlaceInMargins(Child(VENDOR_ROW_CHILD_PRICE), 0x8A, &m, nullptr);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, ROW_GAP);
                const FrameId name = Child(VENDOR_ROW_CHILD_NAME);
                const FrameId ellipsis = Child(VENDOR_ROW_CHILD_ELLIPSIS);
                // Measured only after icon, price and gaps are taken off. A name 130 wide with 100
                // left is too wide; at exactly 100 it fits and the ellipsis stays hidden.
                const bool tooWide = FrameGetNativeSize(name).x > m.x1 - m.x0;
                if (tooWide)
                    FramePlaceInMargins(ellipsis, 0x8A, &m, nullptr);
                FrameShow(ellipsis, tooWide);
                // Placed after the ellipsis, so that a long name is limited to the space the
                // ellipsis leaves.
                FramePlaceInMargins(name, 0x6, &m, nullptr);
            }
            break;
        default:
            break;
    }
}

// Adds up the same parts as the layout: an icon of 32, a price of 60 and a name of 120 give 6 + 32
// + 10 + 60 + 10 + 120 = 238. The width and height constants must change together with the layout
// code.
int32_t CVndItemListEntryFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 available = {query->availableWidth - 2 * ROW_INSET, query->availableHeight - 2 * ROW_INSET};
    const Vec2 icon = FrameMeasureNativeSize(Child(VENDOR_ROW_CHILD_ICON), available);
    const Vec2 price = FrameMeasureNativeSize(Child(VENDOR_ROW_CHILD_PRICE), available);
    const Vec2 name = FrameMeasureNativeSize(Child(VENDOR_ROW_CHILD_NAME), available);
    *query->nativeSize = {2 * ROW_INSET + icon.x + ROW_GAP + price.x + ROW_GAP + name.x,
                          std::max({ROW_MIN_HEIGHT, icon.y, price.y, name.y})};
    return 0;
}

void CVndItemListEntryFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (hdr.msgId) {
        case VENDOR_ROW_MSG_DESELECT:
            // Acts only on a real change, so repeated messages cause no redraw.
            if (m_flags & VENDOR_ROW_SELECTED) {
                SetFlag(VENDOR_ROW_SELECTED, false);
                VndSendIf(Child(VENDOR_ROW_CHILD_ICON), ICON_MSG_SELECTED, 0u, nullptr);
            }
            break;
        case VENDOR_ROW_MSG_SELECT:
            // The check also keeps a row that is already selected from asking for visibility
            // again, which would scroll the list back to it. The rectangle is in root coordinates;
            // the list converts it in MakeVisible.
            if (!(m_flags & VENDOR_ROW_SELECTED)) {
                SetFlag(VENDOR_ROW_SELECTED, true);
                VndSendIf(Child(VENDOR_ROW_CHILD_ICON), ICON_MSG_SELECTED, 1u, nullptr);
                RectF rect = FrameGetRect(self);
                FrameNotifyParent(self, VENDOR_ROW_NOTIFY_MAKE_VISIBLE, 0, &rect);
            }
            break;
        case VENDOR_ROW_MSG_ITEM_GONE:
            // Every row hears the id and only the one holding that item asks to be removed. The
            // row does not destroy itself: the frame list that owns it does.
            if (m_item && m_item->GetId() == p1.U32())
                FrameNotifyParent(self, VENDOR_ROW_NOTIFY_REMOVE_ME, 0, nullptr);
            break;
        case VENDOR_ROW_MSG_SELECT_KEY:
            // A row's key is its child code in the list. The message goes to all rows, and the one
            // that matches asks its parent to select it, the same path as a click.
            if (const int32_t* key = p1.As<const int32_t>(); key && *key == FrameGetChildCode(self))
                FrameNotifyParent(self, VENDOR_ROW_NOTIFY_SELECT_ME, 0, nullptr);
            break;
        // These are the values of VENDOR_GROUP_MSG_SELECT_FIRST and VENDOR_GROUP_MSG_SELECT_LAST.
        // A row that receives either one asks to be selected without looking at a key.
        case 77:
        case 78:
            FrameNotifyParent(self, VENDOR_ROW_NOTIFY_SELECT_ME, 0, nullptr);
            break;
        case VENDOR_ROW_MSG_AFFORD:
            // Points to two words, low then high, as VndPurseAmount fills them.
            if (const uint32_t* amount = p1.As<const uint32_t>())
                Affordability(amount[0], amount[1]);
            break;
        case VENDOR_ROW_MSG_USABILITY:
            Usability(p1.As<CharClient::ICharacter>());
            break;
        // Accepted without effect, so that it is not logged as unknown.
        case 81:
            break;
        default:
            LogPrintf(LOG_ERROR, "Vendor: list row got unknown message %u", hdr.msgId);
            break;
    }
}

// ---------------------------------------------------------------------------
// List

CVndItemListFrame::CVndItemListFrame() : CVndPurseWatch(INVENTORY_LABEL) {}

void CVndItemListFrame::Create(const FrameParam*) {
    const FrameId view = FrameCreate(ThisFrame(), VIEW_STYLES, 0, CtlViewSkinProc, nullptr);
    // The sell-side lists take the plain page; every other, with or without
    // a vendor, the striped one.
    const VendorClient::IVendorInstance* vendor = VndActiveVendor();
    const uint32_t service = vendor ? vendor->GetCurrentServiceType() : VendorClient::VENDOR_SERVICE_TYPES;
    // The kind of page is chosen once, from the service current at creation. Rebuild refills this
    // page but does not replace it.
    CtlViewSetPage(view, PAGE_STYLES, service == 2 || service == 5 ? CtlFrameListSelectProc : CtlStripedListProc2,
                   nullptr);
}

// Ends the base class's watch, so that no inventory or purse event reaches a list that is going
// away.
void CVndItemListFrame::Teardown() {
    Unwatch();
}

FrameId CVndItemListFrame::GetPage() const {
    const FrameId view = FrameGetChild(ThisFrame(), 0);
    return view ? CtlViewGetPageFrameId(view) : 0;
}

// Reaches the page's direct items. On the sell side these are the bag groups, which hand the
// message on to their rows. Each key is looked up again before sending, so a row that an earlier
// one caused to be removed is skipped.
void CVndItemListFrame::SendToRows(uint32_t msgId, FrameParam p1) {
    const FrameId page = GetPage();
    if (!page)
        return;
    // Rows may leave the list while they hear: take the keys first.
    for (const int32_t k : VndFrameListKeys(page))
        if (const FrameId item = CtlFrameListGetItemFrameId(page, k))
            FrameSendMsg(item, msgId, p1, nullptr);
}

void CVndItemListFrame::Rebuild() {
    const FrameId page = GetPage();
    if (!page)
        return;
    // Cleared before the vendor is looked up, so a closed vendor leaves an empty list and not
    // stale rows. In that case no notification is sent either.
    FrameSendMsg(page, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    if (!vendor)
        return;
    const uint32_t service = vendor->GetCurrentServiceType();
    // Forget the old group before filling, as its rows are gone and a bag number may now belong to
    // a new group.
    m_selectedGroup = -1;
    // Services 2 and 5 list the player's bags; 0, 1, 3 and 4 list the vendor's entries. Type 6
    // matches neither and leaves the list empty, but the two notifications below still go out.
    if (service == 2 || service == 5)
        BuildSellList(page);
    else if (service < VendorClient::VENDOR_SERVICE_TYPES && VndIsBuyService(service))
        BuildBuyList(page);
    // Null data means that nothing is selected. It is sent before the rebuilt notification, so a
    // listener has dropped its old key by the time it reacts to the new rows.
    FrameNotifyParent(ThisFrame(), VENDOR_LIST_NOTIFY_SELECTION, 0, nullptr);
    FrameNotifyParent(ThisFrame(), VENDOR_LIST_NOTIFY_REBUILT, 0, nullptr);
}

// Needs an open vendor, which Rebuild has checked. A missing service description, tab or character
// leaves the page empty.
void CVndItemListFrame::BuildBuyList(FrameId page) {
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    const uint32_t service = vendor->GetCurrentServiceType();
    const VendorClient::IVendorServiceInfo* info = vendor->GetServiceInfo(service);
    if (!info) {
        LogPrintf(LOG_ERROR, "Vendor: current service %u is not described (serviceInfo != NULL)", service);
        return;
    }
    const VendorClient::IVendorTabInfo* tab = info->GetTabInfo(vendor->GetCurrentTabIndex());
    if (!tab)
        return;
    if (!m_registeredCoreStats) {
        LogPrintf(LOG_ERROR, "Vendor: list without a controlled character (coreStats != NULL)");
        return;
    }
    const uint32_t count = vendor->GetInventoryEntryCount();
    for (uint32_t i = 0; i < count; ++i) {
        const VendorClient::IVendorInventoryEntry* entry = vendor->GetInventoryEntry(i);
        if (!entry)
            continue;
        const Content::CItemDef* def = entry->GetItemDef();
        // The key is the entry's index at the vendor, not its position in the list. If entry 1 is
        // null, the rows get keys 0 and 2, and a selected key still leads back to the right entry.
        const VndEntryData data = {static_cast<int32_t>(i),
                                   def ? IsTextEncodeItemName(def, nullptr, std::max(1u, entry->GetQuantity()))
                                       : nullptr,
                                   entry->GetItem(),
                                   def,
                                   entry->GetCost(),
                                   tab->GetCurrencyType(),
                                   tab->GetCurrencyItem(),
                                   entry->GetQuantity()};
        CtlFrameListAddItem(page, 0x30, static_cast<int32_t>(i), &VndItemListEntryProc, &data);
    }
    // Further buy services take their marks from later changes only.
    if (service == 0 || service == SERVICE_BUYBACK) {
        // New rows know nothing of the purse or the character yet. The marks are sent after the
        // loop, when all rows exist to hear them.
        PurseChanged(tab->GetCurrencyType());
        UsabilityPass();
    }
    CtlFrameListSetSortHandler(page, nullptr);
}

bool CVndItemListFrame::SellSideNow() const {
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    const uint32_t service = vendor ? vendor->GetCurrentServiceType() : VendorClient::VENDOR_SERVICE_TYPES;
    return service == 2 || service == 5;
}

// Needs an open vendor as well. Builds one group per bag and fills it with the items the vendor
// accepts; a bag with none of them still gets its header.
void CVndItemListFrame::BuildSellList(FrameId page) {
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    const VendorClient::IVendorServiceInfo* info = vendor->GetServiceInfo(vendor->GetCurrentServiceType());
    const VendorClient::IVendorTabInfo* tab = info ? info->GetTabInfo(vendor->GetCurrentTabIndex()) : nullptr;
    if (!info || !tab) {
        LogPrintf(LOG_ERROR, "Vendor: sell service without its tab (serviceInfo != NULL)");
        return;
    }
    if (!m_registeredInventory || !m_registeredCoreStats) {
        LogPrintf(LOG_ERROR, "Vendor: list without a controlled character (character != NULL)");
        return;
    }
    const uint32_t bags = m_registeredInventory->GetBagSlotCount();
    for (uint32_t b = 0; b < bags; ++b) {
        const ItemClient::IItem* bag = m_registeredInventory->GetBag(b);
        // An empty bag position is skipped without closing the gap: the group keeps the position
        // as its key, and the slot numbers below depend on it.
        if (!bag)
            continue;
        const Content::CItemDef* bagDef = bag->GetDef();
        const Content::CItemBag* bagPart = bagDef ? bagDef->GetItemBag() : nullptr;
        if (!bagPart) {
            LogPrintf(LOG_ERROR, "Vendor: bag %u without its bag definition (bagItemDefBag != NULL)", b);
            continue;
        }
        // Such bags are left out as a whole, header included.
        if (bagPart->GetIsNoSellOrSort())
            continue;
        uint32_t titleId = 0;
        bagDef->GetTextName(&titleId);
        // No expand button and, in the group data, expanded set to 1: the bags start open and the
        // header offers no way to close them.
        const VndHeaderData header = {ContentTextToString(titleId), static_cast<int32_t>(b), 0};
        const VndGroupData group = {&header, nullptr, 1};
        const FrameId groupFrame = CtlFrameListAddItem(page, 0x30, static_cast<int32_t>(b), &VndGroupProc, &group);
        for (uint32_t k = 0; k < VENDOR_BAG_SLOTS && groupFrame; ++k) {
            // A row's key is the absolute inventory slot. Item 5 of bag 2 has slot 2 * 20 + 5 =
            // 45. Group keys are bag positions and may equal a slot number, but they belong to the
            // page and the row keys to the group.
            const uint32_t slot = b * VENDOR_BAG_SLOTS + k;
            if (slot >= VENDOR_INVENTORY_SLOTS)
                break;
            ItemClient::IItem* item = m_registeredInventory->GetInventorySlotItem(slot);
            if (!item || !item->GetDef() || !vendor->CanSellItem(item))
                continue;
            const ItemClient::IItemStackable* stack = item->GetItemStackable();
            // Items that do not stack count as one, and so does a stack reporting 0, which would
            // otherwise give a price of 0.
            const uint32_t count = stack ? std::max(1u, stack->GetQuantity()) : 1u;
            // The price is for the whole stack: a value of 8 and a count of 25 show 200.
            const VndEntryData data = {static_cast<int32_t>(slot),
                                       IsTextEncodeItemName(item->GetDef(), item->GetArtDef(), count),
                                       item,
                                       item->GetDef(),
                                       ConstItem::GetItemValue(item->GetDef()) * count,
                                       tab->GetCurrencyType(),
                                       tab->GetCurrencyItem(),
                                       count};
            FrameSendMsg(groupFrame, VENDOR_GROUP_MSG_ADD_ENTRY, &data, nullptr);
        }
    }
    // Only usability is sent here, because the warning frame and the red price are for buying.
    UsabilityPass();
}

// Asks the core stats for their character and lets each row judge its own item. Without core stats
// the rows keep the marks they have.
void CVndItemListFrame::UsabilityPass() {
    if (!m_registeredCoreStats) {
        LogPrintf(LOG_ERROR, "Vendor: usability pass without core stats (m_registeredCoreStats != NULL)");
        return;
    }
    SendToRows(VENDOR_ROW_MSG_USABILITY, m_registeredCoreStats->GetOwnerCharacter());
}

// Level is one of the values the usability test reads, so a change can turn marks either way.
void CVndItemListFrame::OnLevelChanged(CharClient::ICharacter*, uint32_t) {
    UsabilityPass();
}

void CVndItemListFrame::OnEffectiveLevelChanged(CharClient::ICharacter*, uint32_t) {
    UsabilityPass();
}

bool CVndItemListFrame::WaresNow() const {
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    return vendor && vendor->GetCurrentServiceType() == 0;
}

void CVndItemListFrame::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t location,
                                    uint32_t slot, uint32_t source) {
    // Only the wares follow an item currency: the other buy services take
    // no affordability from items.
    if (WaresNow())
        CVndPurseWatch::OnItemAdded(character, item, location, slot, source);
    // A new item can open a row anywhere in its bag or change a stack's price, so the sell list is
    // built anew. This also drops the selection.
    if (SellSideNow())
        Rebuild();
}

void CVndItemListFrame::OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t location,
                                      uint32_t slot) {
    if (WaresNow())
        CVndPurseWatch::OnItemRemoved(character, item, location, slot);
    // Removal avoids a rebuild on purpose of keeping the list's place: only the matching row
    // leaves, and the group's lost-selection report then lets MoveSelectionOn pick a neighbour.
    if (SellSideNow() && item)
        SendToRows(VENDOR_ROW_MSG_ITEM_GONE, item->GetId());
}

void CVndItemListFrame::OnItemMoved(CharClient::ICharacter*, uint32_t, uint32_t, uint32_t, uint32_t) {
    // Row keys are slot numbers, so after a move the old keys would point to the wrong items.
    if (SellSideNow())
        Rebuild();
}

void CVndItemListFrame::OnItemsSwapped(CharClient::ICharacter*, uint32_t, uint32_t, uint32_t, uint32_t) {
    if (SellSideNow())
        Rebuild();
}

void CVndItemListFrame::OnBagChanged(CharClient::ICharacter* character, ItemClient::IItem*, uint32_t) {
    // Treated like an added item, but with a null one. Code added to OnItemAdded must therefore
    // not read the item without a check.
    OnItemAdded(character, nullptr, 0, 0, 0);
}

// Walks from the group in one direction and passes over collapsed and empty groups, since neither
// has a row to select. Starting at 1 and going forward with group 2 collapsed, it returns group 3
// if that has rows. The result is 0 once the page has no further item.
FrameId CVndItemListFrame::NeighbourGroup(int32_t group, uint32_t relation) const {
    const FrameId page = GetPage();
    int32_t key = group;
    for (;;) {
        FrameId item = 0;
        int32_t next = 0;
        CtlFrameListGetRelatedItem(page, relation, key, &item, &next);
        if (!item)
            return 0;
        const CVndItemListEntryHeaderedListFrame* found = CVndItemListEntryHeaderedListFrame::FromFrameId(item);
        if (found && found->IsExpanded() && !found->IsEmpty())
            return item;
        key = next;
    }
}

// Picks a new row after the selected one has left. The order is the next row of the same group,
// the first row of a later group, the previous row of the same group, and last a row of an earlier
// group.
void CVndItemListFrame::MoveSelectionOn(int32_t group, const VndSelectionLost& lost) {
    const FrameId groupFrame = CtlFrameListGetItemFrameId(GetPage(), group);
    if (!groupFrame)
        return;
    const FrameId before = NeighbourGroup(group, CTL_FRAME_LIST_PREV);
    const FrameId after = NeighbourGroup(group, CTL_FRAME_LIST_NEXT);
    int32_t key = 0;
    if (lost.hasNext) {
        key = lost.nextKey;
        FrameSendMsg(groupFrame, VENDOR_ROW_MSG_SELECT_KEY, &key, nullptr);
    } else if (after) {
        // A later group comes before the previous row of the same group: if slot 45 is lost with
        // 41 left before it, the selection still moves on to the next bag with rows.
        FrameSendMsg(after, VENDOR_GROUP_MSG_SELECT_FIRST, nullptr, nullptr);
    } else if (!lost.hasPrevious) {
        if (before)
            FrameSendMsg(before, VENDOR_GROUP_MSG_SELECT_LAST, nullptr, nullptr);
    } else {
        // Nothing follows in the list, so the selection steps back within its own group.
        key = lost.previousKey;
        FrameSendMsg(groupFrame, VENDOR_ROW_MSG_SELECT_KEY, &key, nullptr);
    }
}

void CVndItemListFrame::MakeVisible(FrameId pageItem, RectF rect) {
    // A row reports its root rect, in a group or straight on the page; the
    // view shows rects of its page's coordinates.
    const FrameId page = GetPage();
    if (!pageItem || !page)
        return;
    if (const FrameId view = FrameGetChild(ThisFrame(), 0))
        CtlViewScrollToRect(view, FrameRectToClient(page, rect));
}

void CVndItemListFrame::GroupSelection(int32_t group, const int32_t* key) {
    // A null key says that the group no longer has a selected row. Only the group holding the
    // list's selection may clear it.
    if (!key) {
        if (group != m_selectedGroup)
            return;  // a group giving up its row for another's
        m_selectedGroup = -1;
        FrameNotifyParent(ThisFrame(), VENDOR_LIST_NOTIFY_SELECTION, 0, nullptr);
        return;
    }
    const int32_t previous = m_selectedGroup;
    // Must be set before the old group is told to clear. When a row of group 3 replaces one in
    // group 1, group 1 may report a null key during that message; as 1 no longer equals
    // m_selectedGroup, the report is ignored instead of announcing an empty selection.
    m_selectedGroup = group;
    if (previous != -1 && previous != group)
        if (const FrameId old = CtlFrameListGetItemFrameId(GetPage(), previous))
            FrameSendMsg(old, VENDOR_GROUP_MSG_CLEAR_SELECTION, nullptr, nullptr);
    // The pointer is what marks a selection: slot 0 gives a value of 0, the same as the empty
    // notification, and only the non-null data tells them apart.
    int32_t selected = *key;
    FrameNotifyParent(ThisFrame(), VENDOR_LIST_NOTIFY_SELECTION, static_cast<uint32_t>(selected), &selected);
}

// Sends the rows the held amount when the changed currency is the one the current tab charges. If
// the purse cannot be read, the rows keep their last affordability.
void CVndItemListFrame::PurseChanged(uint32_t currency) {
    const VendorClient::IVendorTabInfo* tab = VndCurrentTab(VndActiveVendor());
    if (!tab || tab->GetCurrencyType() != currency)
        return;
    VndPurse purse;
    uint32_t amount[2];
    if (VndReadPurse(&purse) && VndPurseAmount(purse, currency, tab->GetCurrencyItem(), amount))
        SendToRows(VENDOR_ROW_MSG_AFFORD, amount);
}

void CVndItemListFrame::ChildNotify(const FrameNotifyRec& rec) {
    const FrameId self = ThisFrame();
    switch (rec.notifyId) {
        case CTL_FRAME_LIST_NOTIFY_ITEM: {
            // The page wraps an item's notification in its own. The inner child code is the key of
            // the page's item, a vendor entry when buying and a bag when selling.
            const FrameNotifyRec* inner = static_cast<const FrameNotifyRec*>(rec.data);
            if (!inner)
                break;
            switch (inner->notifyId) {
                case VENDOR_ROW_NOTIFY_ACTIVATE:
                    FrameNotifyParent(self, VENDOR_LIST_NOTIFY_ACTIVATED, 0, nullptr);
                    break;
                case VENDOR_GROUP_NOTIFY_SELECTION_LOST:
                    if (const VndSelectionLost* lost = static_cast<const VndSelectionLost*>(inner->data))
                        MoveSelectionOn(inner->childCode, *lost);
                    break;
                case VENDOR_ROW_NOTIFY_REMOVE_ME:
                    // Removal goes by key, so it works while SendToRows is still going through its
                    // copied keys.
                    FrameSendMsg(GetPage(), CTL_FRAME_LIST_MSG_REMOVE_ITEM, inner->childCode, nullptr);
                    break;
                case VENDOR_ROW_NOTIFY_NAME_LINK:
                    FrameSendMsg(GetPage(), CTL_FRAME_LIST_MSG_RESORT_ITEM, inner->childCode, nullptr);
                    break;
                case VENDOR_GROUP_NOTIFY_SELECTION:
                    GroupSelection(inner->childCode, static_cast<const int32_t*>(inner->data));
                    break;
                case VENDOR_ROW_NOTIFY_MAKE_VISIBLE:
                    if (const RectF* rect = static_cast<const RectF*>(inner->data))
                        MakeVisible(CtlFrameListGetItemFrameId(GetPage(), inner->childCode), *rect);
                    break;
                default:
                    break;
            }
            break;
        }
        case CTL_FRAME_LIST_NOTIFY_DESELECTED:
            FrameNotifyParent(self, VENDOR_LIST_NOTIFY_SELECTION, 0, nullptr);
            break;
        case CTL_FRAME_LIST_NOTIFY_SELECTED: {
            // Compared as unsigned, which filters the signed keys -10001 to -1. Entry indexes
            // start at 0 and pass.
            if (rec.value >= GROUP_KEY_FIRST)
                break;
            int32_t key = static_cast<int32_t>(rec.value);
            // Here the value is 0 and the key travels only in the data pointer, so listeners have
            // to read the pointer.
            FrameNotifyParent(self, VENDOR_LIST_NOTIFY_SELECTION, 0, &key);
            break;
        }
        default:
            break;
    }
}

void CVndItemListFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            // Child 0 is the view, the only child Create makes; the page's notifications are
            // expected under its code.
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>(); rec && rec->childCode == 0)
                ChildNotify(*rec);
            break;
        case FRAME_MSG_ENABLED:
            if (const FrameId view = FrameGetChild(ThisFrame(), 0))
                FrameEnable(view, p1.U32() != 0);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &m, LIST_MARGIN);
                if (const FrameId view = FrameGetChild(ThisFrame(), 0))
                    FramePlaceInMargins(view, 0x60, &m, nullptr);
            }
            break;
        default:
            break;
    }
}

// Measures the view in the space left inside the margins and adds them back, matching the layout
// above: a view of 300 by 400 gives 320 by 420.
int32_t CVndItemListFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const FrameId view = FrameGetChild(ThisFrame(), 0);
    if (!query || !query->nativeSize || !view)
        return 0;
    const Vec2 size = FrameMeasureNativeSize(
        view, {query->availableWidth - 2 * LIST_MARGIN, query->availableHeight - 2 * LIST_MARGIN});
    *query->nativeSize = {size.x + 2 * LIST_MARGIN, size.y + 2 * LIST_MARGIN};
    return 0;
}

void CVndItemListFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    switch (hdr.msgId) {
        case VENDOR_LIST_MSG_REPORT_SCROLL:
            // The answer comes back as a notification. Together with the scroll-to message it
            // allows a position to be read before a rebuild and set again afterwards.
            if (const FrameId view = FrameGetChild(ThisFrame(), 0)) {
                int32_t position = CtlViewGetScrollData(view).position;
                FrameNotifyParent(ThisFrame(), VENDOR_LIST_NOTIFY_SCROLL, static_cast<uint32_t>(position), &position);
            }
            break;
        case VENDOR_LIST_MSG_SELECT_KEY:
            // Sent to all rows; if no row has the key, nothing happens and the present selection
            // stays.
            if (int32_t* key = p1.As<int32_t>())
                SendToRows(VENDOR_ROW_MSG_SELECT_KEY, key);
            break;
        case VENDOR_LIST_MSG_REBUILD:
            Rebuild();
            break;
        case VENDOR_LIST_MSG_SCROLL_TO:
            if (const int32_t* position = p1.As<const int32_t>())
                if (const FrameId view = FrameGetChild(ThisFrame(), 0))
                    CtlViewScrollToY(view, *position, true);
            break;
        default:
            break;
    }
}

// The procs tie each kind of frame to its class. They are what FrameCreate and CtlFrameListAddItem
// receive, so the row and icon procs are used above by address.
int32_t VndItemListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVndItemListFrame>(hdr, p1, p2);
}
int32_t VndItemListEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVndItemListEntryFrame>(hdr, p1, p2);
}
int32_t VndItemIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVndItemIconFrame>(hdr, p1, p2);
}

}  // namespace Ui::VendorDialog
