#pragma once
// The mission module: the client's session on the game server's maps. It
// knows the current map, the character's session flags, the steps from map
// to map (redirect to a map server, join it, load the map), the reconnect
// record that lets a restarted client return to the instance it just left,
// and small server-driven states (a countdown prompt, a multi-part text).
// Its flat functions are its interface; the context lives in prop slot 37.
// Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"
#include "Services/PortalCli/ClientErr.h"

namespace Content {
class IContentDef;
}

// Map types (the content's map type table) and the game types they start.
constexpr uint32_t MISSION_MAP_TYPES = 13;
constexpr uint32_t MISSION_MAP_TYPE_INSTANCE = 4;
constexpr uint32_t MISSION_GAME_TYPES = 15;
constexpr uint32_t MISSION_GAME_TYPE_CHARCREATE = 1;
// The PvP game type of a map that is not a PvP map, and of a PvP lobby.
constexpr uint32_t MISSION_PVP_GAME_TYPE_NONE = 12;
constexpr uint32_t MISSION_PVP_GAME_TYPE_LOBBY = 7;
// The game type a map type starts (MISSION_GAME_TYPES: none).
uint32_t MissionGameTypeOfMapType(uint32_t mapType);
// The content name of a map type, or null.
const char* MissionMapTypeName(uint32_t mapType);

// State bits.
constexpr uint32_t MISSION_STATE_READY_NO_LANGUAGES = 0x1;
constexpr uint32_t MISSION_STATE_JOIN_CANCELLED = 0x2;
constexpr uint32_t MISSION_STATE_INSTANCE_SESSION = 0x8;
constexpr uint32_t MISSION_STATE_ENTRY_PENDING = 0x10;
constexpr uint32_t MISSION_STATE_ENTERING = 0x20;
constexpr uint32_t MISSION_STATE_GAME_JOINED = 0x40;
constexpr uint32_t MISSION_STATE_MAP_INFO = 0x80;
constexpr uint32_t MISSION_STATE_REDIRECTING = 0x100;

// Player flags.
constexpr uint32_t MISSION_PLAYER_FLAG_CONNECTED = 0x2;

// The game connection's transaction kind of a map entry.
constexpr uint32_t MISSION_TRANS_KIND_MAP_ENTRY = 18;

// The reconnect record: archive file 11, 77 bytes.
constexpr uint32_t MISSION_RECONNECT_FILE_ID = 11;
constexpr uint32_t MISSION_RECONNECT_RECORD_BYTES = 77;
constexpr uint32_t MISSION_RECONNECT_VALID_MINUTES = 10;
constexpr uint32_t MISSION_RECONNECT_REWRITE_SECONDS = 60;
// The map record handed over by the login flow: 152 bytes, version byte 6,
// CRC-32 of the first 148 bytes in the last four.
constexpr uint32_t MISSION_MAP_RECORD_BYTES = 152;
constexpr uint8_t MISSION_MAP_RECORD_VERSION = 6;
constexpr uint8_t MISSION_MAP_RECORD_NONE = 0xFF;
constexpr uint32_t MISSION_GAME_INFO_BYTES = 16;
constexpr uint32_t MISSION_CHARACTER_NAME_CHARS = 20;
constexpr uint32_t MISSION_RETURN_NAME_CHARS = 64;
constexpr uint32_t MISSION_ACCOUNT_NAME_CHARS = 64;
// What the server's streams may pile up before their end or print message.
constexpr uint32_t MISSION_TEXT_CHARS_MAX = 0x10000;
constexpr uint32_t MISSION_OBSERVED_GAMES_MAX = 1024;

// A map entry: two values, the map id, the map server, two more values.
struct MissionMapEntry {
    uint32_t first;
    uint32_t second;
    uint32_t mapId;
    NetAddress address;
    uint32_t third;
    uint32_t fourth;
};

// The 16-byte record of where the character arrives on a map.
struct MissionArrival {
    float v[4];
};

