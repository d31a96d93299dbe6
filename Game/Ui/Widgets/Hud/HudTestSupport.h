#pragma once
// Test support of the HUD widgets: the controlled player and character they
// show, a current map without PvP, and a combat tracker the test sets.

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/UiServiceLife.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace HudWidgetTest {

// Player 1 "Ann" and her character (agent 3) with core stats; the test adds
// what else it needs, then Control() finalizes it and gives her control.
class CControlled {
public:
    CControlled() {
        player = context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        EXPECT_TRUE(character->CreateCoreStats());
    }
    void Control() {
        EXPECT_TRUE(character->Finalize());
        player->TakeControl(character);
    }

    CharTest::CHost host;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(1)};
    CharClient::CPlayer* player = nullptr;
    CharClient::CCharacter* character = nullptr;
};

// The mission's current map: a map definition without PvP.
class CMap {
public:
    CMap() {
        map.m_header.m_contentType = Content::CMapDef::TYPE;
        map.m_PvpGameType = MISSION_PVP_GAME_TYPE_NONE;
        mission.m_context.m_mapDef = &map.m_header;
    }

    MissionTest::CSlot mission;
    Content::CMapDef map = {};
};

// A combat tracker whose ratios the test sets; it keeps its listeners.
class CFakeTracker final : public Ui::CCombatTracker {
public:
    CFakeTracker() { UiSetCombatTracker(this); }
    ~CFakeTracker() { UiSetCombatTracker(nullptr); }
    float GetHealthRatio(AgentId) const override { return health; }
    float GetEnduranceRatio(AgentId) const override { return endurance; }
    uint32_t GetHealthState(AgentId) const override { return healthState; }
    float GetHealthPulse(AgentId) const override { return healthPulse; }
    void AddNotify(Ui::ICombatTrackerNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(Ui::ICombatTrackerNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    static void TellState(Ui::ICombatTrackerNotify* notify, Agent::IAgent* agent, uint32_t state) {
        notify->OnHealthStateChanged(&agent, &state);
    }
    void Shutdown() {
        for (Ui::ICombatTrackerNotify* notify : std::vector<Ui::ICombatTrackerNotify*>(listeners))
            notify->OnTrackerShutdown();
    }
    float health = 1.0f;
    float endurance = 1.0f;
    uint32_t healthState = 1;
    float healthPulse = 0.0f;
    std::vector<Ui::ICombatTrackerNotify*> listeners;
};

}  // namespace HudWidgetTest
