// The character module's server messages, the item module's and the
// combat module's buff messages on an enciphered game connection: any plain
// bytes, fed in pieces of the first byte's size, reach the handlers through
// their schemas or close the connection. A monster (agent 1) and player 4's
// controlled character (agent 2, with core stats and an inventory of 40
// slots, two bag slots and eight account slots) are present, over a content
// of one item definition per type (data ids 1 to 19, type id - 1; the bag
// holds 20, the upgrade component carries crest 77), skills 1 to 4 and
// traits 1 to 3 (of lines 0 and 1).

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Char/CharConst.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharInventoryMsgs.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharSkillMsgs.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CombatMsgs.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Fuzz/ItemFuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// One message of a receive schema as the packer writes it: every 32-bit
// field 1 (agent and player 1 where the message names one), every other
// fixed field 1 in each byte, variable fields empty.
FuzzBytes PackedSample(MsgFieldDef* schema) {
    // Both buffers are static because they are large and the packer follows pointers into s_items.
    // The 8-byte alignment suits the pointers stored in the record. They are wiped at each call,
    // so a sample carries nothing over from the one before, but the function cannot be entered
    // twice at once.
    alignas(8) static uint8_t s_record[MSG_MAX_BUFFER_SIZE];
    alignas(8) static uint8_t s_items[MSG_MAX_BUFFER_SIZE];
    memset(s_record, 0, sizeof(s_record));
    memset(s_items, 1, sizeof(s_items));
    // The schema is prepared before anything is read from it: the returned head supplies the
    // message id in param and the record size in defSize.
    MsgFieldDef* head = MsgSchemaPrepare(schema);
    // The id goes to offset 0 of the record, which is why the loop below writes nothing for
    // MP_MSGID.
    memcpy(s_record, &head->param, sizeof(uint16_t));
    // Offset of the current field in the unpacked record, not in the packed message. It grows by
    // the field's struct size without extra padding, so the two stay in step only while every
    // field, written or not, is counted.
    uint32_t at = 0;
    for (MsgFieldDef* def = schema; def->fieldType != MP_END && def->fieldType != MP_END_PADDED; ++def) {
        const uint32_t bytes = MsgFieldStructBytes(def->fieldType);
        switch (def->fieldType) {
            // These fields keep the zeros of the memset, so a variable field has no data and a
            // count of 0. The id has already been written.
            case MP_MSGID:
            case MP_STRING:
            case MP_CSTRING:
            case MP_ARRAY_VAR_SMALL:
            case MP_ARRAY_VAR_LARGE:
            case MP_BUFFER_VAR_SMALL:
            case MP_BUFFER_VAR_LARGE:
                break;
            // The record holds a pointer to a fixed array, not the array itself. All such fields
            // share s_items, whose bytes are 1 up to the largest message size.
            case MP_ARRAY_FIXED:
            case MP_BUFFER_FIXED: {
                const uint8_t* items = s_items;
                memcpy(s_record + at, &items, sizeof(items));
                break;
            }
            // Filling the bytes with 1 would give 0x01010101 here, an id that no agent or player
            // of the run has. The value 1 lets the sample reach the monster.
            case MP_DWORD: {
                const uint32_t one = 1;
                memcpy(s_record + at, &one, sizeof(one));
                break;
            }
            // Other fixed fields get 1 in each byte, so a 16-bit field reads 0x0101, which is 257.
            default:
                memset(s_record + at, 1, bytes);
                break;
        }
        at += bytes;
    }
    TFArray<uint8_t> buffer;
    uint32_t wire = 0;
    // The bytes are copied out before the local buffer goes. A message that cannot be packed
    // yields an empty sample, which adds nothing to the seed.
    const uint8_t* packed = MsgPackToBuffer(&buffer, schema, s_record, head->defSize, &wire);
    return packed ? FuzzBytes(packed, packed + wire) : FuzzBytes{};
}

// Samples are joined without separators, since each schema tells the receiver where its message
// ends. One wrong length would therefore shift the reading of all messages after it.
void AppendSamples(FuzzBytes* out, const MsgRecvDef* table, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const FuzzBytes one = PackedSample(table[i].defArray);
        out->insert(out->end(), one.begin(), one.end());
    }
}

