/*
 * Passes the mission client's host calls on to the current view context, which is fetched anew on
 * each call, so the hosts hold no state of their own. Most calls go straight through; joining a
 * game, entering the world and switching an environment zone add a check or a result code. The two
 * host objects are shared statics handed out by pointer.
 */
#include "Game/View/ViewMissionHost.h"

#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Map.h"
#include "Game/Char/CharModuleContext.h"
#include "Game/View/View.h"

namespace View {

void CMissionHost::ShowLoading() {
    ViewGetContext()->ShowLoading();
}

void CMissionHost::ReturnToEarlierState() {
    ViewGetContext()->ReturnToGameplay();
}

void CMissionHost::OnGameJoin(uint32_t result, const uint32_t* data) {
    View::IContext* view = ViewGetContext();
    // Only the creation game is joined from the plain loading view.
    const bool creation = view->GetView() == VIEW_LOADING;
    // The view is read before this call, so a view change made while the join is handled cannot
    // alter the creation test.
    view->OnGameJoin(result, data);
    if (result == 0 && creation)
        view->SetReadySecondHalf();
}

void CMissionHost::OnGameLeft(const ClientErrInfo& reason, uint32_t code, const wchar* text) {
    ViewGetContext()->OnGameLeave(reason, code, text);
}

void CMissionHost::LoadMapContent(uint32_t mapId) {
    ViewGetContext()->EnterMap(mapId);
}

void CMissionHost::LoadMap(const wchar* fileName, uint32_t mapId, const MissionArrival& arrival,
                           const float position[3], float facing, MissionMapLoadCallback callback) {
    (void)arrival;
    ViewGetContext()->LoadMap(fileName, mapId, position, facing, callback);
}

void CMissionHost::StartConnectTimer() {
    ViewGetContext()->ArmConnectDeadline();
}

// False means the view was not touched; true means only that the request was passed on, since the
// view's EnterWorld result is not read.
bool CMissionHost::EnterWorld() {
    // The world is entered with a character to control.
    if (!CharModuleContext()->HasControlledCharacter())
        return false;
    ViewGetContext()->EnterWorld();
    return true;
}

// The created character's record came back: it is played.
void CMissionHost::OnServerData() {
    ViewGetContext()->SelectCreatedCharacter();
}

// The creation game took the client's ready word.
void CMissionHost::OnServerAcknowledged() {
    ViewGetContext()->SetReadyFirstHalf();
}

uint32_t CMissionHost::SwitchEnvironmentZone(uint64_t zoneId, float value, float seconds) {
    // With no map created, null goes in and MISSION_ZONE_NO_ENVIRONMENT comes back.
    return ViewSwitchEnvironmentZone(MapThunkIsMapCreated() ? MapThunkGetEnvironment() : nullptr, zoneId, value,
                                     seconds);
}

bool CTodHost::IsGameplayView() {
    return ViewGetContext()->GetView() == VIEW_GAMEPLAY;
}

}  // namespace View

uint32_t ViewSwitchEnvironmentZone(NMap::IEnvContext* environment, uint64_t zoneId, float value, float seconds) {
    // A dynamic_cast of null yields null, so a missing environment and one of another type end
    // alike.
    auto* context = dynamic_cast<NMap::IEnv::CEnvContext*>(environment);
    if (!context)
        return MissionClient::MISSION_ZONE_NO_ENVIRONMENT;
    NMap::IEnv::CIEnvironment* zone = context->FindEnvironment(zoneId);
    if (!zone)
        return MissionClient::MISSION_ZONE_NOT_FOUND;
    // StartTransition takes the seconds first, the reverse of this function's order; both are
    // floats, so a swap would still compile.
    zone->StartTransition(seconds, value);
    return MissionClient::MISSION_ZONE_SWITCHED;
}

View::CMissionHost* ViewMissionHost() {
    // Built on the first call and kept until exit; callers must not delete it.
    static View::CMissionHost s_host;
    return &s_host;
}

View::CTodHost* ViewTodHost() {
    static View::CTodHost s_host;
    return &s_host;
}
