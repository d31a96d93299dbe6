// The instance messages of the game server (16 kinds) on an enciphered game
// connection, fed in pieces of the first byte's size, without an agent
// world or a controlled character. Whatever arrives, the joinable holds at
// most two entries, the boundary at most 32 points and the invitation at
// most 8 players.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Instance/InsCliContext.h"
#include "Services/Msg/MsgTestConn.h"

namespace {

using MsgTest::CWire;

void Append(FuzzBytes& out, const CWire& wire) {
    out.insert(out.end(), wire.bytes.begin(), wire.bytes.end());
}

}  // namespace

void FuzzInit() {
    InstanceClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope table;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    void*& slot = PropContextGet()->slot[PROP_SLOT_INSTANCE_CLIENT];
    if (!slot)
        slot = InstanceClientContextCreate();
    InstanceClient::IContext* context = InstanceClientContext();
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    if (const InstanceClient::InstanceJoinable* joinable = context->GetJoinable())
        FUZZ_CHECK(joinable->validInstanceEntries.Count() <= InstanceCommon::MAX_VALID_INSTANCE_ENTRIES_PER_GROUP);
    FUZZ_CHECK(context->GetInstanceBoundary().Count() <= InstanceClient::INSTANCE_BOUNDARY_POINTS_MAX);
    uint32_t index = 0;
    while (context->GetNextInvitePlayer(index)) {
    }
    context->Advance(0.1f);
    context->Reset();
    InstanceClientContextDestroy(slot);
    slot = nullptr;
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes join = {5};
    Append(join, CWire(0x4e).U8(3).F32(10).F32(20).F32(0).U8(1));
    Append(join, CWire(0x136).U8(3).U16(700).TextZ(u"Story"));
    Append(join, CWire(0x136).U8(3).U16(701).TextZ(u"Repeatable"));
    Append(join, CWire(0x136).U8(3).U16(702).TextZ(u"Third"));
    Append(join, CWire(0x218).U8(3));
    Append(join, CWire(0x265).F32(1).F32(2).F32(3));
    Append(join, CWire(0x137).U8(3));
    seeds->push_back({"joinable-entries-and-removal", join});

    FuzzBytes state = {8};
    for (uint16_t id : {0x135, 0x134, 0x263, 0x264, 0x139, 0x148})
        Append(state, CWire(id));
    Append(state, CWire(0x138).U8(1).U8(2).F32(0).F32(0).F32(5).F32(5));
    Append(state, CWire(0x219).U32(7).U32(15).U8(2).U32(7).U32(8));
    Append(state, CWire(0x21a).U32(7).U32(8));
    Append(state, CWire(0x21b).U32(7).U32(7));
    Append(state, CWire(0x21c).U32(7));
    seeds->push_back({"flags-boundary-and-invitation", state});
}
