// The character's signal dispatch: the first byte chooses the record's
// flags, the rest is the signal's data, handed to a finalized monster whose
// damage may be deferred; then every sync id is triggered.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Char/CharTestSupport.h"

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
}
