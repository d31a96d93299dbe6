// The server messages about players and their progress on an enciphered
// game connection: any plain bytes, fed in pieces of the first byte's size,
// reach the handlers through their schemas (with player 4 controlling its
// character, agent 2, and test content for every kind of definition the
// managers look up) or close the connection.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharPlayerMsgs.h"
#include "Game/Char/CharPlayerTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

using MsgTest::Put16;
using MsgTest::Put32;

// One message: its id, then 32-bit words, then the bytes given.
struct CMessages {
    FuzzBytes bytes;
    // The piece byte comes first because FuzzOne takes its feed size from it: 7 gives pieces of 8
    // bytes, 19 gives 20.
    explicit CMessages(uint8_t piece) : bytes{piece} {}
    // Starts a message. Nothing here knows the schemas, so the calls that follow must add the
    // fields in the message's own order and widths; a missing field makes the next id be read as
    // data.
    CMessages& Id(uint16_t id) {
        Put16(bytes, id);
        return *this;
    }
    CMessages& Words(std::initializer_list<uint32_t> words) {
        for (uint32_t word : words)
            Put32(bytes, word);
        return *this;
    }
    CMessages& Shorts(std::initializer_list<uint16_t> shorts) {
        for (uint16_t value : shorts)
            Put16(bytes, value);
        return *this;
    }
    CMessages& Raw(std::initializer_list<uint8_t> raw) {
        bytes.insert(bytes.end(), raw);
        return *this;
    }
    // Each unit takes two bytes and a zero unit ends the text, so an empty text still adds two
    // bytes.
    CMessages& Text(const std::u16string& text) {
        for (char16_t c : text)
            Put16(bytes, c);
        Put16(bytes, 0);
        return *this;
    }
};

}  // namespace