// The skills and traits the content knows.
struct CSkillContent {
    // AddTo hands out the addresses of headers inside these arrays, so the object must stay in
    // place for as long as a content refers to them.
    Content::CSkillDef skills[4] = {};
    Content::CTraitDef traits[3] = {};
    CSkillContent() {
        for (uint32_t i = 0; i < 4; ++i) {
            skills[i].m_header.m_contentType = Content::CSkillDef::TYPE;
            // Data ids start at 1 while the arrays start at 0: skills[0] is skill 1 and skills[3]
            // is skill 4.
            skills[i].m_DataId = i + 1;
            skills[i].m_TextName = 5400 + i;
        }
        for (uint32_t i = 0; i < 3; ++i) {
            traits[i].m_header.m_contentType = Content::CTraitDef::TYPE;
            traits[i].m_DataId = i + 1;
            traits[i].m_Line = i % 2;
        }
    }
    void AddTo(ItemTest::CContent& content) {
        for (Content::CSkillDef& skill : skills)
            content.Add(Content::CSkillDef::TYPE, skill.m_DataId, &skill.m_header);
        for (Content::CTraitDef& trait : traits)
            content.Add(Content::CTraitDef::TYPE, trait.m_DataId, &trait.m_header);
    }
};

// Every stored item lies where the inventory keeps it.
void CheckPlaces(const CharClient::CInventory* inventory) {
    // An item records its own location, and the store it sits in implies one too. Both the type
    // and the slot must agree, or a move has updated only one side.
    auto check = [](const ItemClient::IItem* item, uint32_t type, uint32_t slot) {
        FUZZ_CHECK(item->GetLocationType() == type);
        FUZZ_CHECK(item->GetLocationInventoryGeneric().slot == slot);
    };
    // An empty slot gives null and is skipped; only occupied slots have a place to compare.
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        if (const ItemClient::IItem* item = inventory->GetEquipmentSlotItem(slot))
            check(item, ConstItem::LOCATION_EQUIPMENT, slot);
    for (uint32_t slot = 0; slot < inventory->GetBagSlotCount(); ++slot)
        if (const ItemClient::IItem* item = inventory->GetBag(slot))
            check(item, ConstItem::LOCATION_INVENTORY_BAG_SLOT, slot);
    using Enum = ItemClient::IItem* (CharClient::CInventory::*)(uint32_t*) const;
    // The three stores are walked through enumerators of the same signature, so one loop can serve
    // them all with the location type each one implies.
    const std::pair<Enum, uint32_t> stores[] = {
        {&CharClient::CInventory::EnumInventoryItems, ConstItem::LOCATION_INVENTORY},
        {&CharClient::CInventory::EnumAccountItems, ConstItem::LOCATION_INVENTORY_ACCOUNT},
        {&CharClient::CInventory::EnumOverflowItems, ConstItem::LOCATION_INVENTORY_OVERFLOW}};
    for (const auto& [next, type] : stores) {
        uint32_t at = 0;
        // The enumerator moves the cursor past the item it returns, so the item's slot is at - 1.
        // An item in slot 2 behind two empty slots leaves the cursor at 3.
        while (const ItemClient::IItem* item = (inventory->*next)(&at))
            check(item, type, at - 1);
    }
}

}  // namespace

