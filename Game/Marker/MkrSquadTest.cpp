// The marker context and the portal client: leaving or joining a squad drops
// the player's squad markers.

#include "Game/Marker/MarkerTestSupport.h"

#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Portal/PortalInternal.h"
#include "Game/Ui/Widgets/ContextMenu/CmTestPortal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A portal client in its module slot that only keeps its observers.
class CPortal final : public CmTest::CFakePortal {
public:
    CPortal() { PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = static_cast<PortalClient::IContext*>(this); }
    ~CPortal() { PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr; }
    void AddNotify(PortalClient::IContextNotify* n) override { listeners.push_back(n); }
    void RemoveNotify(PortalClient::IContextNotify* n) override { std::erase(listeners, n); }
    std::vector<PortalClient::IContextNotify*> listeners;
};

TEST(MarkerSquad, LeavingOrJoiningASquadDropsThePlayersSquadMarkersOnly) {
    CharTest::CHost host;
    CharTest::CContextScope characters;
    MarkerTest::CScope scope;
    CPortal portal;
    MarkerClient::CContext* markers = scope.Context();
    markers->RegisterPortalNotify();
    markers->RegisterPortalNotify();  // once
    ASSERT_EQ(1u, portal.listeners.size());
    EXPECT_TRUE(markers->IsPortalRegistered());
    CharClient::CPlayer* player = characters->PlayerCreate(1, u"P", Guid{1, 0, 0, {}});
    characters->SetControlledPlayer(player);
    const float at[2] = {1, 2};
    for (uint32_t type : {0u, 1u, 3u})  // the player's own waypoint and two squad orders
        player->SetWaypoint(at, type);
    ASSERT_EQ(3u, host.mapMarkers.size());

    PortalClient::CChannel party(nullptr, u"party", PortalClient::PORTAL_CHANNEL_TYPE_PARTY, 1);
    PortalClient::CChannel squad(nullptr, u"squad", PortalClient::PORTAL_CHANNEL_TYPE_SQUAD, 2);
    portal.listeners[0]->OnClientChannelLeave(&party);
    portal.listeners[0]->OnClientChannelLeave(nullptr);
    EXPECT_EQ(3u, host.mapMarkers.size());
    portal.listeners[0]->OnClientChannelLeave(&squad);
    EXPECT_EQ(1u, host.mapMarkers.size());  // the own waypoint stays
    player->SetWaypoint(at, 2);
    portal.listeners[0]->OnClientChannelJoin(&squad, nullptr, 2);
    EXPECT_EQ(1u, host.mapMarkers.size());

    // The connection's end lets the portal go.
    markers->Reset();
    EXPECT_TRUE(portal.listeners.empty());
    EXPECT_FALSE(markers->IsPortalRegistered());
}

TEST(MarkerSquad, WithoutAPortalNothingIsRegisteredAndAPortalGoneFirstIsNotTouched) {
    CharTest::CContextScope characters;
    MarkerTest::CScope scope;
    scope.Context()->RegisterPortalNotify();
    EXPECT_FALSE(scope.Context()->IsPortalRegistered());
    {
        CPortal portal;
        scope.Context()->RegisterPortalNotify();
        EXPECT_TRUE(scope.Context()->IsPortalRegistered());
    }
    scope.Context()->Reset();  // the slot is empty: no call into the freed portal
    EXPECT_FALSE(scope.Context()->IsPortalRegistered());
}

}  // namespace