// The reconnect record's writer and reader over bytes: the record of an
// entry written at a time (minutes since 2001-01-01 UTC), and the check of
// any bytes at a time (true and the 77 bytes when valid: exactly 77 bytes,
// version 0, the build, the CRC, written at most 10 minutes before and not
// after now; else false and zeroes).
void MissionWriteReconnectRecord(const MissionMapEntry& entry, const uint8_t gameInfo[MISSION_GAME_INFO_BYTES],
                                 uint32_t buildId, uint32_t minutes, uint8_t out[MISSION_RECONNECT_RECORD_BYTES]);
bool MissionCheckReconnectRecord(const void* data, uint32_t bytes, uint32_t buildId, uint32_t nowMinutes,
                                 uint8_t out[MISSION_RECONNECT_RECORD_BYTES]);

using MissionMapLoadCallback = void (*)(bool failed);

namespace MissionClient {

constexpr uint32_t MISSION_ZONE_NO_ENVIRONMENT = 0;
constexpr uint32_t MISSION_ZONE_NOT_FOUND = 1;
constexpr uint32_t MISSION_ZONE_SWITCHED = 2;

// What the module needs of the game connection and of the view. The
// built-in host speaks to the game connection and leaves the view's parts
// undone; the view installs its own.
class IMissionHost {
public:
    // The game connection.
    virtual void GameRedirect(uint32_t gameType, uint32_t mapId, uint32_t value, const wchar* characterName,
                              const uint8_t gameInfo[MISSION_GAME_INFO_BYTES]);
    virtual void CharCreateRedirect();
    virtual void GameJoin(uint32_t value, uint32_t mapId, const NetAddress& address, uint32_t third,
                          uint32_t fourth);
    virtual void GameDisconnect();
    virtual void CancelTransactions(uint32_t kind);
    // Message 0x179's data for the game connection.
    virtual void SetServerData(const uint8_t blockA[16], const uint8_t blockB[16], uint32_t value, uint32_t bytes,
                               const void* data);
    virtual void SendGameMessage(const void* message, uint32_t bytes);
    // Message 0x181: the program restarts itself with its own arguments.
    virtual void Relaunch();
    // Moves the current map's environment zone toward a value (on 1.0, off
    // 0.0) over seconds; MISSION_ZONE_... .
    virtual uint32_t SwitchEnvironmentZone(uint64_t zoneId, float value, float seconds) {
        (void)zoneId;
        (void)value;
        (void)seconds;
        return MISSION_ZONE_NO_ENVIRONMENT;
    }
    // The archive's name of a map file (its result is not used).
    virtual void NoteFileName(uint32_t fileId, const wchar* name) {
        (void)fileId;
        (void)name;
    }

    // The view.
    virtual void OnServerData() {}
    virtual void OnServerAcknowledged() {}
    virtual void ShowLoading() {}
    virtual void ReturnToEarlierState() {}
    // result 0 on success; data: the result's values.
    virtual void OnGameJoin(uint32_t result, const uint32_t* data) {
        (void)result;
        (void)data;
    }
    // Why the game was left (the connection's error record), the server's
    // code and text.
    virtual void OnGameLeft(const ClientErrInfo& reason, uint32_t code, const wchar* text) {
        (void)reason;
        (void)code;
        (void)text;
    }
    virtual void LoadMapContent(uint32_t mapId) { (void)mapId; }
    virtual void LoadMap(const wchar* fileName, uint32_t mapId, const MissionArrival& arrival, const float position[3],
                         float facing, MissionMapLoadCallback callback) {
        (void)fileName;
        (void)mapId;
        (void)arrival;
        (void)position;
        (void)facing;
        (void)callback;
    }
    virtual void StartConnectTimer() {}
    virtual void SetMapScale(float scale) { (void)scale; }
    // The view enters the world; false while it cannot yet.
    virtual bool EnterWorld() { return false; }

protected:
    ~IMissionHost() = default;
};

IMissionHost* MissionHost();
// Installs a host (null: the built-in one again).
void MissionSetHost(IMissionHost* host);

}  // namespace MissionClient

