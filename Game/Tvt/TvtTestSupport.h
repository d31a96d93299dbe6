#pragma once
// A host for tests that puts the player on the large-scale PvP world map
// and asks nothing else of the game.

#include "Game/Tvt/TvtClient.h"

namespace TvtTest {

class CWorldMapHost final : public TvtClient::ITvtHost {
public:
    uint32_t CurrentMapType() override { return TvtClient::TVT_MAP_TYPE_WORLD; }
    bool ControlledCharacterTeam(uint32_t*) override { return false; }
    void SendGameMessage(const void*, uint32_t) override {}
    void PostLocalChat(const wchar*) override {}
    bool HasControlledPlayer() override { return false; }
    uint32_t PortalRequestForObject(const Guid&) override { return 0; }
    uint32_t PortalRequestForChannel() override { return 0; }
    uint32_t PortalRequest() override { return 0; }
};

}  // namespace TvtTest
