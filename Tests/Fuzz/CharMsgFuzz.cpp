// The character module's server messages on an enciphered game connection:
// any plain bytes, fed in pieces of the first byte's size, reach the
// module's handlers through its schemas (with a monster and a player
// character present) or close the connection.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharTestSupport.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"

#include <algorithm>

void FuzzInit() {
    CharClient::CharRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const size_t piece = 1 + data[0] % 32;
    CharTest::CHost host;
    CharTest::CFakeAgent monster(1, CharTest::MonsterWord(3)), player(2, CharTest::PlayerWord(4));
    MsgTest::CScope scope;
    {
        CharTest::CContextScope context;
        context->PlayerCreate(4, u"Fuzz", Guid{4, 0, 0, {}});
        context->CharacterCreate(&monster);
        context->CharacterCreate(&player);
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        FUZZ_CHECK(conn.mc && MsgConnGetMode(conn.mc) == MSGCONN_MODE_ENCRYPTED);
        for (size_t at = 1; at < size && MsgConnIsOpen(conn.mc); at += piece) {
            const size_t n = std::min(piece, size - at);
            const MsgResult result = conn.Feed(FuzzBytes(data + at, data + at + n));
            if (!result.IsSuccess())
                FUZZ_CHECK(result.error != nullptr);
        }
        for (AgentId id : {1u, 2u})
            if (CharClient::CCharacter* character = context->CharacterFindAny(id)) {
                FUZZ_CHECK(character->GetAttitudeTowardControlled() < CharClient::CHAR_ATTITUDES);
                // The texts the server set, composed into coded text.
                FUZZ_CHECK(character->GetTitle() != nullptr);
                FUZZ_CHECK(character->GetDecoratedName() != nullptr);
            }
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using MsgTest::Put16;
    using MsgTest::Put32;
    FuzzBytes setup = {7};
    Put16(setup, 0x36);
    Put32(setup, 1);
    Put32(setup, 12);
    Put32(setup, 3);
    Put16(setup, 0x52);
    Put32(setup, 1);
    for (int i = 0; i < 3; ++i)
        Put32(setup, 0x3F800000);
    Put16(setup, 0x2f);
    Put32(setup, 1);
    setup.push_back(2);
    Put16(setup, 0x31);
    Put32(setup, 1);
    Put16(setup, 0x31);
    Put32(setup, 2);
    Put16(setup, 0x30);
    Put32(setup, 1);
    setup.push_back(1);
    Put16(setup, 0x38);
    Put32(setup, 1);
    Put16(setup, 0x98);
    seeds->push_back({"create-and-finalize", setup});

    FuzzBytes players = {5};
    Put16(players, 0x96);
    Put32(players, 9);
    for (int i = 0; i < 16; ++i)
        players.push_back(static_cast<uint8_t>(i));
    for (char16_t c : std::u16string(u"Nia"))
        Put16(players, c);
    Put16(players, 0);
    Put16(players, 0x97);
    Put32(players, 9);
    Put16(players, 0x20d);
    Put16(players, 3);
    players.insert(players.end(), {1, 2, 3});
    Put16(players, 0x21d);
    for (int i = 0; i < 6; ++i)
        Put32(players, static_cast<uint32_t>(i));
    Put32(players, 0);
    Put32(players, 1);
    Put16(players, 0);
    seeds->push_back({"players-and-notices", players});

    FuzzBytes names = {31};
    Put16(names, 0x92);
    Put32(names, 1);
    for (char16_t c : std::u16string(u"Wolf"))
        Put16(names, c);
    Put16(names, 0);
    Put16(names, 0x8b);
    Put32(names, 1);
    for (int i = 0; i < 6; ++i)
        Put32(names, static_cast<uint32_t>(i));
    Put16(names, 0xa2);
    Put32(names, 2);
    Put16(names, 0xa3);
    Put32(names, 2);
    Put16(names, 0x256);
    Put32(names, 0xFFFFFFFF);
    seeds->push_back({"names-and-professions", names});

    // Player 4's crafting: disciplines, a rating, a recipe, the known set
    // and its clearing, the end of a run, and a player nobody knows.
    FuzzBytes crafting = {11};
    Put16(crafting, 0x44);
    Put32(crafting, 4);
    crafting.push_back(0x44);
    Put16(crafting, 0x45);
    Put32(crafting, 4);
    crafting.push_back(2);
    Put32(crafting, 120);
    Put32(crafting, 1);
    Put16(crafting, 0x43);
    Put32(crafting, 4);
    Put16(crafting, 70);
    Put16(crafting, 0x1ff);
    Put32(crafting, 4);
    crafting.push_back(2);
    Put32(crafting, 0x80000001);
    Put32(crafting, 4);
    Put16(crafting, 0x42);
    Put32(crafting, 4);
    Put16(crafting, 0xFFFF);
    Put16(crafting, 0x1fe);
    Put32(crafting, 4);
    Put16(crafting, 0x46);
    Put32(crafting, 4);
    Put16(crafting, 0x46);
    Put32(crafting, 77);
    seeds->push_back({"crafting", crafting});

    // The monster's texts and its model's skill.
    FuzzBytes texts = {13};
    Put16(texts, 0x8f);
    Put32(texts, 1);
    Put16(texts, 0x101);
    Put16(texts, 0);
    Put16(texts, 0x93);
    Put32(texts, 1);
    for (char16_t c : std::u16string(u"Rex["))
        Put16(texts, c);
    Put16(texts, 0);
    Put16(texts, 0x92);
    Put32(texts, 1);
    Put16(texts, 0x2345);
    Put16(texts, 0);
    Put16(texts, 0xd0);
    Put32(texts, 1);
    Put32(texts, 77);
    seeds->push_back({"texts", texts});
}
