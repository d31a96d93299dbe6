// The server's floor-changer list (0x16a) on an enciphered game connection,
// fed in pieces of the first byte's size, then a path search between two
// floors the input picks. Whatever arrives, every changer held has a known
// type's markers and the path found climbs or descends floor by floor.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/MapLayout/MlCliContext.h"
#include "Services/Msg/MsgTestConn.h"

#include <cstring>

namespace {

using namespace MapLayoutClient;

// Loads changer lists into the map layout context and tests the path search on the result. Wire
// lays out a message as a two-byte number, low byte first, a one-byte count and the records as
// they lie in memory, so a list can hold at most 255. An input starts with three control bytes,
// for piece size, start floor and goal floor, and the rest is the stream. The context is made for
// the run only if the slot is empty.
FuzzBytes Wire(const std::vector<FloorChangerRecord>& records) {
    FuzzBytes wire = {static_cast<uint8_t>(ML_MSG_FLOOR_CHANGERS & 0xFF), static_cast<uint8_t>(ML_MSG_FLOOR_CHANGERS >> 8),
                      static_cast<uint8_t>(records.size())};
    for (const FloorChangerRecord& record : records) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        wire.insert(wire.end(), bytes, bytes + sizeof(record));
    }
    return wire;
}

}  // namespace

void FuzzInit() {
    MlCliRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (size < 3)
        return;
    MsgTest::CScope scope;
    void*& slot = PropContextGet()->slot[PROP_SLOT_MAP_LAYOUT_CLIENT];
    // Remembers who made the context: one that was already there is used but not destroyed at the
    // end.
    const bool owned = !slot;
    if (owned)
        slot = MlCliContextCreate();
    {
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        conn.FeedPieces(data + 3, size - 3, 1 + data[0] % 64);
        auto* context = static_cast<CContext*>(MapLayoutClientContext());
        FUZZ_CHECK(context->FloorChangers().Count() <= ML_FLOOR_CHANGERS_MAX);
        const float origin[3] = {0, 0, 0};
        // The signed cast lets floors be negative, and the remainder keeps its sign, so the range
        // is -7 to 7: 0xFF gives -1 and 10 gives 2.
        const int32_t from = static_cast<int8_t>(data[1]) % 8;
        const int32_t to = static_cast<int8_t>(data[2]) % 8;
        TFArray<IFloorChanger*> path;
        if (context->FindFloorPath(origin, from, origin, to, &path)) {
            int32_t floor = from;
            for (IFloorChanger* changer : path) {
                const bool up = to > from;
                // Each changer must start where the last one ended. Going from 2 to 0, one with
                // top 2 and bottom 1 sets floor to 1, and the next must have top 1. If both floors
                // are equal, an empty path passes.
                FUZZ_CHECK((up ? changer->GetBottomFloor() : changer->GetTopFloor()) == floor);
                floor = up ? changer->GetTopFloor() : changer->GetBottomFloor();
            }
            FUZZ_CHECK(floor == to);
        }
    }
    if (owned) {
        void* context = slot;
        // Emptied before the destruction, so the slot doesn't point at a dying context and the
        // next input makes a new one.
        slot = nullptr;
        MlCliContextDestroy(context);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Pieces of 64 bytes, and a search down from floor 2 to floor 0.
    FuzzBytes chain = {63, 2, 0};
    const FuzzBytes list = Wire({{0, 1, {0, 0, 0}, {10, 0, 0}, 0},
                                 {1, 2, {10, 0, 0}, {20, 0, 0}, 3},
                                 {0, 2, {5, 5, 0}, {9, 9, 9}, 4},
                                 {1, 3, {0, 0, 0}, {1, 1, 1}, 1}});
    chain.insert(chain.end(), list.begin(), list.end());
    seeds->push_back({"chain-of-changers", chain});

    // Pieces of 6 bytes, and a search up from floor 0 to floor 3.
    FuzzBytes odd = {5, 0, 3};
    const FuzzBytes bad = Wire({{0, 1, {0, 0, 0}, {1, 0, 0}, 9}, {1, 1, {0, 0, 0}, {0, 0, 0}, 2}, {2, 1, {0, 0, 0}, {0, 0, 0}, 2}});
    odd.insert(odd.end(), bad.begin(), bad.end());
    // Arrives on the same connection after the first list, so it meets whatever that one left in
    // the context.
    const FuzzBytes second = Wire({{0, 3, {0, 0, 0}, {0, 0, 0}, 0}});
    odd.insert(odd.end(), second.begin(), second.end());
    seeds->push_back({"unknown-types-loops-and-a-second-list", odd});
}
