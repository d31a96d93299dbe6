// The guild messages of the game server (the bank session 0xfe, 0x239 to
// 0x23e and 0x25e, results 0x24b, emblem 0x24f, tag 0x24c, the upgrade
// queue 0x240 to 0x242, active upgrades 0x25c and 0x255) on an enciphered
// game connection, fed in pieces of the first byte's size. Whatever
// arrives, bank bags stay in their slots and the upgrade queue within its
// unique ids.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Guild/GuildInternal.h"
#include "Game/Guild/GuildMsgs.h"
#include "Game/Guild/GuildTestSupport.h"

namespace {

using GuildTest::Put;
using GuildTest::PutGuid;
using GuildTest::PutText;

// Message ids are two bytes wide on this stream; the fields of the message follow straight after.
void PutId(FuzzBytes& out, uint16_t id) {
    Put(out, id, 2);
}

// Head of a message addressed to one guild: the id, then the guild's guid. The caller appends the
// remaining fields itself, as nothing here marks a length.
void GroupMsg(FuzzBytes& out, uint16_t id, uint8_t group) {
    PutId(out, id);
    PutGuid(out, GuildTest::Id(group));
}

// FindGuild may know nothing of a group, so null passes as nothing to check.
void CheckGuild(const GuildClient::IGuild* guild) {
    if (!guild)
        return;
    const GuildClient::IInfluence* influence = guild->GetInfluence();
    // Unique ids are below 32, so at most 32 entries can differ. EnumQueue advances the index
    // itself and returns null at the end.
    FUZZ_CHECK(influence->GetQueueCount() <= 32);
    uint32_t index = 0;
    while (const GuildClient::IUpgradeQueued* queued = influence->EnumQueue(&index))
        FUZZ_CHECK(queued->GetUniqueId() < 32 && queued->GetUpgradeDef());
}

}  // namespace

void FuzzInit() {
    GuildMsgRegister();
}

void FuzzOne(const uint8_t* data, size_t size) {
    // An empty input has no size byte, and size - 1 below would wrap around.
    if (!size)
        return;
    MsgTest::CScope scope;
    GuildTest::CDefs defs;
    // These definitions match the ids the seeds name: upgrade 60 as a bank bag, upgrade 50 as a
    // boost, item 70 and colours 10 to 12.
    defs.BankBag(defs.Upgrade(60, GuildClient::GUILD_UPGRADE_TYPE_BANK_BAG, 1000, 1), 500);
    defs.Upgrade(50, GuildClient::GUILD_UPGRADE_TYPE_BOOST, 60000, 10);
    defs.Item(70);
    for (uint32_t color = 10; color < 13; ++color)
        defs.Color(color);
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // The slot is empty again after each run, so an input starts with a new context and sees no
    // guilds left by the one before.
    if (!PropContextGet()->slot[PROP_SLOT_GUILD_CLIENT])
        PropContextGet()->slot[PROP_SLOT_GUILD_CLIENT] = GuildClientContextCreate();
    GuildClient::CContext* guilds = GuildClient::GuildContextFromSlot();
    // Gives pieces of 1 to 32 bytes, never 0: a first byte of 13 feeds 14 at a time, and 32 wraps
    // to 1.
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    if (const GuildClient::CBankSession* session = guilds->ActiveBankSession()) {
        uint32_t index = 0;
        uint32_t slot = 0;
        while (session->EnumBags(&index, &slot))
            FUZZ_CHECK(slot < GuildClient::GUILD_BANK_BAG_SLOTS && session->GetBagUpgrade(slot));
    }
    for (uint8_t group = 0; group < 4; ++group)
        CheckGuild(guilds->FindGuild(GuildTest::Id(group)));
    // The slot is cleared before the context goes, so it never holds a destroyed one. This has to
    // follow the checks above, which still read through guilds.
    void* slot = PropContextGet()->slot[PROP_SLOT_GUILD_CLIENT];
    PropContextGet()->slot[PROP_SLOT_GUILD_CLIENT] = nullptr;
    GuildClientContextDestroy(slot);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Pieces of 14 bytes. 0x239 takes 2 bytes and 0x23a takes 7, so the 11 bytes of 0x23b start at
    // offset 9 and are cut after their first five.
    FuzzBytes bank = {13};
    PutId(bank, 0x239);
    PutId(bank, 0x23a);
    Put(bank, 2, 1);
    Put(bank, 60, 4);
    PutId(bank, 0x23b);
    Put(bank, 2, 1);
    Put(bank, 40, 8);
    PutId(bank, 0x23c);
    Put(bank, 2, 1);
    Put(bank, 4, 1);
    Put(bank, 70, 4);
    Put(bank, 3, 2);
    PutId(bank, 0x25e);
    Put(bank, 2, 1);
    PutText(bank, u"Tools");
    // Bag messages come both before and after 0xfe, so the handlers run in either order around it.
    PutId(bank, 0xfe);
    Put(bank, 10, 4);
    Put(bank, 1, 1);
    PutGuid(bank, GuildTest::Id(5));
    Put(bank, 2, 1);
    Put(bank, 70, 4);
    Put(bank, 1, 1);
    Put(bank, 3, 1);
    Put(bank, 4, 4);
    PutId(bank, 0x23d);
    PutId(bank, 0x23c);
    Put(bank, 2, 1);
    Put(bank, 4, 1);
    Put(bank, 0, 4);
    Put(bank, 0, 2);
    PutId(bank, 0x23e);
    seeds->push_back({"bank-session", bank});

    // Pieces of 8 bytes: a group message's head of 2 + 16 bytes already spans at least three of
    // them.
    FuzzBytes guild = {7};
    GroupMsg(guild, 0x24f, 1);
    Put(guild, 1, 2);
    Put(guild, 2, 2);
    for (uint32_t color = 10; color < 13; ++color)
        Put(guild, color, 2);
    Put(guild, 0, 1);
    GroupMsg(guild, 0x24c, 1);
    PutText(guild, u"KNGHT");
    GroupMsg(guild, 0x242, 1);
    GroupMsg(guild, 0x241, 1);
    Put(guild, 3, 1);
    Put(guild, 0, 1);
    Put(guild, 50, 2);
    Put(guild, 20, 4);
    GroupMsg(guild, 0x240, 1);
    GroupMsg(guild, 0x255, 1);
    Put(guild, 9, 1);
    // 0x24b carries no guid, hence PutId in place of GroupMsg.
    PutId(guild, 0x24b);
    Put(guild, 77, 4);
    Put(guild, 5, 8);
    seeds->push_back({"guild-updates", guild});
}
