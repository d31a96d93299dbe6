// The debug-information messages of the game server (shapes 0x10c to 0x111)
// on an enciphered game connection, fed in pieces of the first byte's size.
// Whatever arrives, the shapes kept stay within their bounds and every frame
// after them finds them whole.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Common/PropContext.h"
#include "Game/DebugInfo/DiCliContext.h"
#include "Game/DebugInfo/DiCliTestSupport.h"
#include "Game/Pref/Pref.h"
#include "Services/Msg/MsgTestConn.h"

#include <cstring>

namespace {

using DebugInfoTest::Wire;

void Append(FuzzBytes& out, const Wire& wire) {
    out.insert(out.end(), wire.bytes.begin(), wire.bytes.end());
}

}  // namespace

void FuzzInit() {
    PrefInit();
    DebugInfoClient::DebugInfoRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope scope;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // The context goes into its slot before the first byte is fed, so that it is in place when the
    // messages arrive.
    PropContextGet()->slot[PROP_SLOT_DEBUG_INFO_CLIENT] = DebugInfoClientContextCreate();
    // The first byte gives pieces of 1 to 32 bytes: 7 makes pieces of 8, and 32 makes pieces of 1.
    // An input of that byte alone feeds nothing.
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    auto* context = static_cast<DebugInfoClient::CContext*>(DebugInfoClientContext());
    // Both limits are checked right after the feed, before Advance has a chance to change what is
    // kept.
    FUZZ_CHECK(context->GetShapesById().Count() <= DebugInfoClient::SHAPE_ID_LIMIT);
    FUZZ_CHECK(context->GetOutlinePointCount() <= DebugInfoClient::OUTLINE_POINTS_LIMIT);
    context->Advance(0xFFFF);
    // The slot is emptied before the context is destroyed, so the property context never holds a
    // pointer to a dead one.
    void* slot = PropContextGet()->slot[PROP_SLOT_DEBUG_INFO_CLIENT];
    PropContextGet()->slot[PROP_SLOT_DEBUG_INFO_CLIENT] = nullptr;
    DebugInfoClientContextDestroy(slot);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Pieces of 8 bytes. The first message alone carries eleven four-byte values, so it arrives
    // split over several feeds.
    FuzzBytes shapes = {7};
    Append(shapes, std::move(Wire(0x10c).U32(1).U32(0xFF0000FF).U32(0).F32(0).F32(0).F32(0).F32(1).F32(0).F32(2)
                                 .F32(5).F32(1)));
    Append(shapes, std::move(Wire(0x10d).U32(2).U32(0x00FF00FF).U32(0).F32(1).F32(1).F32(0).F32(3).F32(1)));
    Append(shapes, std::move(Wire(0x10f).F32(0).F32(0).F32(1).F32(0).F32(1).F32(1).F32(0).F32(1)));
    // Follows two 0x10f messages, whereas the second seed sends 0x10e with none before it.
    Append(shapes, std::move(Wire(0x10e).U32(0).U32(0xFFFFFFFF).U32(500).F32(0).F32(2).U32(4)));
    Append(shapes, std::move(Wire(0x110).U32(3).U32(0x0000FFFF).U32(0).F32(1).F32(2).F32(3).F32(4)));
    Append(shapes, std::move(Wire(0x111).U32(2)));
    seeds->push_back({"every-shape", shapes});

    // Pieces of 2 bytes, the ids at or near the top of their range, and a negative last value in
    // the 0x110 message.
    FuzzBytes odd = {1};
    Append(odd, std::move(Wire(0x10e).U32(9).U32(0).U32(0).F32(0).F32(1).U32(1000)));
    Append(odd, std::move(Wire(0x110).U32(0xFFFFFFFF).U32(0).U32(0).F32(0).F32(0).F32(0).F32(-1)));
    Append(odd, std::move(Wire(0x111).U32(0x7FFFFFFF)));
    seeds->push_back({"outline-without-points-and-huge-ids", odd});
}
