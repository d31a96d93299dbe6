// The scene chatter message of the game server (0x1da) on an enciphered
// game connection, fed in pieces of the first byte's size. Whatever
// arrives, a line of a type or kind outside the tables, or a chat line
// without its texts, is dropped and the connection goes on.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Scene/SceneCliContext.h"
#include "Services/Msg/MsgTestConn.h"

namespace {

using MsgTest::CWire;

CWire Chatter(uint8_t kind, uint8_t flags, uint32_t voice, uint32_t speaker, const std::u16string& text,
              const std::u16string& name, uint32_t lineType) {
    return std::move(CWire(0x1da)
                         .U8(kind)
                         .U8(flags)
                         .U32(voice)
                         .F32(1.5f)
                         .U32(speaker)
                         .F32(1)
                         .F32(2)
                         .F32(3)
                         .TextZ(text)
                         .TextZ(name)
                         .U32(lineType));
}

void Append(FuzzBytes& out, const CWire& wire) {
    out.insert(out.end(), wire.bytes.begin(), wire.bytes.end());
}

}  // namespace

void FuzzInit() {
    SceneClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope table;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    void*& slot = PropContextGet()->slot[PROP_SLOT_SCENE_CLIENT];
    if (!slot)
        slot = SceneClientContextCreate();
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    SceneClientContextDestroy(slot);
    slot = nullptr;
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes lines = {6};
    Append(lines, Chatter(4, 0, 11, 0, u"Over here!", u"", 7));
    Append(lines, Chatter(5, 0, 12, 0, u"Again", u"", 95));
    Append(lines, Chatter(2, 4, 0, 0, u"To chat", u"Guard", 0));
    Append(lines, Chatter(2, 4, 0, 0, u"No name", u"", 0));
    Append(lines, Chatter(3, 0, 13, 0, u"", u"", 1));
    Append(lines, Chatter(6, 0, 0, 0, u"", u"", 1));
    Append(lines, Chatter(4, 0, 0, 0, u"", u"", 170));
    seeds->push_back({"chatter-lines", lines});
}
