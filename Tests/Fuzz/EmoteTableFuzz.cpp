// Emote files: the bytes are a packfile with an "anim" chunk. It loads or is
// refused with log lines; lookups over whatever loaded answer without
// tripping.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Emote/EmoteContext.h"
#include "Game/Emote/EmoteTestSupport.h"

void FuzzOne(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return;
    if (EmoteTest::Load(std::vector<uint8_t>(data, data + size))) {
        Emote::CContext context;
        volatile float sink = 0;
        for (uint64_t token : {uint64_t(0), uint64_t(5), uint64_t(0x0000000200000001ull), ~uint64_t(0)}) {
            for (uint32_t model : {0u, 100u, 200u, 0xFFFFFFFFu}) {
                const Emote::EmoteRecord* record =
                    context.FindEmoteRecord(uint32_t(token), uint32_t(token >> 32), model);
                if (record)
                    sink = sink + record->BlendIn + record->BlendOut;
            }
        }
    }
    EmoteTableUnload();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"two-emotes", EmoteTest::Write({{5, {{100, 0.1f, 0.2f}, {200, 0.3f, 0.4f}}},
                                                      {0x0000000200000001ull, {{200, 0.5f, 0.6f}}}})});
    seeds->push_back({"empty", EmoteTest::Write({})});
}
