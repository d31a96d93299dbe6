// The effect module's server message on an enciphered game connection: any
// plain bytes, fed in pieces of the first byte's size, reach the module's
// handler through its schema or close the connection.

#include "Tests/Fuzz/FuzzTarget.h"
#include "Tests/Fuzz/MsgFeed.h"

#include "Game/Effect/EffectClient.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"

namespace {

class CPlayed final : public EffectClient::IEffectContextNotify {
public:
    void OnPlayEffect(Agent::IAgent*, const Content::CEffectDef* definition, Agent::IAgent* target, uint32_t,
                      uint8_t, uint64_t) override {
        FUZZ_CHECK(definition && target);
    }
};

}  // namespace

void FuzzInit() {
    EffectClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope scope;
    CPlayed played;
    EffectClientModuleContext()->AddNotify(&played);
    {
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        FuzzFeedInPieces(conn, data, size);
    }
    EffectClientModuleContext()->RemoveNotify(&played);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using MsgTest::Put16;
    using MsgTest::Put32;
    FuzzBytes play = {9};
    Put16(play, 0x112);
    for (uint32_t v : {1u, 2u, 77u, 1500u})
        Put32(play, v);
    play.push_back(1);
    Put32(play, 0);
    Put32(play, 0);
    seeds->push_back({"play-effect", play});
    seeds->push_back({"short", {2, 0x12, 0x01, 1, 0, 0}});
}
