// The loot messages of the game server (0x151 to 0x158, 0x208, 0x25b) on an
// enciphered game connection, fed in pieces of the first byte's size, with
// items 1 to 4 known. Whatever arrives, the current lootable is one the
// context holds and is being looted.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Item/ItemTestSupport.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Pref/Pref.h"

namespace {

using ItemTest::U32;
using ItemTest::U8;
using ItemTest::Wire;

// Messages are simply joined end to end, since the piece size and not the message decides where
// the stream is cut.
void Append(FuzzBytes& out, const std::vector<uint8_t>& wire) {
    out.insert(out.end(), wire.begin(), wire.end());
}

}  // namespace

void FuzzInit() {
    PrefInit();
    LootClientRegisterMsgs();
    ItemClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    ItemTest::CScope items;
    // The one definition has data id 50, which the four items created below refer to.
    items.Def(ConstItem::ITEM_TYPE_CONSUMABLE, 50);
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // Fed whole and before the input, so the fuzzed messages can refer to items that already
    // exist.
    for (uint32_t itemId = 1; itemId <= 4; ++itemId)
        conn.Feed(Wire(0x140, {U32(itemId), U32(50), U8(0)}));
    // The context must be in its slot before the input is fed, as LootClientContext and the code
    // behind the messages have no other one to find.
    PropContextGet()->slot[PROP_SLOT_LOOT_CLIENT] = LootClientContextCreate();
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    LootClient::IContext* loot = LootClientContext();
    if (LootClient::ILootable* current = loot->GetCurrentLootable()) {
        // An agent id of 0 is accepted without a search. Any other id must lead to a lootable the
        // context holds.
        FUZZ_CHECK(current->GetAgentId() == 0 || loot->FindLootableByAgent(current->GetAgentId()));
        FUZZ_CHECK(current->IsLooting());
    }
    void* slot = PropContextGet()->slot[PROP_SLOT_LOOT_CLIENT];
    // The slot is emptied before the context is destroyed, so nothing can reach it through the
    // slot meanwhile. The connection and items go afterwards, when the function returns.
    PropContextGet()->slot[PROP_SLOT_LOOT_CLIENT] = nullptr;
    LootClientContextDestroy(slot);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes looting = {9};
    Append(looting, Wire(0x151, {U32(10), U32(99), U8(0)}));
    // The last numbers, 7 and 8, return in messages 0x156 and 0x157 below, so this order has to be
    // kept.
    Append(looting, Wire(0x153, {U32(10), U32(1), U32(7)}));
    Append(looting, Wire(0x153, {U32(10), U32(2), U32(8)}));
    Append(looting, Wire(0x155, {U32(10), U8(1)}));
    Append(looting, Wire(0x156, {U32(10), U32(7)}));
    Append(looting, Wire(0x157, {U32(10), U32(8)}));
    Append(looting, Wire(0x154, {U32(10), U32(250)}));
    Append(looting, Wire(0x158, {U32(10), U32(2)}));
    Append(looting, Wire(0x208, {U32(10), U32(3), U8(1)}));
    Append(looting, Wire(0x25b, {U32(10)}));
    Append(looting, Wire(0x152, {U32(10)}));
    seeds->push_back({"loot-a-chest", looting});

    FuzzBytes unknown = {3};
    Append(unknown, Wire(0x151, {U32(11), U32(98), U8(1)}));
    // Item 77 is not among the items 1 to 4 that FuzzOne creates. The last message likewise names
    // lootable 12, while only 11 was announced.
    Append(unknown, Wire(0x153, {U32(11), U32(77), U32(7)}));
    Append(unknown, Wire(0x154, {U32(11), U32(1)}));
    Append(unknown, Wire(0x152, {U32(12)}));
    seeds->push_back({"unknown-item-and-lootable", unknown});
}
