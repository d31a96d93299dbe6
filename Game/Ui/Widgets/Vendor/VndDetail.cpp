/*
 * Shows one item of the vendor dialog as a strip: icon, name and texts on the left, price and held
 * amount on the right. ControlMessage leads to Show or Clear, and Show itself begins with Clear,
 * so each item starts from fresh meters and no old parts. What an item key means depends on the
 * vendor's current service. Show stores the price in m_price, and PurseChanged later compares the
 * purse against it to recolor the price. Layout looks children up by code and passes over those
 * that do not exist.
 */
#include "Game/Ui/Widgets/Vendor/VndDetail.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Vendor/VndInt.h"
#include "Game/Ui/Widgets/Vendor/VndList.h"
#include "Game/Ui/Widgets/Vendor/VndTabs.h"
#include "Game/Vendor/VendorClientContext.h"

#include <algorithm>

namespace Ui::VendorDialog {
namespace {

constexpr const wchar* INVENTORY_LABEL = u"VendorDialogItemDetail";
constexpr uint32_t TEXT_NO_DESCRIPTION = 49789;
constexpr uint32_t TEXT_AMOUNT_CAPTION = 49018;
constexpr float NATIVE_HEIGHT = 75.0f;
constexpr float GAP = 5.0f;
constexpr float ICON_SIZE = 64.0f;
constexpr uint32_t ICON_MSG_SETUP = 72;
constexpr uint32_t ICON_MSG_AFFORDABLE = 74;
constexpr int32_t NAME_TEXT_STYLE = 4;
constexpr uint32_t NAME_TEXT_FORMAT = 0x100;
constexpr int32_t BODY_TEXT_STYLE = 3;

// A format of 0 means none was asked for and sends nothing. If the frame cannot be created, the
// function leaves before any message is sent.
void CreateText(FrameId parent, int32_t code, const wchar* coded, int32_t style, uint32_t format = 0) {
    const FrameId text = FrameCreate(parent, 0x30, code, CtlTextProc, coded);
    if (!text)
        return;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_STYLE, &style, nullptr);
    if (format)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, format, nullptr);
}

}  // namespace

CVndItemDetailFrame::CVndItemDetailFrame() : CVndPurseWatch(INVENTORY_LABEL) {}

// The captions are made once here and survive Clear, which replaces only the item parts and the
// meters. Without an active vendor nothing is created.
void CVndItemDetailFrame::Create(const FrameParam*) {
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    if (!vendor)
        return;
    const FrameId self = ThisFrame();
    FrameCreate(self, 0x30, VENDOR_DETAIL_CHILD_PRICE_CAPTION, CtlTextProc, VndGetPriceCaption(vendor));
    FrameCreate(self, 0x30, VENDOR_DETAIL_CHILD_AMOUNT_CAPTION, CtlTextProc, TextEncodeId(TEXT_AMOUNT_CAPTION));
    RebuildMeters();
}

// The meter type follows the current tab's currency, so the meters are remade rather than updated.
// The old pair is destroyed before any check, so an early return leaves no meter instead of one
// for the wrong currency.
void CVndItemDetailFrame::RebuildMeters() {
    for (const int32_t code : {VENDOR_DETAIL_CHILD_PRICE, VENDOR_DETAIL_CHILD_AMOUNT})
        if (const FrameId meter = Child(code))
            FrameDestroy(meter);
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    const VendorClient::IVendorTabInfo* tab = VndCurrentTab(vendor);
    if (!tab)
        return;
    const uint32_t currency = tab->GetCurrencyType();
    // The range test comes first, so a currency above karma never reaches the lookup. It ends as a
    // null proc, as does a currency for which the lookup finds none, and both are logged below.
    const FrameProc proc = currency <= VENDOR_CURRENCY_KARMA ? VndCurrencyMeterProc(currency) : nullptr;
    if (!proc) {
        LogPrintf(LOG_ERROR, "Vendor: unsupported vendor currency %u", currency);
        return;
    }
    // Only an item currency has an item to hand to the meters; for the others the create parameter
    // is null.
    const Content::CItemDef* item = currency == VendorClient::VENDOR_CURRENCY_ITEM ? tab->GetCurrencyItem() : nullptr;
    if (currency == VendorClient::VENDOR_CURRENCY_ITEM && !item) {
        LogPrintf(LOG_ERROR, "Vendor: item-currency tab without its item (itemDef)");
        return;
    }
    const FrameId self = ThisFrame();
    FrameCreate(self, 0x30, VENDOR_DETAIL_CHILD_PRICE, proc, item);
    const FrameId amount = FrameCreate(self, 0x30, VENDOR_DETAIL_CHILD_AMOUNT, proc, item);
    // The new amount meter is filled at once, since the next purse change may be far off. The
    // price meter gets its value from Show, once an item is known.
    VndPurse purse;
    if (VndReadPurse(&purse)) {
        uint32_t held[2];
        VndPurseAmount(purse, currency, item, held);
        VndSendIf(amount, METER_MSG_SET_VALUE, held[0], nullptr);
    }
}

