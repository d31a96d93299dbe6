#pragma once
// The mission and time-of-day modules' hosts in the running game: the
// map-entry steps reach the view's loading, joining and leaving, and the
// game clock's daylight applies while the view shows the game.

#include "Game/Mission/MissionContext.h"
#include "Game/TimeOfDay/TodCliContext.h"

namespace NMap {
class IEnvContext;
}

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
    // Message 0x17f: the current map's environment zone of that id.
    uint32_t SwitchEnvironmentZone(uint64_t zoneId, float value, float seconds) override;
};

class CTodHost final : public TimeOfDayClient::ITodHost {
public:
    bool IsGameplayView() override;
};

}  // namespace View

// Moves the environment's zone (a scripted environment) of that id toward
// value over seconds; MissionClient::MISSION_ZONE_... says what happened.
uint32_t ViewSwitchEnvironmentZone(NMap::IEnvContext* environment, uint64_t zoneId, float value, float seconds);

// The hosts the view installs while it runs.
View::CMissionHost* ViewMissionHost();
View::CTodHost* ViewTodHost();
