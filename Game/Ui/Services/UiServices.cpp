#include "Game/Ui/Services/UiServices.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCombatLog.h"

namespace {

constexpr uint8_t CONFIDENCE_RGB[UI_CONFIDENCE_KINDS][3] = {
    {144, 144, 144}, {144, 144, 144}, {144, 144, 144}, {80, 224, 80},   {150, 229, 150},
    {202, 234, 202}, {240, 240, 240}, {236, 184, 184}, {236, 165, 165}, {235, 136, 136},
    {233, 104, 104}, {233, 64, 64},   {217, 0, 217},
};

WorldMapModel::IWorldMapModelContext* s_worldMapModel = nullptr;

}  // namespace

WorldMapModel::IWorldMapModelContext* UiGetWorldMapModel() {
    return s_worldMapModel;
}

void UiSetWorldMapModel(WorldMapModel::IWorldMapModelContext* model) {
    s_worldMapModel = model;
}

bool UiConfidenceColor(uint32_t kind, uint32_t* argb) {
    if (kind >= UI_CONFIDENCE_KINDS) {
        LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'currentConfidence' (%u)", kind);
        return false;
    }
    const uint8_t* c = CONFIDENCE_RGB[kind];
    *argb = 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    return true;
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
    // The kennel's minions: the pet it holds.
    const CharClient::CKennel* kennel = controlled->GetKennel();
    return kennel && kennel->OwnsAgent(agent->GetAgentId());
}

namespace {

// The combat log marks and filters its lines with the own-side test.
StartupExitFn Startup() {
    CharClient::CharSetOwnSideTest(Ui::IsOwnSideAgent);
    return [] { CharClient::CharSetOwnSideTest(nullptr); };
}

STARTUP_INIT(STARTUP_GAME_UI_SERVICES, "Game.Ui.Services.OwnSide", Startup);

}  // namespace
