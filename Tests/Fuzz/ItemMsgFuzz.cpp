// The item messages of the game server (0x13a to 0x150, 0x237, 0x24d,
// 0x254) on an enciphered game connection, fed in pieces of the first
// byte's size, over a content of one definition per item type (data ids 1
// to 19, each of type id - 1). Whatever arrives, every kept item has its
// definition and a stack of at most 255.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Tests/Fuzz/ItemFuzzSupport.h"

namespace {

using ItemTest::U16;
using ItemTest::U32;
using ItemTest::U8;
using ItemTest::Wire;


void Append(FuzzBytes& out, const std::vector<uint8_t>& wire) {
    out.insert(out.end(), wire.begin(), wire.end());
}

}  // namespace

void FuzzInit() {
    ItemClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    ItemTest::CScope scope;
    FuzzAddItemDefinitions(scope);
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    FUZZ_CHECK(conn.mc && MsgConnGetMode(conn.mc) == MSGCONN_MODE_ENCRYPTED);
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    for (uint32_t id = 1; id < 64; ++id) {
        ItemClient::IItem* item = scope.context->GetItem(id);
        if (!item)
            continue;
        FUZZ_CHECK(item->GetDef() != nullptr);
        FUZZ_CHECK(item->GetCount() <= ConstItem::MAX_STACK_QUANTITY);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes created = {7};
    Append(created, Wire(0x149, {U32(1), U32(4), U8(0), U32(5)}));
    Append(created, Wire(0x13e, {U32(1), U32(9)}));
    Append(created, Wire(0x13d, {U32(1), U8(0x04)}));
    Append(created, Wire(0x14f, {U32(1)}));
    seeds->push_back({"stack-report-destroy", created});

    FuzzBytes armour = {31};
    Append(armour, Wire(0x141, {U32(2), U32(1), U8(0), U32(0), U16(1), U16(2), U16(3), U16(4), U32(18)}));
    Append(armour, Wire(0x13c, {U32(2), U16(4), U16(3), U16(2), U16(1)}));
    Append(armour, Wire(0x14d, {U32(2), U32(1)}));
    Append(armour, Wire(0x14e, {U32(2), U32(18)}));
    seeds->push_back({"armour", armour});

    FuzzBytes kinds = {12};
    Append(kinds, Wire(0x14c, {U32(3), U32(19), U8(0x10), U32(0), U32(0), U8(2), U32(1)}));
    Append(kinds, Wire(0x142, {U32(4), U32(3), U8(0), U8(7)}));
    Append(kinds, Wire(0x13b, {U32(4), U16(0x0105)}));
    Append(kinds, Wire(0x143, {U32(5), U32(7), U8(0), U8(1), U8(10)}));
    Append(kinds, Wire(0x150, {U32(5), U8(9)}));
    Append(kinds, Wire(0x144, {U32(6), U32(10), U8(0)}));
    Append(kinds, Wire(0x145, {U32(6), U8(3), U16(0)}));
    Append(kinds, Wire(0x146, {U32(6), U8(30), U16(0)}));
    Append(kinds, Wire(0x147, {U32(6)}));
    Append(kinds, Wire(0x24d, {U32(7), U32(2), U8(0), U32(0), U32(0)}));
    Append(kinds, Wire(0x14a, {U32(8), U32(16), U8(0), U32(0)}));
    Append(kinds, Wire(0x14b, {U32(9), U32(14), U8(0), U8(3)}));
    Append(kinds, Wire(0x237, {U32(3), U32(2)}));
    Append(kinds, Wire(0x13a, {U32(3), U8(5)}));
    Append(kinds, Wire(0x13f, {U32(9), U32(1000)}));
    Append(kinds, Wire(0x254, {U32(3), U32(0), U32(0), U32(0), U32(0)}));
    seeds->push_back({"every-kind", kinds});
}
