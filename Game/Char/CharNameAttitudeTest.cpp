/*
 * Checks the order of the classification against a fake host and context. The fixture gives the
 * local player a controlled character, and each test adds other characters and compares their
 * classes. Party membership is set in the host, guilds on the players, and masters on the
 * characters by agent id.
 */
#include "Game/Char/CharNameAttitude.h"

#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace CharClient;

class NameAttitudeTest : public ::testing::Test {
protected:
    void SetUp() override {
        own = context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
        self = Character(1);
        own->TakeControl(self);
    }
    // The character of a player made before it, finalized.
    CCharacter* Character(uint32_t playerId) {
        // The agent id is 10 plus the player id, so player 1 controls agent 11, the number the
        // minion test uses as its master.
        agents.push_back(std::make_unique<CharTest::CFakeAgent>(AgentId(10 + playerId), CharTest::PlayerWord(playerId)));
        CCharacter* character = context->CharacterCreate(agents.back().get());
        EXPECT_TRUE(character->CreateCoreStats());
        EXPECT_TRUE(character->Finalize());
        return character;
    }

    CharTest::CHost host;
    CharTest::CContextScope context;
    // Held by unique_ptr so that an agent keeps its address when the vector grows; the characters
    // are created from the raw pointers.
    std::vector<std::unique_ptr<CharTest::CFakeAgent>> agents;
    CPlayer* own = nullptr;
    CCharacter* self = nullptr;
};

// Another player is classed by the local user's party before its guild.
TEST_F(NameAttitudeTest, APlayerInTheLocalPartyIsGroupBeforeGuild) {
    const Guid guild{77, 0, 0, {}};
    own->SetGuildGuid(guild);
    struct Case {
        uint32_t playerId;
        bool party;
        bool sameGuild;
        uint32_t attitude;
    };
    // Player 4 matches both party and guild and must come out as group, which fixes the order of
    // those two tests.
    const Case cases[] = {
        {2, true, false, NAME_ATTITUDE_GROUP},
        {3, false, true, NAME_ATTITUDE_GUILD},
        {4, true, true, NAME_ATTITUDE_GROUP},
        {5, false, false, NAME_ATTITUDE_PLAYER},
    };
    for (const Case& c : cases) {
        CPlayer* player = context->PlayerCreate(c.playerId, u"Other", Guid{c.playerId, 0, 0, {}});
        CCharacter* character = Character(c.playerId);
        // The later checks mean nothing unless the character resolves to this player, so a
        // mismatch ends the test.
        ASSERT_EQ(player, character->GetPlayer()) << c.playerId;
        if (c.sameGuild)
            player->SetGuildGuid(guild);
        if (c.party)
            host.party.insert(player);
        EXPECT_EQ(c.attitude, GetNameAttitude(character)) << c.playerId;
    }
    EXPECT_EQ(NAME_ATTITUDE_SELF, GetNameAttitude(self));
}

// The kennel's pet and the controlled character's minions share the party's
// class; a monster of another master keeps its own.
TEST_F(NameAttitudeTest, TheKennelsPetAndMinionsAreGroup) {
    ASSERT_TRUE(self->CreateKennel(1, 0));
    CharTest::CFakeAgent petAgent{30, CharTest::MonsterWord(7)}, minionAgent{31, CharTest::MonsterWord(7)},
        strayAgent{32, CharTest::MonsterWord(7)};
    CCharacter* pet = context->CharacterCreate(&petAgent);
    CCharacter* minion = context->CharacterCreate(&minionAgent);
    CCharacter* stray = context->CharacterCreate(&strayAgent);
    for (CCharacter* c : {pet, minion, stray})
        ASSERT_TRUE(c->Finalize());
    self->GetKennel()->SetPetAgent(30);
    minion->SetOwner(11);  // the controlled character is its master
    // The stray names its own agent, 32, as master, so the chain of masters never reaches agent
    // 11.
    stray->SetOwner(32);
    EXPECT_EQ(NAME_ATTITUDE_GROUP, GetNameAttitude(pet));
    EXPECT_EQ(NAME_ATTITUDE_GROUP, GetNameAttitude(minion));
    EXPECT_NE(NAME_ATTITUDE_GROUP, GetNameAttitude(stray));
}

}  // namespace
