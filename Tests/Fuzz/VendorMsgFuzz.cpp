// The vendor messages of the game server (0x1e6 to 0x1f1) on an enciphered
// game connection, fed in pieces of the first byte's size, over a content
// of two item definitions (50 and 51). Whatever arrives, an open vendor's
// current service is one it describes (or none) and every tab name ends
// within its 64 characters.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Item/ItemTestSupport.h"
#include "Game/Vendor/VendorCliMsgs.h"
#include "Game/Vendor/VendorClientContext.h"

#include <cstring>

namespace {

using ItemTest::U32;
using ItemTest::U8;
using ItemTest::Wire;

// Prepares a small item set, feeds the input to the vendor handlers, then walks whatever vendor is
// active and checks its services and tabs. FuzzInit registers the item messages as well, because
// FuzzOne sends one of them before the input's own bytes. Each input gets its own vendor context,
// published in a property slot and destroyed at the end. The seeds are built from whole messages
// by the two append helpers.
void Append(FuzzBytes& out, const std::vector<uint8_t>& wire) {
    out.insert(out.end(), wire.begin(), wire.end());
}

// The name follows the fixed fields as a length, its 16-bit units and a zero that the length
// leaves out: "Wares" adds 2 + 10 + 2 = 14 bytes.
void AppendTab(FuzzBytes& out, uint32_t currencyType, uint32_t currencyItem, const std::u16string& name) {
    Append(out, Wire(0x1e7, {U32(40), U32(0), U32(0), U32(currencyType), U32(currencyItem), U8(1)}));
    MsgTest::Put16(out, static_cast<uint32_t>(name.size()));
    for (char16_t c : name)
        MsgTest::Put16(out, c);
    MsgTest::Put16(out, 0);
}

}  // namespace

void FuzzInit() {
    VendorCliRegisterMsgs();
    ItemClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    ItemTest::CScope items;
    items.Def(ConstItem::ITEM_TYPE_CONSUMABLE, 50);
    items.Def(ConstItem::ITEM_TYPE_TROPHY, 51);
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // Refers to definition 50, so it comes after the definitions, and it is fed whole so that
    // every input starts from the same state.
    conn.Feed(Wire(0x149, {U32(3), U32(50), U8(0), U32(2)}));
    PropContextGet()->slot[PROP_SLOT_VENDOR_CLIENT] = VendorClientContextCreate();
    // Pieces are 1 to 32 bytes, never 0; a first byte of 11 gives 12.
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    if (VendorClient::IVendorInstance* vendor = VendorClientContext()->GetActiveVendor()) {
        const uint32_t service = vendor->GetCurrentServiceType();
        // VENDOR_SERVICE_TYPES is one past the last type and stands for no current service.
        FUZZ_CHECK(service == VendorClient::VENDOR_SERVICE_TYPES || vendor->GetServiceInfo(service));
        for (uint32_t type = 0; type < VendorClient::VENDOR_SERVICE_TYPES; ++type) {
            VendorClient::IVendorServiceInfo* info = vendor->GetServiceInfo(type);
            // A service the vendor does not describe has null info, and the loop is skipped.
            for (uint32_t i = 0; info && i < info->GetTabInfoCount(); ++i) {
                const wchar* name = info->GetTabInfo(i)->GetName();
                // Strictly less, so the terminator lies within the limit as well.
                FUZZ_CHECK(std::char_traits<wchar>::length(name) < VendorClient::VENDOR_TAB_NAME_CHARS);
            }
        }
    }
    void* slot = PropContextGet()->slot[PROP_SLOT_VENDOR_CLIENT];
    // The slot is emptied before the context is destroyed, so it never points to a dead one.
    PropContextGet()->slot[PROP_SLOT_VENDOR_CLIENT] = nullptr;
    VendorClientContextDestroy(slot);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes shop = {11};
    Append(shop, Wire(0x1ee, {U32(40)}));
    Append(shop, Wire(0x1e6, {U32(40), U32(0)}));
    AppendTab(shop, 1, 0, u"Wares");
    AppendTab(shop, 2, 51, u"Tokens");
    // 999 is neither of the two definitions, so this tab's currency names an unknown item.
    AppendTab(shop, 2, 999, u"Lost");
    Append(shop, Wire(0x1ea, {U32(40), U32(3)}));
    Append(shop, Wire(0x1eb, {U32(40)}));
    Append(shop, Wire(0x1ef, {U32(40), U32(0), U32(1)}));
    Append(shop, Wire(0x1e8, {U32(40), U32(50), U32(5), U32(30)}));
    Append(shop, Wire(0x1ed, {U32(40), U32(0), U32(1)}));
    Append(shop, Wire(0x1f1, {U32(40), U32(1), U8(0)}));
    Append(shop, Wire(0x1ec, {U32(40), U32(0)}));
    seeds->push_back({"shop-with-tabs", shop});

    FuzzBytes buyback = {5};
    Append(buyback, Wire(0x1ee, {U32(40)}));
    // The second value is 1 where the shop seed has 0, here and in the 0x1ef and 0x1ed messages
    // below.
    Append(buyback, Wire(0x1e6, {U32(40), U32(1)}));
    AppendTab(buyback, 1, 0, u"Sold");
    Append(buyback, Wire(0x1ef, {U32(40), U32(1), U32(0)}));
    Append(buyback, Wire(0x1e9, {U32(40), U32(3), U32(12), U32(1)}));
    Append(buyback, Wire(0x1ed, {U32(40), U32(1), U32(0)}));
    Append(buyback, Wire(0x1f0, {U32(40)}));
    seeds->push_back({"buy-back-then-close", buyback});
}
