// The character module's server messages and the combat module's buff
// messages on an enciphered game connection: any plain bytes, fed in pieces
// of the first byte's size, reach the handlers through their schemas (with
// a monster and a player character present) or close the connection.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Char/CharInventoryMsgs.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharSkillMsgs.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CombatMsgs.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgTestConn.h"

#include <algorithm>
#include <cstring>

namespace {

// One message of a receive schema as the packer writes it: every 32-bit
// field 1 (agent and player 1 where the message names one), every other
// fixed field 1 in each byte, variable fields empty.
FuzzBytes PackedSample(MsgFieldDef* schema) {
    alignas(8) static uint8_t s_record[MSG_MAX_BUFFER_SIZE];
    alignas(8) static uint8_t s_items[MSG_MAX_BUFFER_SIZE];
    memset(s_record, 0, sizeof(s_record));
    memset(s_items, 1, sizeof(s_items));
    MsgFieldDef* head = MsgSchemaPrepare(schema);
    memcpy(s_record, &head->param, sizeof(uint16_t));
    uint32_t at = 0;
    for (MsgFieldDef* def = schema; def->fieldType != MP_END && def->fieldType != MP_END_PADDED; ++def) {
        const uint32_t bytes = MsgFieldStructBytes(def->fieldType);
        switch (def->fieldType) {
            case MP_MSGID:
            case MP_STRING:
            case MP_CSTRING:
            case MP_ARRAY_VAR_SMALL:
            case MP_ARRAY_VAR_LARGE:
            case MP_BUFFER_VAR_SMALL:
            case MP_BUFFER_VAR_LARGE:
                break;
            case MP_ARRAY_FIXED:
            case MP_BUFFER_FIXED: {
                const uint8_t* items = s_items;
                memcpy(s_record + at, &items, sizeof(items));
                break;
            }
            case MP_DWORD: {
                const uint32_t one = 1;
                memcpy(s_record + at, &one, sizeof(one));
                break;
            }
            default:
                memset(s_record + at, 1, bytes);
                break;
        }
        at += bytes;
    }
    TFArray<uint8_t> buffer;
    uint32_t wire = 0;
    const uint8_t* packed = MsgPackToBuffer(&buffer, schema, s_record, head->defSize, &wire);
    return packed ? FuzzBytes(packed, packed + wire) : FuzzBytes{};
}

void AppendSamples(FuzzBytes* out, const MsgRecvDef* table, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const FuzzBytes one = PackedSample(table[i].defArray);
        out->insert(out->end(), one.begin(), one.end());
    }
}

}  // namespace

void FuzzInit() {
    CharClient::CharRegisterMsgs();
    CharClient::CharRegisterSkillMsgs();
    CharClient::CharRegisterInventoryMsgs();
    CombatBuff::CombatRegisterMsgs();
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
        context->CharacterCreate(&player)->CreateInventory();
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
    Put16(setup, 0x3c);
    Put32(setup, 1);
    setup.push_back(12);
    Put16(setup, 0x52);
    Put32(setup, 1);
    setup.push_back(0);
    for (int i = 0; i < 3; ++i)
        Put32(setup, 0x3F800000);
    Put16(setup, 0x51);
    Put32(setup, 1);
    Put32(setup, 0xBF000000);
    setup.push_back(1);
    setup.push_back(2);
    Put32(setup, 0);
    Put32(setup, 0);
    Put16(setup, 0x2f);
    Put32(setup, 1);
    Put32(setup, 2);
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
    for (int i = 0; i < 3; ++i)
        Put32(players, static_cast<uint32_t>(i));
    Put16(players, u'A');
    Put16(players, 0);
    players.push_back(2);
    Put32(players, 7);
    Put32(players, 8);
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

    // Every message of the receive tables once, in table order.
    FuzzBytes every = {23};
    uint32_t count = 0;
    const MsgRecvDef* table = CharClient::CharGetMsgRecvTable(&count);
    AppendSamples(&every, table, count);
    table = CombatBuff::CombatGetMsgRecvTable(&count);
    AppendSamples(&every, table, count);
    table = CharClient::CharGetSkillMsgRecvTable(&count);
    AppendSamples(&every, table, count);
    table = CharClient::CharGetInventoryMsgRecvTable(&count);
    AppendSamples(&every, table, count);
    seeds->push_back({"every-receive-message", every});

    // The player character's skill bar and its server state: a slot, a
    // slot beyond the bar, recharges (one longer than its total), rates,
    // the weapon swap and the trait state of a player nobody controls.
    FuzzBytes skillbar = {17};
    Put16(skillbar, 0x31);
    Put32(skillbar, 2);
    Put16(skillbar, 0xd7);
    Put32(skillbar, 2);
    Put16(skillbar, 0xdb);
    Put32(skillbar, 2);
    skillbar.push_back(3);
    Put16(skillbar, 0xda);
    Put32(skillbar, 2);
    skillbar.push_back(200);
    Put16(skillbar, 0xdf);
    for (uint32_t v : {2u, 5u, 2000u, 1000u})
        Put32(skillbar, v);
    Put16(skillbar, 0xdd);
    Put32(skillbar, 2);
    Put32(skillbar, 0x7FC00000);
    Put16(skillbar, 0xe0);
    Put32(skillbar, 2);
    Put32(skillbar, 1000);
    Put16(skillbar, 0x20e);
    Put32(skillbar, 2);
    Put16(skillbar, 0xf0);
    skillbar.push_back(1);
    Put32(skillbar, 3);
    skillbar.push_back(0);
    skillbar.push_back(2);
    skillbar.push_back(1);
    skillbar.push_back(2);
    seeds->push_back({"skill-bar", skillbar});

    // The buff messages for the monster.
    FuzzBytes buffs = {9};
    Put16(buffs, 0x102);
    for (uint32_t v : {1u, 2u, 31u, 77u, 1000u})
        Put32(buffs, v);
    buffs.push_back(2);
    buffs.push_back(1);
    Put16(buffs, 0x101);
    Put32(buffs, 1);
    Put32(buffs, 77);
    Put16(buffs, 0x103);
    Put32(buffs, 1);
    Put32(buffs, 0);
    Put32(buffs, 77);
    seeds->push_back({"combat-buffs", buffs});
}
