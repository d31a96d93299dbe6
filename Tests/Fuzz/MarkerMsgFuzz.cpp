// The marker messages of the game server (0x16e to 0x171, 0x1f9, 0x204,
// 0x22d) on an enciphered game connection, fed in pieces of the first
// byte's size, then an advance and a reset. Whatever arrives, each agent's
// top marker is its first server marker, every shown marker is reachable
// by the walk and a reset empties the context.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Marker/MarkerTestSupport.h"

namespace {

using MarkerTest::AgentMarkerAdd;
using MarkerTest::PositionMarkerAdd;
using MsgTest::CWire;

void Append(FuzzBytes& out, const CWire& wire) {
    out.insert(out.end(), wire.bytes.begin(), wire.bytes.end());
}

MarkerTest::CContent* s_content = nullptr;

}  // namespace

void FuzzInit() {
    MarkerClientRegisterMsgs();
    s_content = new MarkerTest::CContent();
    s_content->Add(100, u"Plain");
    s_content->Add(101, u"Bang", 0, true, true);
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MarkerTest::CScope scope;
    MarkerClient::CContext* markers = scope.Context();
    {
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    }
    uint32_t iterator = 0;
    uint32_t shown = 0;
    while (MarkerClient::IMarker* marker = markers->NextMarker(iterator)) {
        FUZZ_CHECK(++shown <= markers->AgentRecordCount() + markers->PositionMarkerCount());
        FUZZ_CHECK(marker->GetMarkerType() < MarkerCommon::MARKER_TYPES);
        if (marker->IsAgentMarker())
            FUZZ_CHECK(markers->GetAgentMarker(marker->GetAgentId()) == marker);
        float position[3];
        marker->GetPosition(position);
        marker->IsHidden();
    }
    markers->Update(0.25f);
    markers->Reset();
    iterator = 0;
    FUZZ_CHECK(markers->NextMarker(iterator) == nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes agents = {5};
    Append(agents, AgentMarkerAdd(1, 7, 100, 4, u"Old"));
    Append(agents, AgentMarkerAdd(2, 7, 101, 4, u"New"));
    Append(agents, AgentMarkerAdd(3, 8, 100, 3, u"", 40));
    Append(agents, CWire(0x1f9).U32(2).TextZ(u"Renamed"));
    Append(agents, CWire(0x204).U32(2).U32(3));
    Append(agents, CWire(0x22d).U32(2).U8(9).U8(8).U8(7).U8(6));
    Append(agents, CWire(0x171).U32(1).U32(7).F32(5).F32(6).F32(7).U8(0));
    Append(agents, CWire(0x170).U32(7).U32(2));
    Append(agents, CWire(0x170).U32(9).U32(2));
    seeds->push_back({"agent-markers-top-and-removal", agents});

    FuzzBytes positions = {3};
    Append(positions, PositionMarkerAdd(5, 100, 0, 0.0f));
    Append(positions, PositionMarkerAdd(5, 101, 5, 10.0f, 55, 9));
    Append(positions, PositionMarkerAdd(6, 999, 0, 0.0f));
    Append(positions, CWire(0x171).U32(5).U32(0).F32(100).F32(0).F32(0).U8(0));
    Append(positions, CWire(0x171).U32(5).U32(0).F32(-100).F32(0).F32(0).U8(1));
    Append(positions, CWire(0x170).U32(0).U32(5));
    seeds->push_back({"position-markers-glide-jump-and-remove", positions});
}
