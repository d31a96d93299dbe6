#pragma once
// Test support of the HUD widgets: the controlled player and character they
// show, and a current map without PvP.

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Mission/MissionTestSupport.h"

#include <gtest/gtest.h>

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

}  // namespace HudWidgetTest
