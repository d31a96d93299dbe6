/*
 * Feeds party channels and characters into the portal and character contexts, then counts the
 * party objects the model holds. The fixture installs a CCharWorld over both contexts, so a change
 * travels from the portal through the world into the model with no refresh call in the tests. The
 * rule under test is that a member has an object while the client shares the party and the member
 * has a character here; losing either one removes it.
 */
#include "Game/Char/CharTestSupport.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Game/WorldMapModel/WmmCharWorld.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace WmmTest;
using PortalTest::ChannelXml;
using PortalTest::Id;

// A portal context with recorded sends, a character context, and the
// built-in world map model over a character world that reads its party
// from the portal.
class PortalPartyTest : public PortalTest::CPortalFixture {
protected:
    void SetUp() override {
        CPortalFixture::SetUp();
        context->Connect();
        // The world is installed before Open so that the model opens over it and not over the
        // built-in world.
        world = std::make_unique<CCharWorld>(characters.Get(), model, context.get());
        WmmWorldSet(world.get());
        model->Open();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the model closes while its world is still installed, and the
        // world is destroyed before the portal context it was built over disconnects.
        model->Close();
        model->CancelAll();
        WmmWorldSet(nullptr);
        world.reset();
        context->Disconnect();
        CPortalFixture::TearDown();
    }

    uint32_t PartyObjects() { return static_cast<uint32_t>(model->Models(WORLD_MAP_MODEL_TYPE_PARTY).size()); }
    CWorldMapParty* PartyObject(uint8_t user) { return model->FindPartyModel(WmmPartyMemberId(Id(user))); }
    void InParty(uint8_t user, const std::string& name, uint32_t role = PortalClient::PORTAL_CHANNEL_ROLE_MEMBER) {
        User(user, name, ChannelXml("vlm:party1", PortalClient::PORTAL_CHANNEL_TYPE_PARTY, role));
    }

    AgentTest::CWorldScope agents;
    CGraphics graphics;
    CharTest::CHost host;
    CharTest::CContextScope characters;
    CContext* model = WmmContext();
    std::unique_ptr<CCharWorld> world;
};

TEST_F(PortalPartyTest, MembersWithACharacterHereGetAnObjectAtTheirAgent) {
    InParty(1, "self", PortalClient::PORTAL_CHANNEL_ROLE_ADMIN);
    InParty(5, "ann");
    // Ann has no character here and the portal reports no position.
    EXPECT_EQ(0u, PartyObjects());
    std::vector<PartyMemberId> members;
    ASSERT_TRUE(world->EnumPartyMembers(&members));
    // The local user is a member too, so ids 1 and 5 make two.
    EXPECT_EQ(2u, members.size());
    const PartyMemberFacts self = world->GetPartyMember(WmmPartyMemberId(Id(1)));
    EXPECT_TRUE(self.exists && self.isLocalUser && self.joinedClient);

    // Id 5 ties player 77 to ann, and the agent's word ties the character to player 77.
    characters->PlayerCreate(77, u"Annika", Id(5));
    CharTest::CFakeAgent agent(501, CharTest::PlayerWord(77));
    agent.position = Point3f{300, -40, 0, 0};
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    ASSERT_EQ(1u, PartyObjects());
    CWorldMapParty* party = PartyObject(5);
    ASSERT_NE(nullptr, party);
    EXPECT_EQ(WORLD_MAP_COORD_MAP, party->GetCoordType());
    float at[2];
    party->GetPosition(at, nullptr);
    EXPECT_FLOAT_NEAR(300.0f, at[0]);
    EXPECT_FLOAT_NEAR(-40.0f, at[1]);

    // The character going takes the object with it, rather than leaving it
    // at a position nobody reported.
    characters->CharacterDestroy(character);
    EXPECT_EQ(0u, PartyObjects());
}

TEST_F(PortalPartyTest, LeavingThePartyOrAPortalResetRemovesEveryMember) {
    // The character exists from the start and stays, so the counts below change through party
    // membership alone.
    characters->PlayerCreate(77, u"Annika", Id(5));
    CharTest::CFakeAgent agent(501, CharTest::PlayerWord(77));
    ASSERT_TRUE(characters->CharacterCreate(&agent)->Finalize());
    InParty(5, "ann");
    // Not the client's party yet: nothing to show.
    EXPECT_EQ(0u, PartyObjects());
    InParty(1, "self", PortalClient::PORTAL_CHANNEL_ROLE_ADMIN);
    EXPECT_EQ(1u, PartyObjects());

    InParty(1, "self", PortalClient::PORTAL_CHANNEL_ROLE_NONE);  // the client leaves
    EXPECT_EQ(0u, PartyObjects());
    std::vector<PartyMemberId> members;
    EXPECT_FALSE(world->EnumPartyMembers(&members));

    // Back to one object first, so that the zero after Reset is the reset's doing.
    InParty(5, "ann");
    InParty(1, "self", PortalClient::PORTAL_CHANNEL_ROLE_ADMIN);
    EXPECT_EQ(1u, PartyObjects());
    context->Reset();
    EXPECT_EQ(0u, PartyObjects());
}

}  // namespace
