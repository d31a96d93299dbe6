#pragma once
// The mission and time-of-day modules' hosts in the running game: the
// map-entry steps reach the view's loading, joining and leaving, and the
// game clock's daylight applies while the view shows the game.

#include "Game/Mission/MissionContext.h"
#include "Game/TimeOfDay/TodCliContext.h"

namespace View {

class CMissionHost final : public MissionClient::IMissionHost {
public:
    void ShowLoading() override;
    void ReturnToEarlierState() override;
    void OnGameJoin(uint32_t result, const uint32_t* data) override;
    void OnGameLeft(const ClientErrInfo& reason, uint32_t code, const wchar* text) override;
    void LoadMapContent(uint32_t mapId) override;
    void LoadMap(const wchar* fileName, uint32_t mapId, const MissionArrival& arrival, const float position[3],
                 float facing, MissionMapLoadCallback callback) override;
    void StartConnectTimer() override;
    bool EnterWorld() override;
    void OnServerData() override;
    void OnServerAcknowledged() override;
};

class CTodHost final : public TimeOfDayClient::ITodHost {
public:
    bool IsGameplayView() override;
};

}  // namespace View

// The hosts the view installs while it runs.
View::CMissionHost* ViewMissionHost();
View::CTodHost* ViewTodHost();
