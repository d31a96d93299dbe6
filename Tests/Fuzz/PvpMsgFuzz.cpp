// The PvP messages of the game server (31 of them, 0x1bf to 0x258) on an
// enciphered game connection, fed in pieces of the first byte's size, with
// two teams and three statistics in the content and a controlled player.
// Whatever arrives, every team's sorted view names each of its players.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Char/CharTestSupport.h"
#include "Game/Pvp/PvpTestSupport.h"
#include "Services/Msg/MsgTestConn.h"

namespace {

using Fields = std::initializer_list<std::pair<uint32_t, uint32_t>>;

// Fields of {width, value}, little-endian.
void Add(FuzzBytes& out, Fields fields) {
    // Sends the low byte first, so {4, 1500} becomes DC 05 00 00. A width must not exceed 4,
    // because shifting a 32-bit value by 32 or more is undefined.
    for (const auto& [bytes, value] : fields)
        for (uint32_t i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put(FuzzBytes& out, uint16_t id, Fields fields) {
    // The id comes first in two bytes. Fields holds integers only, so a message with a text or a
    // GUID is finished by further PutText, PutGuid or Add calls, whose order is the order on the
    // wire.
    MsgTest::Put16(out, id);
    Add(out, fields);
}
void PutGuid(FuzzBytes& out, uint8_t fill) {
    out.insert(out.end(), 16, fill);
}
void PutText(FuzzBytes& out, const char16_t* text) {
    for (; *text; ++text)
        MsgTest::Put16(out, *text);
    // The zero unit ends the text, so "Bo" takes six bytes; without it the reader would run on
    // into the next field.
    MsgTest::Put16(out, 0);
}

}  // namespace

void FuzzInit() {
    PvpClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope scope;
    CharTest::CHost charHost;
    CharTest::CContextScope characters;
    // The 1 in the agent's player word is the id given to PlayerCreate and PlayerFind, which ties
    // the character to the controlled player.
    CharTest::CFakeAgent agent(7, CharTest::PlayerWord(1));
    characters->PlayerCreate(1, u"Ann", Guid{});
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    character->Finalize();
    characters->SetControlledCharacter(character);
    characters->SetControlledPlayer(characters->PlayerFind(1));
    PvpTest::CHost host;
    PvpTest::CContent content;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    void* slot = PvpClientContextCreate();
    // The context has to be in its slot before the bytes are fed, as the lookup by
    // PvpClientContext() takes no argument that could name it.
    PropContextGet()->slot[PROP_SLOT_PVP_CLIENT] = slot;
    // The piece size runs from 1 to 32 and is never zero: a first byte of 7 gives 8, and 32 gives
    // 1 again. Small pieces cut messages in the middle.
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    PvpClient::IContext* pvp = PvpClientContext();
    pvp->Advance(1000);
    PvpClient::CPvpCliStatMgr* stats = pvp->GetStatMgr();
    // A team id of zero ends the list, so the loop needs no count.
    for (uint32_t t = 0; stats->GetTeamIdAt(t); ++t) {
        const uint32_t team = stats->GetTeamIdAt(t);
        for (uint32_t i = 0; i < stats->GetTeamPlayerCount(team); ++i)
            FUZZ_CHECK(stats->GetSortedPlayerName(team, i) != nullptr);
    }
    // Cleared before the destruction, so the slot never holds a pointer to a dead context; the
    // next input fills it anew.
    PropContextGet()->slot[PROP_SLOT_PVP_CLIENT] = nullptr;
    PvpClientContextDestroy(slot);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes match = {7};
    Put(match, 0x1c9, {{1, 3}, {4, 1500}, {1, 0x10}, {4, 4}});
    Put(match, 0x1d4, {{4, 501}});
    Put(match, 0x1d4, {{4, 502}});
    Put(match, 0x1ce, {{4, 40}, {4, 501}});
    PutText(match, u"Bo");
    // These two bytes still belong to message 0x1ce, behind its text. The numbers 40, 501 and 502
    // come back in later messages, so the order of the calls matters.
    match.insert(match.end(), {3, 6});
    Put(match, 0x1cf, {{4, 40}, {4, 9}});
    Put(match, 0x1d0, {{4, 40}, {4, 502}});
    Put(match, 0x216, {{4, 40}, {1, 2}});
    Put(match, 0x1d2, {{4, 1}, {4, 0}});
    Put(match, 0x1d1, {{4, 1}, {4, 5}});
    Put(match, 0x200, {{4, 502}, {4, 100}});
    Put(match, 0x202, {{4, 3000}});
    Put(match, 0x258, {{4, 2000}});
    Put(match, 0x1cc, {{4, 500}});
    Put(match, 0x1d3, {{4, 5000}});
    Put(match, 0x1cb, {{4, 40}});
    Put(match, 0x1bf, {{4, 1}, {4, 2}});
    PutText(match, u"Flag taken");
    // Completes message 0x1bf, whose last number follows the text; a Put here would start a new
    // message.
    Add(match, {{4, 3}});
    Put(match, 0x1c7, {});
    Put(match, 0x1c8, {});
    Put(match, 0x1cd, {{4, 40}});
    Put(match, 0x1ca, {{4, 501}});
    Put(match, 0x213, {{4, 1}});
    seeds->push_back({"a-match", match});

    FuzzBytes browser = {5};
    Put(browser, 0x1d5, {});
    PutGuid(browser, 0x11);
    PutText(browser, u"Arena");
    Add(browser, {{4, 0}, {1, 0}, {4, 9}});
    Put(browser, 0x1d7, {});
    // The same fill as above makes the same GUID, so this message refers to the game named before;
    // 0x22 further down is a different one.
    PutGuid(browser, 0x11);
    Add(browser, {{4, 300}, {1, 1}, {4, 10}, {4, 4}});
    Put(browser, 0x1c6, {{4, 77}, {1, 1}, {1, 4}, {1, 8}});
    PutGuid(browser, 0x11);
    Add(browser, {{1, 0}, {4, 0}});
    Put(browser, 0x1d6, {});
    PutGuid(browser, 0x22);
    Put(browser, 0x1c5, {});
    Put(browser, 0x1c4, {});
    seeds->push_back({"a-game-browser", browser});
}
