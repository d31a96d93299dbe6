// The character's signal dispatch and its orders. The first byte chooses:
// with bit 6 the rest is an order behaviour (bit 5: a client-made id, bit 4:
// track 1) that begins twice, completes twice and is interrupted; otherwise
// bit 7 chooses the signal's flags and the rest is the signal's data, handed
// to a finalized monster whose damage may be deferred; then every sync id is
// triggered.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Char/CharOrder.h"
#include "Game/Char/CharTestSupport.h"

#include <string>

namespace {

class CProvider final : public CharClient::ISyncProvider {
public:
    bool IsSyncPointAhead(const CharClient::ICharacter*, const Content::IContentDef*, uint32_t syncId) override {
        return syncId & 1;
    }
};

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    CharTest::CHost host;
    CharTest::CFakeAgent agent(1, CharTest::MonsterWord(3));
    CharTest::CContextScope context;
    CProvider provider;
    context->SetSyncProvider(&provider);
    CharClient::CCharacter* character = context->CharacterCreate(&agent);
    FUZZ_CHECK(character && character->Finalize());
    if (data[0] & 0x40) {
        AgentBehavior behavior;
        AgentBehaviorInit(&behavior);
        behavior.id = (data[0] & 0x20) ? 0x80000001u : 5u;
        const size_t bytes = size - 1 < AGENT_BEHAVIOR_MAX_BYTES ? size - 1 : AGENT_BEHAVIOR_MAX_BYTES;
        AgentBehaviorSetData(&behavior, static_cast<uint32_t>(bytes), data + 1);
        const uint32_t track = data[0] & 0x10;
        character->OnCommandBegin(track, &behavior);
        character->OnCommandBegin(track, &behavior);
        character->OnCommandEnd(track, &behavior);
        character->OnCommandEnd(track, &behavior);
        character->OnCommandReplaced(track, &behavior);
        AgentBehaviorFree(&behavior);
        context->ClearSyncProvider(&provider);
        return;
    }
    const uint32_t flags = (data[0] & 0x80) ? 0x80000000u : data[0];
    character->DispatchSignal(flags, data + 1, static_cast<uint32_t>(size - 1));
    FUZZ_CHECK(character->GetLifeState() <= CharClient::CHAR_LIFE_DOWNED);
    for (uint32_t id = 0; id < 0x10000 && character->SyncEventCount(); ++id)
        character->ReleaseSyncPoint(id);
    context->ClearSyncProvider(&provider);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes damage(1 + 58, 0);
    damage[1] = 3;
    damage[10] = 0xFF;
    damage[11] = 0xFF;
    damage[12] = 40;
    damage[19] = 7;
    seeds->push_back({"damage-five-pairs", damage});
    FuzzBytes one(1 + 26, 0);
    one[1] = 2;
    one[12] = 9;
    seeds->push_back({"damage-one-pair", one});
    seeds->push_back({"death", {0, 4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}});
    seeds->push_back({"downed", {0, 5, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}});
    seeds->push_back({"revive", {0, 20, 1}});
    seeds->push_back({"resist", {0, 19, 1, 0, 0, 0, 3}});
    seeds->push_back({"scale", {0, 21, 0, 0, 0x80, 0x3F}});
    seeds->push_back({"ignored", {0x80, 4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}});
    // Order behaviours of every server kind with a payload, at its size,
    // and an update of the multi-step ones.
    const struct {
        const char* name;
        uint8_t kind;
        uint8_t bytes;
    } orders[] = {{"blowout", 0, 18},  {"emote", 5, 12},   {"float", 10, 10},  {"interrupt", 12, 6},
                  {"knockback", 15, 14}, {"knockdown", 16, 11}, {"lurk", 21, 6}, {"evade", 23, 3},
                  {"pickup", 32, 6},   {"sink", 33, 10},   {"skill", 34, 13},  {"stun", 36, 11},
                  {"stance", 6, 2}};
    for (const auto& order : orders) {
        FuzzBytes bytes(1 + order.bytes, 0);
        bytes[0] = 0x40;
        bytes[1] = order.kind;
        seeds->push_back({std::string("order-") + order.name, bytes});
        bytes[2] = CharClient::ORDER_BASE_FLAG_UPDATE;
        bytes[0] = 0x50;
        seeds->push_back({std::string("order-update-") + order.name, bytes});
    }
    FuzzBytes knockdownBlowout(1 + 18, 0);
    knockdownBlowout[0] = 0x40;
    knockdownBlowout[11] = 1;
    seeds->push_back({"order-blowout-knockdown", knockdownBlowout});
}
