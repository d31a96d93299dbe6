// The gadget messages of the game server on an enciphered game connection,
// fed in pieces of the first byte's size, with a plain gadget (agent 1), a
// capture point (2), a prop boss (3), a resource node (4) and a turret (5)
// in the world. Whatever arrives, the gadgets stay, their texts stay
// terminated within their buffers and regions keep their kind.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Gadget/GadgetTestSupport.h"

namespace {

using namespace GadgetClient;
using namespace GadgetTest;

// Builds a world of five gadgets, runs the input through one game connection and then reads back
// what the handlers left behind. The first byte only sets the piece size, and the bytes after it
// are the wire stream. Message registration belongs to the set-up in FuzzInit, while world and
// connection are built anew for each input. The seeds put a piece-size byte in front of messages
// made by Wire.
void Append(FuzzBytes& out, const Bytes& wire) {
    out.insert(out.end(), wire.begin(), wire.end());
}

}  // namespace

void FuzzInit() {
    GadgetClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    // The first byte and the size - 1 below need at least one byte.
    if (!size)
        return;
    CScope scope;
    scope.Gadget(1, 0, Record({.healthCurr = 5, .healthMax = 10}));
    scope.Gadget(2, GADGET_TYPE_CAPTURE_POINT, KindRecord(GADGET_TYPE_CAPTURE_POINT));
    scope.Gadget(3, GADGET_TYPE_PROP_BOSS, Record());
    scope.Gadget(4, GADGET_TYPE_RESOURCE_NODE, KindRecord(GADGET_TYPE_RESOURCE_NODE));
    scope.Gadget(5, GADGET_TYPE_TURRET, KindRecord(GADGET_TYPE_TURRET));
    {
        // The inner block ends the connection before the checks begin, while scope keeps the
        // gadgets alive for them.
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        // Pieces are 1 to 32 bytes long: a first byte of 9 gives 10, 31 gives 32 and 32 wraps
        // round to 1. Messages are thus cut at different places.
        conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    }
    for (AgentId id = 1; id <= 5; ++id) {
        IGadget* gadget = scope.Get(id);
        FUZZ_CHECK(gadget);
        wchar name[GADGET_NAME_CHARS];
        const wchar* got = gadget->GetName(name);
        // The buffer starts uninitialised, so it is measured only when GetName returned a text.
        FUZZ_CHECK(!got || std::u16string(name).size() < GADGET_NAME_CHARS);
        if (const wchar* second = gadget->GetSecondaryName())
            FUZZ_CHECK(std::u16string(second).size() < GADGET_NAME_CHARS);
    }
    IGadgetCapturePoint* point = scope.Get(2)->AsCapturePoint();
    // A region may be a cylinder, a polygon or neither, but not both at once.
    FUZZ_CHECK(!(point->AsCylinder() && point->AsPoly()));
    if (IGadgetCapturePointPoly* poly = point->AsPoly())
        FUZZ_CHECK(poly->GetPointCount() <= 1024);
    FUZZ_CHECK(std::u16string(scope.Get(5)->AsTurret()->GetImage()).size() < GADGET_NAME_CHARS);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Feeds in pieces of 10 bytes. The capture point gets a polygon and then a cylinder, so its
    // region changes shape; the last two messages name the plain gadget 1 and the id 0, which no
    // gadget here has.
    FuzzBytes regions = {9};
    Append(regions, Wire(GADGET_MSG_POLYGON_POINT, {F32(1), F32(2)}));
    Append(regions, Wire(GADGET_MSG_POLYGON_POINT, {F32(3), F32(4)}));
    Append(regions, Wire(GADGET_MSG_POLYGON, {U32(2), U8(0), F32(-1), F32(5)}));
    Append(regions, Wire(GADGET_MSG_CYLINDER, {U32(2), F32(100), F32(0), F32(10)}));
    Append(regions, Wire(GADGET_MSG_POLYGON, {U32(1), U8(0), F32(0), F32(1)}));
    Append(regions, Wire(GADGET_MSG_CYLINDER, {U32(0), F32(1), F32(1), F32(1)}));
    seeds->push_back({"capture-point-regions", regions});

    FuzzBytes boss = {5};
    Append(boss, Wire(GADGET_MSG_PROP_BOSS_EFFECT, {U32(1), U32(100), U8(2), U32(3)}));
    Append(boss, Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(3), U8(1)}));
    Append(boss, Wire(GADGET_MSG_PROP_BOSS_EFFECT, {U32(1), U32(101), U8(2), U32(3)}));
    Append(boss, Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(4), U8(1)}));
    seeds->push_back({"prop-boss-substates", boss});

    FuzzBytes updates = {31};
    Append(updates, Wire(GADGET_MSG_ATTITUDE, {U32(1), U8(1)}));
    // No gadget here has the id 77, so this message finds no target.
    Append(updates, Wire(GADGET_MSG_ATTITUDE, {U32(77), U8(1)}));
    Append(updates, Wire(GADGET_MSG_UPDATE, {U32(1), U8(0), F32(1), F32(2), F32(3), U8(9), Str(u"Name"),
                                             Str(std::u16string(128, u'x'))}));
    Append(updates, Wire(GADGET_MSG_CLIENT_FLAG, {U32(1), U8(1)}));
    Append(updates, Wire(GADGET_MSG_NODE_FLAG0, {U32(4), U8(1)}));
    Append(updates, Wire(GADGET_MSG_NODE_FLAG1, {U32(4), U8(1)}));
    Append(updates, Wire(GADGET_MSG_GUILD, {U32(1), Bytes(16, 3)}));
    Append(updates, Wire(GADGET_MSG_SKILL_CHALLENGE, {U32(1), U32(0xFFFFFFFFu)}));
    Append(updates, Wire(GADGET_MSG_SKILL_CHALLENGE, {U32(1), U32(6)}));
    Append(updates, Wire(GADGET_MSG_TURRET_IMAGE, {U32(5), Str(u"Cannon")}));
    seeds->push_back({"updates-and-flags", updates});
}