void CVndItemDetailFrame::Clear() {
    for (const int32_t code : {VENDOR_DETAIL_CHILD_ICON, VENDOR_DETAIL_CHILD_NAME, VENDOR_DETAIL_CHILD_DESCRIPTION,
                               VENDOR_DETAIL_CHILD_REQUIREMENTS})
        if (const FrameId child = Child(code))
            FrameDestroy(child);
    // With the price at zero no held amount can fall short, so a purse change on an empty strip
    // leaves the price white. The color needs no message here because RebuildMeters replaces the
    // price meter.
    m_price = 0;
    m_priceColor = VENDOR_PRICE_WHITE;
    RebuildMeters();
}

// Expects a strip just cleared, since it creates children under fixed codes, and a def that is not
// null. artDef may be null, as it is for a vendor entry without an item instance. A count of 0 is
// named as 1.
void CVndItemDetailFrame::ShowParts(const Content::CItemDef* def, const Content::CItemDef* artDef, uint32_t count) {
    const FrameId self = ThisFrame();
    const FrameId icon = FrameCreate(self, 0x30, VENDOR_DETAIL_CHILD_ICON, &VndItemIconProc, nullptr);
    CVndItemIconFrame::Setup setup = {def, ICON_SIZE, ICON_SIZE};
    VndSendIf(icon, ICON_MSG_SETUP, &setup, nullptr);
    CreateText(self, VENDOR_DETAIL_CHILD_NAME, IsTextEncodeItemName(def, artDef, std::max(1u, count)),
               NAME_TEXT_STYLE, NAME_TEXT_FORMAT);
    uint32_t descriptionId = 0;
    def->GetTextDescription(&descriptionId);
    CreateText(self, VENDOR_DETAIL_CHILD_DESCRIPTION,
               descriptionId ? ContentTextToString(descriptionId) : TextEncodeId(TEXT_NO_DESCRIPTION),
               BODY_TEXT_STYLE);
}

// The color is remembered even when there is no price meter. The message carries the address of
// the member, not of the parameter, which would be gone after the return.
void CVndItemDetailFrame::SetPriceColor(uint32_t color) {
    m_priceColor = color;
    if (const FrameId price = Child(VENDOR_DETAIL_CHILD_PRICE))
        FrameSendMsg(price, METER_MSG_SET_COLOR, &m_priceColor, nullptr);
}

