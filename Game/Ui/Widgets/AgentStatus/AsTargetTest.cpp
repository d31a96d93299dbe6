// The character target frame: its context menu and its profession icon in
// team-versus-team play.

#include "Game/Ui/Widgets/AgentStatus/AsTarget.h"

#include "Core/Common/PropContext.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Game/Tvt/TvtClient.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::AgentStatus;

// Tests move in and out of team play by writing mapType before they create a target frame; the
// other answers are fixed.
class CTvtMap final : public TvtClient::ITvtHost {
public:
    uint32_t CurrentMapType() override { return mapType; }
    bool ControlledCharacterTeam(uint32_t*) override { return false; }
    void SendGameMessage(const void*, uint32_t) override {}
    void PostLocalChat(const wchar*) override {}
    bool HasControlledPlayer() override { return true; }
    uint32_t PortalRequestForObject(const Guid&) override { return 0; }
    uint32_t PortalRequestForChannel() override { return 0; }
    uint32_t PortalRequest() override { return 0; }
    uint32_t mapType = 13;
};

// Adds a second player, Bob, beside the controlled character and publishes the team-play and
// portal clients in the property slots.
class TargetCharacterFrameTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        Guid bob{};
        bob.data4[7] = 9;
        // The 4 given to PlayerCreate matches PlayerWord(4) in m_bobAgent, which ties the
        // character to this player.
        m_context->PlayerCreate(4, u"Bob", bob);
        m_bob = m_context->CharacterCreate(&m_bobAgent);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use m_bob without checking it.
        ASSERT_TRUE(m_bob && m_bob->Finalize());
        TvtClient::TvtSetHost(&m_map);
        PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = &m_tvt;
        // The character menu asks the portal about the target's user.
        m_portal.SetSend(&m_sent);
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = &m_portal;
    }
    // The slots and the host pointer are global but point at members of this fixture, so they are
    // cleared here, before those members are destroyed.
    void TearDown() override {
        CControlledFixture::TearDown();
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr;
        PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = nullptr;
        TvtClient::TvtSetHost(nullptr);
    }
    FrameId Target() { return FrameCreate(parent, 0x30, 0, TargetCharacterFrameProc, &m_bobAgent); }

    // Members are destroyed in reverse order, so m_sent outlives m_portal, which was given its
    // address, and m_map outlives m_tvt.
    PortalTest::CSendLog m_sent;
    PortalClient::CContext m_portal;
    CTvtMap m_map;
    TvtClient::CContext m_tvt;
    CharTest::CFakeAgent m_bobAgent{7, CharTest::PlayerWord(4)};
    CharClient::CCharacter* m_bob = nullptr;
};

TEST_F(TargetCharacterFrameTest, ARightClickOpensTheCharactersMenuAndALeftClickClosesIt) {
    const FrameId target = Target();
    ASSERT_NE(0u, target);
    EXPECT_EQ(0u, FrameGetChild(target, TARGET_CHILD_MENU));
    Mouse(target, FRAME_MSG_MOUSE_DOWN, 2, true);
    EXPECT_NE(0u, FrameGetChild(target, TARGET_CHILD_MENU));
    Mouse(target, FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(0u, FrameGetChild(target, TARGET_CHILD_MENU));
    FrameDestroy(target);
}

// Each case builds a new frame, so the test covers the choice made at creation and not an update
// of a frame that is already open.
TEST_F(TargetCharacterFrameTest, InTeamPlayAnotherTeamsProfessionIsHidden) {
    m_character->NotifyServerDef(nullptr, 1);
    m_bob->NotifyServerDef(nullptr, 2);
    // Outside team play every profession shows.
    FrameId target = Target();
    EXPECT_NE(0u, FrameGetChild(target, TARGET_CHILD_PROFESSION));
    FrameDestroy(target);

    m_map.mapType = TvtClient::TVT_MAP_TYPE_WORLD;
    target = Target();
    EXPECT_EQ(0u, FrameGetChild(target, TARGET_CHILD_PROFESSION));
    FrameDestroy(target);

    m_bob->NotifyServerDef(nullptr, 1);
    target = Target();
    EXPECT_NE(0u, FrameGetChild(target, TARGET_CHILD_PROFESSION)) << "a team mate's profession shows";
    FrameDestroy(target);
}

}  // namespace
