// The script trace messages (0x1db to 0x1e0) and the tournament result
// (0x259) of the game server on an enciphered game connection, fed in
// pieces of the first byte's size, without a chat context. Whatever
// arrives, each message is read and the connection's state stays readable.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Script/ScriptCliContext.h"
#include "Game/Tournament/TournamentClientContext.h"
#include "Services/Msg/MsgTestConn.h"

namespace {

using MsgTest::CWire;

void Append(FuzzBytes& out, const CWire& wire) {
    out.insert(out.end(), wire.bytes.begin(), wire.bytes.end());
}

class CResults final : public TournamentClient::ITournamentContextNotify {
public:
    void OnTournamentResult(uint32_t result) override { last = result; }
    uint32_t last = 0;
};

}  // namespace

void FuzzInit() {
    ScriptClientRegisterMsgs();
    TournamentClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope table;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    void*& slot = PropContextGet()->slot[PROP_SLOT_TOURNAMENT_CLIENT];
    if (!slot)
        slot = TournamentClientContextCreate();
    CResults results;
    TournamentClientContext()->AddNotify(&results);
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    (void)MsgConnIsOpen(conn.mc);
    TournamentClientContext()->RemoveNotify(&results);
    TournamentClientContextDestroy(slot);
    slot = nullptr;
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes trace = {7};
    Append(trace, CWire(0x1de).U32(1).TextZ(u"OnEnter"));
    Append(trace, CWire(0x1db).U32(1).TextZ(u"Spawn wolves"));
    Append(trace, CWire(0x1dc).U32(1).TextZ(u"HasItem").U8(2));
    Append(trace, CWire(0x1dd).U32(1).U8(0));
    Append(trace, CWire(0x1e0).U32(1).U32(1500));
    Append(trace, CWire(0x1df).U32(1));
    Append(trace, CWire(0x259).U32(1025));
    seeds->push_back({"trace-and-result", trace});
}