// For a buy service the key is an index into the vendor's entries, otherwise an inventory slot.
// Since Clear runs first, each early return leaves an empty strip, not the previous item.
void CVndItemDetailFrame::Show(int32_t key) {
    Clear();
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    if (!vendor || key < 0)
        return;
    const VendorClient::IVendorTabInfo* tab = VndCurrentTab(vendor);
    if (!tab)
        return;
    // Converted only after negative keys are turned away; -1 would otherwise become 4294967295.
    const uint32_t index = static_cast<uint32_t>(key);
    if (!VndIsBuyService(vendor->GetCurrentServiceType())) {
        ItemClient::IItem* item =
            m_registeredInventory && m_registeredCoreStats && index < VENDOR_INVENTORY_SLOTS
                ? m_registeredInventory->GetInventorySlotItem(index)
                : nullptr;
        if (!item || !item->GetDef())
            return;
        const ItemClient::IItemStackable* stack = item->GetItemStackable();
        // An item that does not stack counts as one, and so does a stack reporting 0. A stack of 5
        // with an item value of 12 gives a price of 60.
        const uint32_t count = stack ? std::max(1u, stack->GetQuantity()) : 1u;
        m_price = count * ConstItem::GetItemValue(item->GetDef());
        ShowParts(item->GetDef(), item->GetArtDef(), count);
        // The price here is built from item values, so it is shown only on a coin tab. The color
        // stays white from Clear, as nothing is being paid.
        if (tab->GetCurrencyType() == VENDOR_CURRENCY_COINS)
            VndSendIf(Child(VENDOR_DETAIL_CHILD_PRICE), METER_MSG_SET_VALUE, m_price, nullptr);
        return;
    }
    const VendorClient::IVendorInventoryEntry* entry =
        index < vendor->GetInventoryEntryCount() ? vendor->GetInventoryEntry(index) : nullptr;
    if (!entry)
        return;
    // An entry may name its definition directly or only through an item instance; the direct one
    // wins.
    const Content::CItemDef* def = entry->GetItemDef();
    if (!def && entry->GetItem())
        def = entry->GetItem()->GetDef();
    if (!def)
        return;
    // The cost is taken for the whole entry and not multiplied, unlike the branch above: an entry
    // of 10 at cost 40 shows 40, while the 10 goes only into the name.
    m_price = entry->GetCost();
    ShowParts(def, entry->GetItem() ? entry->GetItem()->GetArtDef() : nullptr, entry->GetQuantity());
    // The requirements text needs both the inventory and the core stats. Without them it is left
    // out and logged, but the price is still shown.
    if (m_registeredInventory && m_registeredCoreStats)
        CreateText(ThisFrame(), VENDOR_DETAIL_CHILD_REQUIREMENTS,
                   IsTextEncodeItemRequirements(def, m_registeredInventory, m_registeredCoreStats),
                   BODY_TEXT_STYLE);
    else
        LogPrintf(LOG_ERROR, "Vendor: item detail without a controlled character (inventory)");
    VndSendIf(Child(VENDOR_DETAIL_CHILD_PRICE), METER_MSG_SET_VALUE, m_price, nullptr);
    VndPurse purse;
    // A purse that cannot be read counts as unable to pay, so the icon flag becomes 0 and the
    // price turns red.
    const bool canPay = VndReadPurse(&purse) &&
                        VndPurseCovers(purse, tab->GetCurrencyType(), m_price, tab->GetCurrencyItem());
    VndSendIf(Child(VENDOR_DETAIL_CHILD_ICON), ICON_MSG_AFFORDABLE, canPay ? 1u : 0u, nullptr);
    SetPriceColor(canPay ? VENDOR_PRICE_WHITE : VENDOR_PRICE_RED);
}

// Recolors the price on any purse change, using the price Show left behind, but touches the amount
// meter only when the changed currency is the tab's own.
void CVndItemDetailFrame::PurseChanged(uint32_t currency) {
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    const VendorClient::IVendorTabInfo* tab = VndCurrentTab(vendor);
    VndPurse purse;
    if (!tab || !VndReadPurse(&purse))
        return;
    uint32_t held[2] = {0, 0};
    VndPurseAmount(purse, tab->GetCurrencyType(), tab->GetCurrencyItem(), held);
    if (tab->GetCurrencyType() == currency)
        if (const FrameId amount = Child(VENDOR_DETAIL_CHILD_AMOUNT))
            VndSendIf(amount, METER_MSG_SET_VALUE, held[0], nullptr);
    // A nonzero held[1] counts as enough whatever held[0] says. At a price of 80, {50, 0} is short
    // and red, while {50, 1} is white. Outside a buy service the price is never short.
    const bool short_ = VndIsBuyService(vendor->GetCurrentServiceType()) && held[1] == 0 && held[0] < m_price;
    SetPriceColor(short_ ? VENDOR_PRICE_RED : VENDOR_PRICE_WHITE);
}

// The key comes by pointer so that key 0 stays a valid item: a null pointer, not a zero, means
// nothing is picked.
void CVndItemDetailFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId != VENDOR_DETAIL_MSG_SHOW) {
        LogPrintf(LOG_ERROR, "Vendor: item detail got unknown message %u", hdr.msgId);
        return;
    }
    if (const int32_t* key = p1.As<const int32_t>())
        Show(*key);
    else
        Clear();
}

void CVndItemDetailFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    // A working copy that shrinks as space is used up; the record's own rectangle stays as it was.
    RectF m = rec->content;
    // The currency block at the right: captions, then meters, the amount
    // row above the price row.
    const Vec2 available = {m.x1 - m.x0, m.y1 - m.y0};
    // Widths are the larger of the two rows, so both rows line up in shared columns, while each
    // row keeps its own height. A missing child adds 0.
    float captionWidth = 0, meterWidth = 0, amountHeight = 0, priceHeight = 0;
    for (const int32_t code : {VENDOR_DETAIL_CHILD_PRICE_CAPTION, VENDOR_DETAIL_CHILD_AMOUNT_CAPTION})
        if (const FrameId child = Child(code))
            captionWidth = std::max(captionWidth, FrameMeasureNativeSize(child, available).x);
    for (const int32_t code : {VENDOR_DETAIL_CHILD_PRICE, VENDOR_DETAIL_CHILD_AMOUNT})
        if (const FrameId child = Child(code)) {
            const Vec2 size = FrameMeasureNativeSize(child, available);
            meterWidth = std::max(meterWidth, size.x);
            (code == VENDOR_DETAIL_CHILD_PRICE ? priceHeight : amountHeight) = size.y;
        }
    // Worked from the right edge. With the edge at 400, meters 80 wide and captions 50 wide,
    // meters start at 320 and captions at 265. The width consumed further down is 140, one gap
    // more than the block, which keeps the item texts off the captions.
    const float meterX = m.x1 - meterWidth;
    const float captionX = meterX - GAP - captionWidth;
    auto place = [this](int32_t code, float x, float y, float w, float h) {
        if (const FrameId child = Child(code))
            FrameSetPlacement(child, {x, y}, {w, h});
    };
    // Rects grow upward: the top row's bottom is the top less its height.
    const float amountY = m.y1 - amountHeight;
    // With a top of 75 and rows 20 high, the amount row starts at 55 and the price row at 35.
    // Captions take the height of their meter's row.
    const float priceY = amountY - priceHeight;
    place(VENDOR_DETAIL_CHILD_AMOUNT_CAPTION, captionX, amountY, captionWidth, amountHeight);
    place(VENDOR_DETAIL_CHILD_AMOUNT, meterX, amountY, meterWidth, amountHeight);
    place(VENDOR_DETAIL_CHILD_PRICE_CAPTION, captionX, priceY, captionWidth, priceHeight);
    place(VENDOR_DETAIL_CHILD_PRICE, meterX, priceY, meterWidth, priceHeight);
    // The item part in what is left; a strip narrower than the block keeps
    // its edges in order. The gap below the name comes off the top.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, captionWidth + 2 * GAP + meterWidth);
    // Icon, name, description and requirements are placed against the same rectangle in turn, so
    // their order here decides where each one lands.
    if (const FrameId icon = Child(VENDOR_DETAIL_CHILD_ICON))
        FramePlaceInMargins(icon, 0x94, &m, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, GAP);
    if (const FrameId name = Child(VENDOR_DETAIL_CHILD_NAME)) {
        FramePlaceInMargins(name, 0x114, &m, nullptr);
        // Taken only when there is a name, so a strip without one loses no height to the gap.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, GAP);
    }
    for (const int32_t code : {VENDOR_DETAIL_CHILD_DESCRIPTION, VENDOR_DETAIL_CHILD_REQUIREMENTS})
        if (const FrameId child = Child(code))
            FramePlaceInMargins(child, 0x114, &m, nullptr);
}

// Takes all the width on offer and a fixed height. The answer goes out through the record's
// pointer; the return value is 0 whether or not a size was written.
int32_t CVndItemDetailFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, NATIVE_HEIGHT};
    return 0;
}

// Gives the class the plain function form that FrameCreate expects, with WidgetObjectProc passing
// the messages on to the object.
int32_t VndItemDetailProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVndItemDetailFrame>(hdr, p1, p2);
}

}  // namespace Ui::VendorDialog