// The handlers of all four modules are registered here because FuzzOne registers none itself; its
// connection relies on them being in place.
void FuzzInit() {
    ItemClientRegisterMsgs();
    CharClient::CharRegisterMsgs();
    CharClient::CharRegisterSkillMsgs();
    CharClient::CharRegisterInventoryMsgs();
    CombatBuff::CombatRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    // The first byte sets the piece size, so an empty input has nothing to run.
    if (!size)
        return;
    // The piece size lies between 1 and 32: a first byte of 7 gives 8, 31 gives 32, and 32 wraps
    // round to 1. Small pieces split messages in the middle of a field.
    const size_t piece = 1 + data[0] % 32;
    CharTest::CHost host;
    // The agents are declared before the context, so they outlive the characters created on them.
    // The 4 in the player's agent word is the id given to PlayerCreate below.
    CharTest::CFakeAgent monster(1, CharTest::MonsterWord(3)), player(2, CharTest::PlayerWord(4));
    MsgTest::CScope scope;
    ItemTest::CScope items(false);
    // The generic definitions go in first; the bag and the upgrade component then follow under
    // their own data ids, type + 1. The seeds name them as 3 and 19.
    FuzzAddItemDefinitions(items);
    CharTest::CItemDefs parts;
    items.Register(parts.Bag(20), ConstItem::ITEM_TYPE_BAG + 1);
    items.Register(parts.Component(77), ConstItem::ITEM_TYPE_UPGRADE_COMPONENT + 1);
    // The definitions are built once and kept for every run, but they are added each time because
    // the content in items is new for each input.
    static CSkillContent s_skills;
    s_skills.AddTo(items.content);
    {
        // The inner block destroys the connection first and then the context, while the content,
        // the definitions and the agents still exist. Declaring these objects further out would
        // change that order.
        CharTest::CContextScope context;
        CharClient::CPlayer* owner = context->PlayerCreate(4, u"Fuzz", Guid{4, 0, 0, {}});
        // The monster gets neither core stats nor an inventory and is not finalized here, so
        // messages for agent 1 also meet a character that lacks those parts.
        context->CharacterCreate(&monster);
        CharClient::CCharacter* controlled = context->CharacterCreate(&player);
        // The calls run from left to right and stop at the first failure, so the character is
        // finalized only once its stats and its inventory exist.
        FUZZ_CHECK(controlled->CreateCoreStats() && controlled->CreateInventory() && controlled->Finalize());
        owner->TakeControl(controlled);
        CharClient::CInventory* inventory = controlled->GetInventory();
        FUZZ_CHECK(inventory->SetInventorySlotCount(40));
        inventory->SetBagSlotCount(2);
        inventory->SetAccountSlotCount(8);
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        // A connection in any other mode would not test the enciphered path, so the mode is
        // checked before the first byte is fed.
        FUZZ_CHECK(conn.mc && MsgConnGetMode(conn.mc) == MSGCONN_MODE_ENCRYPTED);
        // Byte 0 is already used as the piece size, so the stream starts at 1. With 20 bytes and a
        // piece of 8, the feeds take 8, 8 and 3 bytes. Feeding stops as soon as a message closes
        // the connection.
        for (size_t at = 1; at < size && MsgConnIsOpen(conn.mc); at += piece) {
            const size_t n = std::min(piece, size - at);
            // Failure is an accepted outcome for arbitrary bytes; the one demand is that a failed
            // result names its error.
            const MsgResult result = conn.Feed(FuzzBytes(data + at, data + at + n));
            if (!result.IsSuccess())
                FUZZ_CHECK(result.error != nullptr);
        }
        // The characters are looked up again by id, since a message may have removed or replaced
        // them. The pointers taken during setup must not be used after the feed.
        for (AgentId id : {1u, 2u})
            if (CharClient::CCharacter* character = context->CharacterFindAny(id)) {
                FUZZ_CHECK(character->GetAttitudeTowardControlled() < CharClient::CHAR_ATTITUDES);
                // The texts the server set, composed into coded text.
                FUZZ_CHECK(character->GetTitle() != nullptr);
                FUZZ_CHECK(character->GetDecoratedName() != nullptr);
                // The inventory is also fetched anew, because the stream can take it away; without
                // one there are no places to check.
                if (const CharClient::CInventory* held = character->GetInventory())
                    CheckPlaces(held);
            }
    }
}

