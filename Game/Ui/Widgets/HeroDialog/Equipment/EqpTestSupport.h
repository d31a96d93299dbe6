#pragma once
// Test support of the equipment widgets: a current map the test makes a
// PvP map or not.

#include "Core/Common/PropContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Mission/MsCliContext.h"

namespace EqpTest {

class CMapScope {
public:
    CMapScope() {
        map.m_header.m_contentType = Content::CMapDef::TYPE;
        SetPvp(false);
        m_mission.m_mapDef = &map.m_header;
        m_saved = PropContextGet()->slot[PROP_SLOT_MISSION];
        PropContextGet()->slot[PROP_SLOT_MISSION] = &m_mission;
    }
    ~CMapScope() { PropContextGet()->slot[PROP_SLOT_MISSION] = m_saved; }
    CMapScope(const CMapScope&) = delete;
    CMapScope& operator=(const CMapScope&) = delete;

    void SetPvp(bool pvp) { map.m_PvpGameType = pvp ? 1 : MISSION_PVP_GAME_TYPE_NONE; }

    Content::CMapDef map = {};

private:
    MissionClient::CContext m_mission;
    void* m_saved = nullptr;
};

}  // namespace EqpTest
