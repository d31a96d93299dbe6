// The account module's messages of the game server (0x6, a key and two
// values; 0x7, a counted text) on an enciphered game connection, fed in
// pieces of the first byte's size. Whatever arrives, the value table stays
// in strict key order and every received text is a terminated string.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Engine/Frame/Frame.h"
#include "Game/Account/AcctCli.h"
#include "Game/Account/AcctCliMsgs.h"
#include "Services/Msg/MsgTestConn.h"

namespace {

void HeardText(uint32_t, const void* param, void*) {
    FUZZ_CHECK(param && StrLen(static_cast<const wchar*>(param)) < ACCT_CLI_TEXT_CHARS);
}

void Append(FuzzBytes& out, const MsgTest::CWire& wire) {
    out.insert(out.end(), wire.bytes.begin(), wire.bytes.end());
}

}  // namespace

void FuzzInit() {
    AcctCliRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope table;
    PropContextGet()->slot[PROP_SLOT_ACCOUNT] = AcctCliCreate();
    FrameRegisterBroadcast(FRAME_MSG_ACCT_CLI_TEXT, HeardText, nullptr);
    {
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    }
    uint32_t count = 0;
    const AcctCliValue* values = AcctCliGetValues(&count);
    for (uint32_t i = 1; i < count; ++i)
        FUZZ_CHECK(values[i - 1].key < values[i].key);
    FrameUnregisterBroadcast(FRAME_MSG_ACCT_CLI_TEXT, HeardText, nullptr);
    AcctCliDestroy(PropContextGet()->slot[PROP_SLOT_ACCOUNT]);
    PropContextGet()->slot[PROP_SLOT_ACCOUNT] = nullptr;
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using MsgTest::CWire;
    FuzzBytes values = {7};
    for (uint32_t key : {5u, 1u, 3u, 1u, 0xFFFFu})
        Append(values, CWire(0x6).U16(key).U16(key * 10).U16(key * 100));
    seeds->push_back({"values-out-of-order", values});

    FuzzBytes texts = {5};
    Append(texts, CWire(0x7).Text(u"Your account was updated."));
    Append(texts, CWire(0x7).Text(u""));
    Append(texts, CWire(0x7).Text(std::u16string(ACCT_CLI_TEXT_CHARS - 1, u'a')));
    Append(texts, CWire(0x6).U16(2).U16(0).U16(0));
    seeds->push_back({"texts", texts});
}
