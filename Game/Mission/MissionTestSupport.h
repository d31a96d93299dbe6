#pragma once
// A mission context in its slot of the thread's prop context (or the
// default one) for the tests of modules that ask the mission.

#include "Core/Common/PropContext.h"
#include "Game/Mission/MsCliContext.h"

namespace MissionTest {

class CSlot {
public:
    CSlot() { PropSetSlot(PROP_SLOT_MISSION, &m_context); }
    ~CSlot() { PropSetSlot(PROP_SLOT_MISSION, nullptr); }
    CSlot(const CSlot&) = delete;
    CSlot& operator=(const CSlot&) = delete;

    void SetConnected(bool on) {
        if (on)
            m_context.m_playerFlags |= MISSION_PLAYER_FLAG_CONNECTED;
        else
            m_context.m_playerFlags &= ~MISSION_PLAYER_FLAG_CONNECTED;
    }
    // The load screen shows while a map is entered.
    void SetLoadScreen(bool on) {
        if (on)
            m_context.m_state |= MISSION_STATE_ENTERING;
        else
            m_context.m_state &= ~MISSION_STATE_ENTERING;
    }
    void SetMap(uint32_t mapId) { m_context.m_mapId = mapId; }

    MissionClient::CContext m_context;
};

}  // namespace MissionTest