class IMissionClientNotify {
public:
    virtual void OnPromptChanged() {}
    virtual void OnPromptStarted() {}

protected:
    ~IMissionClientNotify() = default;
};

// Getters.
const Content::IContentDef* MissionGetMapDef();
uint32_t MissionGetMapValue3();
bool MissionIsPlayerConnected();
bool MissionHasPlayerFlag10();
bool MissionIsLoadScreen();
const uint8_t* MissionGetGameInfo();
const uint8_t* MissionGetMapRecord();
const wchar* MissionGetReturnName();
uint32_t MissionGetPromptId();
uint32_t MissionGetPromptDuration();
bool MissionGetPromptFlag();
uint32_t MissionGetPromptRemaining();
// Over the current map definition, which must exist.
bool MissionIsPvpMap();
bool MissionIsPvpLobbyMap();
bool MissionIsTvtMap();
bool MissionIsTvtMapType(uint32_t mapType);
// The current map's id and type (0 and 13 without a map).
uint32_t MissionGetCurrentMap();
uint32_t MissionGetCurrentMapType();
// The map of the last map entry; 0 when none.
uint32_t MissionGetLastMap();
// The address of the game server of the map last entered; false (and out
// zeroed) before any.
bool MissionGetGameServerAddress(NetAddress* out);

// Setters.
void MissionSetGameInfo(const uint8_t gameInfo[MISSION_GAME_INFO_BYTES]);
void MissionSetCharacterName(const wchar* name);
void MissionSetReturnName(const wchar* name);
void MissionSetMapRecord(uint32_t bytes, const void* data);
// The account name stored at log-in (64 characters).
void MissionSetAccountName(const wchar* name);
const wchar* MissionGetAccountName();
// The character selection's result (the select record): its character id
// becomes the game info and its name the character name.
void MissionTakeTravel(const void* record, uint32_t bytes);

// Actions.
// Once the view has loaded the joined map: the view enters the world when
// the player is connected; false (asked again later) until it has.
bool MissionEnterWorld();
void MissionRedirectToMap(uint32_t mapId, uint32_t value);
void MissionRedirectToCharCreate();
bool MissionReadReconnectRecord(uint8_t out[MISSION_RECONNECT_RECORD_BYTES]);
// Removes the reconnect record from the default archive, if one is open.
void MissionDeleteReconnectRecord();
void MissionGetReconnectAddress(uint8_t out[sizeof(NetAddress)]);
bool MissionReconnectMatches(const uint8_t gameInfo[MISSION_GAME_INFO_BYTES]);
void MissionCancelEnter();
bool MissionAddNotify(IMissionClientNotify* observer);
bool MissionRemoveNotify(IMissionClientNotify* observer);

// The client's requests (messages 0x6d to 0xa1); those marked connected in
// their comment are dropped while the player is not connected.
void MissionSendRequest6D();
// The frame message 0x10000028 goes first. answerBytes at most 32.
void MissionSendRequest6E(const wchar* name, const uint8_t block44[44], uint32_t a, uint32_t b, uint32_t c,
                          uint32_t answerBytes, const uint8_t* answers, const uint8_t block96[96]);
void MissionSendRequest6F();
void MissionSendRequest75(const wchar* text);
// Connected; values 0 to 3 only.
void MissionSendRequest76(uint32_t value);
void MissionSendRequest77(uint32_t value);
// Connected: the answer (0, 1 or 2) to the prompt, whose id is cleared.
void MissionSendPromptAnswer(uint32_t answer);
// Connected: the prompt's id and duration are cleared.
void MissionSendRequestA0(uint32_t value);
void MissionSendRequestA1();
