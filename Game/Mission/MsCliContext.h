#pragma once
// The mission module's context (prop slot 37): the session state, the map
// entry steps and the reconnect record. The flat functions of
// MissionContext.h and the message handlers work on it.

#include "Core/Collections/Array.h"
#include "Game/Mission/MissionContext.h"
#include "Services/TagList/TagList.h"

struct GcRedirectResult;
struct GcJoinResult;
struct GcDisconnectReport;
struct EventInfo;

namespace MissionClient {

class CCollideSceneCallback;

// One observed game of message 0x189.
struct ObservedGame {
    uint32_t id;
    uint32_t map;
    uint32_t minutes;
    uint32_t values[4];
    uint32_t nameCount;
    wchar names[2][48];
};

class CContext {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Reset();

    // Map changes.
    void RedirectToMap(uint32_t mapId, uint32_t value);
    void RedirectToCharCreate();
    void OnRedirectResult(const GcRedirectResult& result);
    void EnterMap(const MissionMapEntry& entry);
    void OnJoinResult(const GcJoinResult& result);
    // The view hears a redirect's or join's result: its error as two words
    // and up to five of its values.
    void HearResult(const ClientErrInfo& err, const uint32_t* values, uint32_t count);
    void OnGameLeft(const GcDisconnectReport& report);
    void CancelEnter();
    void StartInstanceSession();
    void WriteReconnectRecord();
    // Map join information (0x186 and 0x18b).
    void SetMapJoin(uint32_t joinValue, uint32_t mapId, int32_t value1, int32_t value2);
    // Travel on the current map: flag 1 sends 0x71 when the load fails.
    void Travel(const float position[2], const MissionArrival& arrival, float facing, uint32_t flag);
    void OnMapLoaded(bool failed);
    void OnServerMap(const MissionMapEntry& entry);
    void ReadyCheck();

    // Received text (0x18e, 0x174).
    void AppendText(const wchar* text);
    void EndText();
    // Observed games (0x189, 0x18a).
    void AddObservedGame(const ObservedGame& game);
    void PrintObservedGames();
    uint32_t ObservedGameCount() const { return m_games.Count(); }

    void SetPrompt(uint32_t promptId);
    void StartPrompt(uint32_t promptId, uint32_t durationMs, uint32_t flags);
    uint32_t GetPromptRemaining();
    void ClearPromptId() { m_promptId = 0; }
    void ClearPromptDuration() { m_promptDuration = 0; }

    bool AddNotify(IMissionClientNotify* observer);
    bool RemoveNotify(IMissionClientNotify* observer);

    void SetMapRecord(uint32_t bytes, const void* data);

    // The fields, as the messages set them.
    int32_t m_sessionValues[4];
    uint8_t m_gameInfo[MISSION_GAME_INFO_BYTES] = {};
    wchar m_characterName[MISSION_CHARACTER_NAME_CHARS] = {};
    uint8_t m_mapRecord[MISSION_MAP_RECORD_BYTES] = {};
    CCollideSceneCallback* m_collideSceneCallback = nullptr;
    uint32_t m_serverValue = 0;
    uint32_t m_state = 0;
    MissionMapEntry m_enter = {};
    MissionMapEntry m_pending = {};
    struct RedirectRequest {
        uint32_t flag;
        uint32_t gameType;
        uint32_t zero;
        uint32_t mapId;
        uint32_t value;
        uint32_t extra;
    } m_redirect = {};
    int32_t m_mapValue1 = -1;
    int32_t m_mapValue2 = 5;
    MissionArrival m_arrival = {};
    const Content::IContentDef* m_mapDef = nullptr;
    uint32_t m_mapId = 0;
    uint32_t m_mapValue3 = 0;
    TFArray<ObservedGame> m_games;
    TFArray<wchar> m_text;
    uint32_t m_playerFlags = 0;
    uint32_t m_joinValue = 0;
    uint32_t m_promptId = 0;
    uint32_t m_promptDeadline = 0;
    uint32_t m_promptDuration = 0;
    uint32_t m_promptFlags = 0;
    float m_mapVector[3] = {};
    float m_mapScale = 1.0f;
    wchar m_returnName[MISSION_RETURN_NAME_CHARS] = {};
    wchar m_accountName[MISSION_ACCOUNT_NAME_CHARS] = {};
    uint32_t m_travelFlag = 0;
    bool m_eventsRegistered = false;
    TTagList<IMissionClientNotify> m_notify;

private:
    void EndInstanceSession();
};

// Sends a client message (its structure, u32 id first) on the game
// connection; a message marked connected only while the player is.
void MsCliSend(const void* message, uint32_t bytes);
void MsCliSendConnected(const void* message, uint32_t bytes);
// A message without fields.
void MsCliSendEmpty(uint32_t msgId);
// 0x74: the two language preferences.
void MsCliSendLanguages();

}  // namespace MissionClient

// The thread's module (prop slot 37), or null.
MissionClient::CContext* MissionClientContext();
// The slot's create and destroy functions.
void* MsCliContextCreate();
void MsCliContextDestroy(void* context);
// The game connection's posted events (engine event 30).
void MsCliOnEvent(const EventInfo* info, const void* data);