// Each seed is a piece-size byte followed by plain messages, each a 16-bit id and then its fields
// in schema order. Widths matter: a field of the wrong size makes the rest of the seed read as
// other messages.
void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using MsgTest::Put16;
    using MsgTest::Put32;
    // A first byte of 7 makes pieces of 8 bytes. The 0x36 message takes 6, so the first piece ends
    // right after the id of the 0x3c message and its fields arrive with the next one.
    FuzzBytes setup = {7};
    Put16(setup, 0x36);
    Put32(setup, 1);
    Put16(setup, 0x3c);
    Put32(setup, 1);
    setup.push_back(12);
    Put16(setup, 0x52);
    Put32(setup, 1);
    setup.push_back(0);
    // Read as a float, each of these three values is 1.0; the 0xBF000000 in the next message is
    // -0.5.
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
    // Sixteen distinct bytes, 0 to 15, so that a shifted or swapped byte would show.
    for (int i = 0; i < 16; ++i)
        players.push_back(static_cast<uint8_t>(i));
    // Text goes out as 16-bit units closed by a zero unit, so the three letters take 8 bytes.
    for (char16_t c : std::u16string(u"Nia"))
        Put16(players, c);
    Put16(players, 0);
    Put16(players, 0x97);
    Put32(players, 9);
    Put16(players, 0x20d);
    // The 16-bit count has to match the three bytes that follow it.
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

    // The largest piece, 32 bytes, so several short messages can arrive in a single feed.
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
    // The highest 32-bit value, far beyond the small ids used in the other messages.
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
    // The count byte 2 announces the two 32-bit words that follow; a different count would
    // misalign the messages behind them.
    crafting.push_back(2);
    Put32(crafting, 0x80000001);
    Put32(crafting, 4);
    Put16(crafting, 0x42);
    Put32(crafting, 4);
    // The largest 16-bit value, where the earlier 0x43 message carries an ordinary 70.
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
    // The text ends in an opening bracket that nothing closes. FuzzOne asks for the composed names
    // only after the whole stream is in, so what counts is the state the last message leaves.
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
    // Each table call overwrites count, so a table must be appended before the next one is
    // fetched.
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
    // Here 2000 against 1000 is the recharge that is longer than its total.
    for (uint32_t v : {2u, 5u, 2000u, 1000u})
        Put32(skillbar, v);
    Put16(skillbar, 0xdd);
    Put32(skillbar, 2);
    // As a float this is not a number, so every ordered comparison with it is false and a plain
    // range test can let it through.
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

    // The controlled character's items: made by the item module, then
    // placed, equipped, moved, bagged, swapped and let go by the server.
    using ItemTest::U16;
    using ItemTest::U32;
    using ItemTest::U8;
    using ItemTest::Wire;
    // Puts the piece-size byte in front and joins the finished messages in the order given, which
    // is the order the handlers see them.
    auto join = [](uint8_t piece, std::initializer_list<std::vector<uint8_t>> wires) {
        FuzzBytes out = {piece};
        for (const auto& wire : wires)
            out.insert(out.end(), wire.begin(), wire.end());
        return out;
    };
    // The builders that make items put the item id first and the data id of its definition second:
    // 13 here, 3 for the bag and 1 for the armor.
    auto page = [](uint32_t id) { return Wire(0x140, {U32(id), U32(13), U8(0)}); };
    auto bag = [](uint32_t id) { return Wire(0x142, {U32(id), U32(3), U8(0), U8(0)}); };
    auto armor = [](uint32_t id) {
        return Wire(0x141, {U32(id), U32(1), U8(0), U32(0), U16(1), U16(2), U16(3), U16(4), U32(18)});
    };
    // The inventory messages begin with 2, the controlled character's agent, before the item id or
    // the slot. The slot is 32 bits wide here but 8 bits in equip, overflow and move, so the
    // builders are not interchangeable.
    auto add = [](uint32_t id, uint32_t slot) { return Wire(0x5b, {U32(2), U32(id), U8(0), U32(slot)}); };
    auto equip = [](uint32_t id, uint32_t slot) { return Wire(0x62, {U32(2), U32(id), U8(slot)}); };
    auto overflow = [](uint32_t id, uint32_t slot) { return Wire(0x5d, {U32(2), U32(id), U8(0), U8(slot)}); };
    auto setBag = [](uint32_t slot, uint32_t id) { return Wire(0x69, {U32(2), U32(slot), U32(id)}); };
    auto move = [](uint32_t id, uint32_t type, uint32_t slot) {
        return Wire(0x63, {U32(2), U32(id), U8(type), U8(slot)});
    };
    // Destroying names only the item and no agent, so the inventory that holds it has to learn of
    // it by another way than its own messages.
    auto destroy = [](uint32_t id) { return Wire(0x14f, {U32(id)}); };
    // Items are made before they are placed, and the slots stay within the counts FuzzOne sets.
    // Item 10 goes into slot 2 and later moves to 7; item 11 goes into slot 3 and ends in account
    // slot 1, below the limit of 8.
    seeds->push_back({"items-in-the-inventory",
                      join(29, {page(10), Wire(0x149, {U32(11), U32(6), U8(0), U32(5)}), armor(12), bag(13),
                                Wire(0x14c, {U32(14), U32(19), U8(0), U32(0), U32(0), U8(0), U32(0)}), bag(15),
                                setBag(0, 13), add(10, 2), add(11, 3), equip(12, 4), equip(14, 24),
                                move(10, ConstItem::LOCATION_INVENTORY, 7), Wire(0x70, {U32(2), U32(11), U32(10)}),
                                move(11, ConstItem::LOCATION_INVENTORY_ACCOUNT, 1), overflow(15, 0),
                                Wire(0x6f, {U32(2), U32(0), U32(15)}), Wire(0x72, {U32(2), U32(0), U32(9)}),
                                Wire(0x68, {U32(2), U8(1)}), Wire(0x6c, {U32(2), U8(0), U8(1)}),
                                Wire(0x71, {U32(2), U32(14)}), Wire(0x64, {U32(2), U32(10)}),
                                Wire(0x61, {U32(2), U32(15)}), Wire(0x6d, {U32(2), U32(20)})})});
    // Reproducers: an item placed twice, and items destroyed in place.
    seeds->push_back({"item-placed-twice",
                      join(7, {page(20), add(20, 1), equip(20, 4), overflow(20, 0), setBag(1, 20), add(20, 2),
                               bag(21), setBag(0, 21), setBag(1, 21), equip(21, 5), armor(22), equip(22, 4),
                               add(22, 3), overflow(22, 1)})});
    // One item goes into each kind of store: 30 the inventory, 31 equipment, 32 a bag slot, 33 the
    // overflow and 34 the account. All are destroyed without being taken out first, and the last
    // message names item 30 again after its end.
    seeds->push_back({"items-destroyed-in-place",
                      join(13, {page(30), add(30, 1), armor(31), equip(31, 4), bag(32), setBag(1, 32), page(33),
                                overflow(33, 0), page(34), add(34, 5), move(34, ConstItem::LOCATION_INVENTORY_ACCOUNT, 2),
                                destroy(30), destroy(31), destroy(32), destroy(33), destroy(34), add(30, 1)})});
    // Item 40 lies in slot 1 when message 0x60 arrives. It is then placed again and destroyed, so
    // both later steps run against whatever that message left of the inventory.
    seeds->push_back({"inventory-destroyed",
                      join(11, {page(40), add(40, 1), Wire(0x60, {U32(2)}), add(40, 2), destroy(40)})});

    // The controlled player's skills and traits.
    seeds->push_back({"skills-and-traits",
                      join(19, {Wire(0xd4, {U32(1), U8(1)}), Wire(0xd4, {U32(2), U8(0)}), Wire(0xd2, {U32(2)}),
                                Wire(0x20a, {U32(1), U16(50)}), Wire(0x217, {U16(10)}), Wire(0x22b, {U32(1)}),
                                Wire(0xd2, {U32(9)}), Wire(0xef, {U32(1)}), Wire(0xef, {U32(1)}),
                                Wire(0xf3, {U32(2)}), Wire(0xf1, {U32(1)}), Wire(0xf5, {U32(2)}),
                                Wire(0xf4, {U8(2), U32(1), U32(3), U8(1)}), Wire(0xd3, {U32(0), U8(1)})})});

    // The buff messages for the monster.
    FuzzBytes buffs = {9};
    // This message is 24 bytes long and the pieces are 10, so it is complete only with the third
    // piece.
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
