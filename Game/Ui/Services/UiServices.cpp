#include "Game/Ui/Services/UiServices.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCombatLog.h"

namespace {

WorldMapModel::IWorldMapModelContext* s_worldMapModel = nullptr;

}  // namespace

WorldMapModel::IWorldMapModelContext* UiGetWorldMapModel() {
    return s_worldMapModel;
}

void UiSetWorldMapModel(WorldMapModel::IWorldMapModelContext* model) {
    s_worldMapModel = model;
}

bool Ui::IsOwnSideAgent(Agent::IAgent* agent) {
    if (!agent)
        return false;
    CharClient::CContext* context = CharClientContext();
    const CharClient::CCharacter* controlled = context ? context->GetControlledCharacter() : nullptr;
    if (!controlled)
        return false;
    if (controlled->GetAgent() == agent)
        return true;
    // The kennel's minions: the pet it holds and the characters whose
    // masters lead up to the controlled one.
    const CharClient::CKennel* kennel = controlled->GetKennel();
    return kennel && (kennel->OwnsAgent(agent->GetAgentId()) || kennel->IsMinion(agent));
}

namespace {

// The combat log marks and filters its lines with the own-side test.
StartupExitFn Startup() {
    CharClient::CharSetOwnSideTest(Ui::IsOwnSideAgent);
    return [] { CharClient::CharSetOwnSideTest(nullptr); };
}

STARTUP_INIT(STARTUP_GAME_UI_SERVICES, "Game.Ui.Services.OwnSide", Startup);

}  // namespace