void FuzzInit() {
    CharClient::CharRegisterMsgs();
    CharClient::CharRegisterPlayerMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // From 1 to 32 and never zero, so the feed loop moves on each time: a first byte of 7 gives 8,
    // and 32 gives 1.
    const size_t piece = 1 + data[0] % 32;
    // The order of these locals is their lifetime. The context and the connection in the inner
    // block go first, while the host, content, agent and message scope they run over are still
    // there.
    CharTest::CHost host;
    CharTest::CPlayerContent content;
    CharTest::CFakeAgent agent(2, CharTest::PlayerWord(4));
    MsgTest::CScope scope;
    {
        CharTest::CContextScope context;
        CharClient::CPlayer* player = context->PlayerCreate(4, u"Fuzz", Guid{4, 0, 0, {}});
        CharClient::CCharacter* character = context->CharacterCreate(&agent);
        // The calls inside the check do the setup, and && keeps their order: the inventory is made
        // before the character is finalized, and control is taken only after both.
        FUZZ_CHECK(player && character && character->CreateInventory() && character->Finalize());
        player->TakeControl(character);
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        FUZZ_CHECK(conn.mc && MsgConnGetMode(conn.mc) == MSGCONN_MODE_ENCRYPTED);
        // Byte 0 was the piece size, so feeding starts at 1. With 20 bytes and pieces of 8, at is
        // 1, 9 and 17 and the lengths are 8, 8 and 3. A connection that closes ends the loop
        // early.
        for (size_t at = 1; at < size && MsgConnIsOpen(conn.mc); at += piece) {
            const size_t n = std::min(piece, size - at);
            const MsgResult result = conn.Feed(FuzzBytes(data + at, data + at + n));
            // Refusing the input is a fair outcome, but a refusal has to name its error.
            if (!result.IsSuccess())
                FUZZ_CHECK(result.error != nullptr);
        }
        // What the server set stays within what the records can hold.
        uint32_t iterator = 0;
        // Runs after a closed connection too, since messages handled before the close have left
        // their state. It walks the whole list and not just player 4, because messages can add
        // players.
        while (CharClient::CPlayer* each = context->PlayerEnum(&iterator)) {
            FUZZ_CHECK(each->GetDisplayName() != nullptr);
            const CharClient::CAccountMgr* account = each->GetAccountMgr();
            // The index just past the last flag has to answer false, not read beyond the bits.
            FUZZ_CHECK(!account->IsAccountFlagSet(CharClient::ACCOUNT_FLAG_BITS_MAX));
            FUZZ_CHECK(account->GetMaxDeposit() <= CharClient::ACCOUNT_COIN_CAP);
            const CharClient::CTaskMgr* tasks = each->GetTaskMgr();
            for (uint32_t i = 0; i < tasks->GetTaskRegionCount(); ++i)
                FUZZ_CHECK(tasks->GetTaskRegion(i)->GetSubRegionCount() <= 3);
            // Only the first survey is looked at, and its text may be null. The length is strictly
            // below the limit, which leaves a unit for the closing zero.
            if (const CharClient::CSurvey* survey = each->GetSurveyMgr()->GetFirstSurvey())
                FUZZ_CHECK(!survey->GetText() ||
                           std::u16string(survey->GetText()).size() < CharClient::SURVEY_TEXT_UNITS);
        }
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    CMessages players(7);
    // This message is 2 + 4 + 8 + 16 = 30 bytes, so in pieces of 8 it arrives over four feeds and
    // has to be put together again.
    players.Id(0x96).Words({9}).Text(u"Nia").Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    players.Id(0x94).Words({9}).Raw({3}).Id(0x95).Words({9}).Raw({8});
    players.Id(0x7d).Words({9, 12}).Id(0x9d).Words({9}).Raw({1}).Id(0x268).Words({9}).Raw({3});
    players.Id(0x7c).Words({9}).Raw({1}).Id(0x20f).Words({9}).Text(u"Nila");
    players.Id(0x9c).Words({9}).Raw({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    players.Id(0x201).Words({9}).Raw({2, 1}).Id(0x99).Words({9, 2}).Id(0x9a).Words({9, 77});
    // These two carry 4, the player FuzzOne creates; the other messages of this seed carry 9.
    players.Id(0x1f8).Words({4, 0x41200000, 0x41A00000}).Id(0x9e).Words({4, 2});
    players.Id(0x97).Words({9});
    seeds->push_back({"players", players.bytes});

    CMessages account(11);
    account.Id(0x2a).Raw({3}).Id(0x2b).Words({999999999}).Id(0x2c).Words({17}).Id(0x261).Words({1, 2, 3, 4});
    account.Id(0x57).Words({8127}).Id(0x57).Words({8128}).Id(0x58).Raw({2}).Words({5, 1}).Id(0x59);
    // 0x234 comes twice: a byte of 1 with a word after it, then a byte of 0 with none.
    account.Id(0xee).Words({40}).Id(0x234).Raw({1}).Words({2}).Id(0x234).Raw({0}).Id(0x87).Words({60});
    account.Id(0x49).Raw({1}).Words({1}).Id(0x48).Shorts({100}).Id(0x4a).Shorts({70}).Id(0xce).Raw({1, 2, 3, 4});
    account.Id(0x227).Raw({5}).Id(0x81).Raw({4, 1, 2, 9, 3});
    seeds->push_back({"account", account.bytes});

    // One title past the last the server can send: refused, not grown to.
    CMessages title(7);
    // Each message is 6 bytes, so the second ends in the second piece of 8. If the first closes
    // the connection, that piece is never fed.
    title.Id(0xee).Words({0xFFFFFFFF}).Id(0xee).Words({CharClient::ACCOUNT_TITLE_BITS_MAX - 1});
    seeds->push_back({"title-past-the-last", title.bytes});

    CMessages quests(5);
    quests.Id(0xc8).Words({4}).Id(0x243).Words({4}).Raw({1}).Shorts({11}).Id(0xc4).Words({4, 10}).Raw({0});
    quests.Id(0xc7).Words({4, 1}).Id(0xca).Words({4, 101}).Raw({2}).Words({0}).Id(0x1fc).Words({4, 102, 6});
    quests.Id(0x244).Words({4}).Id(0xc5).Words({4}).Id(0x7a).Words({4, 101}).Raw({1}).Id(0xcb).Words({4, 101});
    quests.Id(0x26f).Words({4, 0x3F800000, 0x40000000, 0x40400000, 0x40800000, 0x40A00000, 0x40C00000});
    quests.Id(0xc9).Words({4, 101}).Id(0xc9).Words({4, 102}).Id(0xc7).Words({4, 2}).Id(0x214).Words({4}).Raw({1});
    // The word 11 still belongs to the 0x214 message begun in the statement above, so the two must
    // stay together.
    quests.Words({11}).Id(0xc9).Words({4, 201}).Id(0xc6).Words({4, 10}).Id(0x20b).Words({4});
    seeds->push_back({"quests", quests.bytes});

    CMessages tasks(13);
    tasks.Id(0xe4).Raw({1, 2, 1}).Words({0x10}).Id(0x21e).Raw({1}).Words({0x6}).Id(0xe5).Words({50}).Raw({1});
    // The byte after the two words says whether another word follows: 1 and then 3 here, 0 and
    // straight to the text in the next message.
    tasks.Id(0xea).Words({50, 0}).Raw({1}).Words({3}).Text(u"s").Text(u"long").Shorts({2});
    tasks.Id(0xea).Words({50, 0}).Raw({0}).Text(u"t").Text(u"").Shorts({3});
    tasks.Id(0xe8).Words({50}).Shorts({2}).Id(0xe9).Words({50}).Shorts({2}).Id(0xe2).Words({50}).Shorts({3});
    // The leading word ends the 0xe2 message above, and the 1000 that opens the next statement
    // ends the last 0xe7.
    tasks.Words({1}).Id(0xe7).Shorts({1, 2, 3}).Words({50}).Shorts({2}).Id(0xe7).Shorts({0, 0, 0}).Words({50});
    tasks.Shorts({1000}).Id(0xe6).Id(0xe5).Words({50}).Raw({2});
    seeds->push_back({"tasks", tasks.bytes});

    CMessages progress(17);
    // The byte before a list is its length: 4 before four words here, then 3, 2 and 1 below.
    // Change both together, or the bytes after the list are read out of step.
    progress.Id(0xc1).Words({1}).Shorts({5}).Id(0xc2).Words({2}).Raw({4}).Words({1, 3, 7, 0});
    progress.Id(0xc2).Words({2}).Raw({3}).Words({1, 2, 3}).Id(0xc3).Words({3}).Raw({2}).Words({6, 8});
    progress.Id(0xc3).Words({4}).Raw({1}).Words({25}).Id(0x236).Words({4, 1, 2, 3}).Id(0x2d).Words({20});
    progress.Raw({0}).Id(0x2e).Words({20}).Id(0x33).Shorts({5}).Raw({1}).Words({6}).Raw({2, 250, 3});
    progress.Id(0x32).Shorts({5, 2}).Raw({0}).Id(0x32).Shorts({5, 1}).Raw({255}).Id(0xcd).Raw({3});
    progress.Id(0xe1).Words({31, 7}).Text(u"Tell us");
    seeds->push_back({"progress-and-collections", progress.bytes});

    CMessages kennel(19);
    // Each message of this seed starts with 2, the agent whose character FuzzOne creates and puts
    // under player 4.
    kennel.Id(0x76).Words({2}).Raw({0, 0, 0}).Id(0x232).Words({2}).Raw({6}).Id(0x74).Words({2}).Raw({1}).Words({30});
    kennel.Id(0x74).Words({2}).Raw({4}).Words({0}).Id(0x75).Words({2}).Raw({1}).Text(u"Rex").Words({0, 9});
    kennel.Id(0x75).Words({2}).Raw({2}).Text(u"").Words({0, 0}).Id(0x7e).Words({2, 0xFFFFFFFF}).Raw({3});
    kennel.Id(0x16c).Words({2, 5000}).Id(0x235).Words({2}).Shorts({0xFFFF}).Id(0xf7).Words({2, 0}).Raw({1});
    kennel.Id(0x223).Words({2, 5});
    seeds->push_back({"kennel-and-transformations", kennel.bytes});
}
