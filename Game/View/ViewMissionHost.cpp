#include "Game/View/ViewMissionHost.h"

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

bool CTodHost::IsGameplayView() {
    return ViewGetContext()->GetView() == VIEW_GAMEPLAY;
}

}  // namespace View

View::CMissionHost* ViewMissionHost() {
    static View::CMissionHost s_host;
    return &s_host;
}

View::CTodHost* ViewTodHost() {
    static View::CTodHost s_host;
    return &s_host;
}
