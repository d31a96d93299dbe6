#pragma once
// The large-scale PvP module's host in the running game: the current map's
// type from the mission's map and the content, the team of the controlled
// character, the game connection and the chat module.

#include "Game/Tvt/TvtClient.h"

namespace View {

class CTvtHost final : public TvtClient::ITvtHost {
public:
    uint32_t CurrentMapType() override;
    bool ControlledCharacterTeam(uint32_t* teamUid) override;
    void SendGameMessage(const void* message, uint32_t bytes) override;
    void PostLocalChat(const wchar* codedText) override;
    bool HasControlledPlayer() override;
    // The portal client offers none of the channel hook's requests yet.
    uint32_t PortalRequestForObject(const Guid& objectId) override {
        (void)objectId;
        return 0;
    }
    uint32_t PortalRequestForChannel() override { return 0; }
    uint32_t PortalRequest() override { return 0; }
};

}  // namespace View

// The host the view installs while it runs.
View::CTvtHost* ViewTvtHost();
