/*
 * Runs the client's session on the game server's maps: redirect, join, load, leave. MsCliOnEvent
 * unpacks the game connection's events for the CContext in the thread's prop slot, which changes
 * its m_state bits and calls the installed host; the flat functions reach the same context. A
 * redirect's result leads to EnterMap and the join's result to OnJoinResult, and ReadyCheck
 * answers the server once the join and the map info are both in. An instance session adds a timer
 * that keeps the reconnect record fresh and a callback in the collide scene, both withdrawn before
 * the context is freed.
 */
#include "Game/Mission/MsCliContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Char/CharCreateContext.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Engine/Patch/Patch.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Net/GcApi.h"
#include "Game/Param/Param.h"
#include "Game/TimeOfDay/TodCliContext.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/Msg/MsgPack.h"

#include <cstring>

namespace {

constexpr uint32_t MISSION_MEM_CATEGORY = 128;
// The content's map type of an unknown map.
constexpr uint32_t MAP_TYPE_NONE = 13;
// The close code after which OnGameLeft writes an instance's reconnect record instead of deleting
// it.
constexpr uint32_t GAME_CLOSED_CODE_RECONNECT = 7;

// Indexed by map type. MISSION_GAME_TYPES marks a type that starts no game: type 6 gives 15, while
// types 0 and 4 both give game type 4.
constexpr uint32_t GAME_TYPE_OF_MAP_TYPE[MISSION_MAP_TYPES] = {4, 1, 11, 6, 4, 3, MISSION_GAME_TYPES, 9, 5, 7, 14, 13, 12};
constexpr const char* MAP_TYPE_NAMES[MISSION_MAP_TYPES] = {
    "AutoRedirect", "CharCreate", "CompetitivePvp", "GuildBattle", "Instance",    "Public",     "Tournament",
    "Tutorial",     "UserTourn",  "WorldPvp",       "TvtBlueHome", "TvtGreenHome", "TvtRedHome",
};

// The reconnect record, byte by byte.
constexpr uint32_t RECORD_VERSION = 0;
// The fields follow each other without gaps, each offset being the one before plus that field's
// size: the address at 17 takes 28 bytes, so the next field is at 45. Moving one moves all behind
// it.
constexpr uint32_t RECORD_AT_BUILD = 1;
constexpr uint32_t RECORD_AT_FIRST = 5;
constexpr uint32_t RECORD_AT_SECOND = 9;
constexpr uint32_t RECORD_AT_MAP = 13;
constexpr uint32_t RECORD_AT_ADDRESS = 17;
constexpr uint32_t RECORD_AT_THIRD = 45;
constexpr uint32_t RECORD_AT_FOURTH = 49;
constexpr uint32_t RECORD_AT_GAME_INFO = 53;
constexpr uint32_t RECORD_AT_MINUTES = 69;
constexpr uint32_t RECORD_AT_CRC = 73;
static_assert(RECORD_AT_CRC + 4 == MISSION_RECONNECT_RECORD_BYTES, "reconnect record layout");
// NetAddress is copied as raw bytes, so it has to be exactly 28 bytes; another size stops the
// build here instead of overlapping the fields behind it.
static_assert(RECORD_AT_THIRD - RECORD_AT_ADDRESS == sizeof(NetAddress), "reconnect record address");

// Copies bytes because the record's offsets, such as 5 or 69, are not aligned for a 32-bit access.
// The value keeps the machine's own byte order, and Get32 reads it back the same way.
void Put32(uint8_t* at, uint32_t value) {
    memcpy(at, &value, sizeof(value));
}
uint32_t Get32(const uint8_t* at) {
    uint32_t value;
    memcpy(&value, at, sizeof(value));
    return value;
}

uint32_t NowMinutes() {
    return TimeFileTimeToMinutes(TimeGetFileTime());
}

uint32_t MapTypeOf(uint32_t mapId) {
    return ContentContext()->GetMapContentType(mapId);
}

const Content::CMapDef* CurrentMap() {
    const MissionClient::CContext* context = MissionClientContext();
    return context ? Content::ContentDefCast<Content::CMapDef>(context->m_mapDef) : nullptr;
}

// The current map definition, which the map tests need; a server's map id
// that the content does not know leaves none, so its lack is logged.
const Content::CMapDef* RequiredMap() {
    const Content::CMapDef* map = CurrentMap();
    if (!map)
        LogPrintf(LOG_ERROR, "Mission: a map test without a current map");
    return map;
}

// Asked before events are registered or the record timer is set up or removed, so a context can
// also live on a thread without the event module; its record is then not rewritten by time.
bool HasEventContext() {
    return PropContextGet() && PropContextGet()->slot[PROP_SLOT_EVENT];
}

// The record-rewrite timer's parameter.
constexpr uint32_t RECORD_TIMER_PARAM = 37;

// Starts its timer anew after each write, and stops doing so once the session bit is gone.
// Rewriting every 60 seconds keeps the stamp young: a client that dies just before a rewrite
// leaves a record about one minute old, with about nine of its ten minutes left.
void OnRecordTimer(const EventInfo*, const void*) {
    MissionClient::CContext* context = MissionClientContext();
    if (!context || !(context->m_state & MISSION_STATE_INSTANCE_SESSION))
        return;
    context->WriteReconnectRecord();
    EventTimerCreate(OnRecordTimer, RECORD_TIMER_PARAM, static_cast<float>(MISSION_RECONNECT_REWRITE_SECONDS));
}

// The load callback carries no context pointer, so the context is looked up when the load ends. If
// it is gone by then, the result is dropped.
void OnMapLoadDone(bool failed) {
    if (MissionClient::CContext* context = MissionClientContext())
        context->OnMapLoaded(failed);
}

// Needs no code of its own, since the base class's bodies already speak to the game connection.
// The base has a protected destructor and cannot be a static object itself.
class CBuiltInHost final : public MissionClient::IMissionHost {};
CBuiltInHost s_builtInHost;
// Stays non-null, because MissionSetHost turns null into the built-in host; the calls through it
// rely on that. The pointer is not owned, so an installed host must live until it is replaced.
MissionClient::IMissionHost* s_host = &s_builtInHost;

}  // namespace

// A type outside the table gives the same answer as one that starts no game, so a caller needs
// only the one test against MISSION_GAME_TYPES.
uint32_t MissionGameTypeOfMapType(uint32_t mapType) {
    return mapType < MISSION_MAP_TYPES ? GAME_TYPE_OF_MAP_TYPE[mapType] : MISSION_GAME_TYPES;
}

const char* MissionMapTypeName(uint32_t mapType) {
    return mapType < MISSION_MAP_TYPES ? MAP_TYPE_NAMES[mapType] : nullptr;
}

void MissionWriteReconnectRecord(const MissionMapEntry& entry, const uint8_t gameInfo[MISSION_GAME_INFO_BYTES],
                                 uint32_t buildId, uint32_t minutes, uint8_t out[MISSION_RECONNECT_RECORD_BYTES]) {
    memset(out, 0, MISSION_RECONNECT_RECORD_BYTES);
    out[RECORD_VERSION] = 0;
    Put32(out + RECORD_AT_BUILD, buildId);
    Put32(out + RECORD_AT_FIRST, entry.first);
    Put32(out + RECORD_AT_SECOND, entry.second);
    Put32(out + RECORD_AT_MAP, entry.mapId);
    memcpy(out + RECORD_AT_ADDRESS, &entry.address, sizeof(NetAddress));
    Put32(out + RECORD_AT_THIRD, entry.third);
    Put32(out + RECORD_AT_FOURTH, entry.fourth);
    memcpy(out + RECORD_AT_GAME_INFO, gameInfo, MISSION_GAME_INFO_BYTES);
    Put32(out + RECORD_AT_MINUTES, minutes);
    // The CRC covers the 73 bytes before it, so it has to come after every other field is in
    // place.
    Put32(out + RECORD_AT_CRC, CrcCompute(0, out, RECORD_AT_CRC));
}

bool MissionCheckReconnectRecord(const void* data, uint32_t bytes, uint32_t buildId, uint32_t nowMinutes,
                                 uint8_t out[MISSION_RECONNECT_RECORD_BYTES]) {
    // out is cleared before data is read, so the two must not overlap.
    memset(out, 0, MISSION_RECONNECT_RECORD_BYTES);
    // The exact size is settled first, as the reads below use fixed offsets up to the last byte.
    if (!data || bytes != MISSION_RECONNECT_RECORD_BYTES)
        return false;
    const uint8_t* record = static_cast<const uint8_t*>(data);
    if (record[RECORD_VERSION] != 0 || Get32(record + RECORD_AT_BUILD) != buildId)
        return false;
    if (Get32(record + RECORD_AT_CRC) != CrcCompute(0, record, RECORD_AT_CRC))
        return false;
    const uint32_t written = Get32(record + RECORD_AT_MINUTES);
    // The first test keeps the unsigned subtraction from wrapping. A record written at minute 1000
    // is valid from 1000 to 1010 and refused at 1011; it is also refused at 999, when the clock
    // has been set back.
    if (written > nowMinutes || nowMinutes - written > MISSION_RECONNECT_VALID_MINUTES)
        return false;
    memcpy(out, record, MISSION_RECONNECT_RECORD_BYTES);
    return true;
}

namespace MissionClient {

//============================================================================
// The built-in host: the game connection
//============================================================================

void IMissionHost::GameRedirect(uint32_t gameType, uint32_t mapId, uint32_t value, const wchar* characterName,
                                const uint8_t gameInfo[MISSION_GAME_INFO_BYTES]) {
    GcRedirectParams params = {};
    params.r3 = mapId;
    params.r4 = value;
    StrCopy(params.characterName, characterName ? characterName : u"", GC_CHAR_NAME_CHARS);
    // The count comes from the target field, so the 16 bytes of gameInfo have to cover it.
    memcpy(params.characterId, gameInfo, sizeof(params.characterId));
    GcApiGameRedirectTo(gameType, 0, params);
}

void IMissionHost::CharCreateRedirect() {
    GcApiGameRedirect();
}

void IMissionHost::GameJoin(uint32_t value, uint32_t mapId, const NetAddress& address, uint32_t third,
                            uint32_t fourth) {
    GcApiGameJoin(value, mapId, address, third, fourth);
}

void IMissionHost::GameDisconnect() {
    GcApiGameDisconnect();
}

void IMissionHost::CancelTransactions(uint32_t kind) {
    GcApiCancelKind(kind);
}

void IMissionHost::SetServerData(const uint8_t* blockA, const uint8_t* blockB, uint32_t value, uint32_t bytes,
                                 const void* data) {
    GcApiSetServerData(blockA, blockB, value, bytes, data);
}

void IMissionHost::SendGameMessage(const void* message, uint32_t bytes) {
    // Without a game connection the message is dropped with no log line and no result to the
    // caller.
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendBytes(conn, message, bytes);
}

// The same program file with its own arguments, started when this process
// has shut down in order; the secrets go to it privately, never through
// its arguments, and stay masked here.
void IMissionHost::Relaunch() {
    PatchLockWrapper();
    ParamRelaunchAtExit();
    EventPostQuit();
}

IMissionHost* MissionHost() {
    return s_host;
}

void MissionSetHost(IMissionHost* host) {
    s_host = host ? host : &s_builtInHost;
}

//============================================================================
// The collide-scene callback: the scene's steps run the game clock
//============================================================================

class CCollideSceneCallback final : public ICollideSceneNotify {
public:
    void OnStepBegin(uint32_t elapsedMs, uint32_t tick) override {
        (void)tick;
        // The clock moves by the step's milliseconds, not by the tick number. On a thread without
        // the time-of-day module a step changes nothing.
        if (TimeOfDayClient::IContext* timeOfDay = TimeOfDayClientContext())
            timeOfDay->Advance(elapsedMs);
    }
    void OnStepEnd(uint32_t, uint32_t) override {}
    void OnPlatformSection(uint32_t, uint32_t, uint32_t) override {}
};

//============================================================================
// The context
//============================================================================

CContext::CContext() {
    // Set here and not in Reset, so these values outlast a Reset when the game is left.
    for (int32_t& value : m_sessionValues)
        value = -1;
    m_text.SetGrowStep(128);
    Reset();
}

// The collide scene may still hold a pointer to the session's callback, so the session has to end
// before the members go.
CContext::~CContext() {
    EndInstanceSession();
    m_notify.Destroy();
}

// Clears the map, the character's name and flags and the collected lists. It leaves the game info,
// the return and account names, m_enter, the prompt and the observers. It also leaves the
// collide-scene callback in place while clearing the session bit, which is why EndInstanceSession
// looks at both.
void CContext::Reset() {
    memset(m_mapRecord, 0, sizeof(m_mapRecord));
    // This first byte means that no record is held; MissionGetMapRecord then returns null.
    m_mapRecord[0] = MISSION_MAP_RECORD_NONE;
    m_characterName[0] = 0;
    m_state = 0;
    m_mapValue1 = -1;
    m_mapValue2 = 5;
    m_mapId = 0;
    m_mapDef = nullptr;
    m_playerFlags = 0;
    memset(m_mapVector, 0, sizeof(m_mapVector));
    m_mapScale = 1.0f;
    m_text.Free();
    m_games.Free();
}

void CContext::RedirectToMap(uint32_t mapId, uint32_t value) {
    const uint32_t gameType = MissionGameTypeOfMapType(MapTypeOf(mapId));
    // Character creation has its own way in, RedirectToCharCreate, and a type without a game has
    // no server to ask for. Map type 1 gives game type 1 and map type 6 gives 15; both stop here
    // before any state has changed.
    if (gameType == MISSION_GAME_TYPE_CHARCREATE || gameType >= MISSION_GAME_TYPES) {
        LogPrintf(LOG_ERROR, "OnErrorRedirect: map %d", static_cast<int32_t>(mapId));
        return;
    }
    m_state |= MISSION_STATE_REDIRECTING;
    // Kept for the answer: OnRedirectResult takes the new entry's first and fourth values from
    // here. It is filled before the host is called, so a host that answers within the call finds
    // it ready.
    m_redirect = {1, gameType, 0, mapId, value, 0};
    s_host->GameRedirect(gameType, mapId, value, m_characterName, m_gameInfo);
}

void CContext::RedirectToCharCreate() {
    m_state |= MISSION_STATE_REDIRECTING;
    // Drops what an earlier map redirect left, so that its flag and extra value do not slip into
    // the entry built from this redirect's answer.
    m_redirect = {};
    s_host->CharCreateRedirect();
}

void CContext::OnRedirectResult(const GcRedirectResult& result) {
    m_state &= ~(MISSION_STATE_REDIRECTING | 0x4u);
    const uint32_t code = result.errInfo.error;
    if (code == 0) {
        MissionMapEntry entry = {};
        entry.first = m_redirect.flag;
        entry.second = result.r[0];
        entry.mapId = result.r[1];
        entry.address = result.address;
        entry.third = result.r[2];
        entry.fourth = m_redirect.extra;
        EnterMap(entry);
        return;
    }
    // Code 1 ends the redirect without a word to the view; the other errors go on to it with the
    // result's three values.
    if (code == 1)
        return;
    HearResult(result.errInfo, result.r, 3);
}

void CContext::HearResult(const ClientErrInfo& err, const uint32_t* values, uint32_t count) {
    // The view's record: the two error words, a further result word, the
    // reconnect flag (the connection layer's results carry none), then the
    // result's values.
    uint32_t data[8] = {};
    data[0] = err.module | (static_cast<uint32_t>(err.line) << 16);
    // The record has eight words and the values start at the fourth, so five is the most that
    // fits.
    if (count > 5)
        count = 5;
    memcpy(data + 3, values, count * sizeof(uint32_t));
    // A success is 0 whoever reported it.
    const uint32_t result = err.error ? err.error | (static_cast<uint32_t>(err.product) << 16) : 0;
    // The product sits above the error code: error 5 of product 2 reaches the view as 0x00020005.
    s_host->OnGameJoin(result, data);
}

void CContext::EnterMap(const MissionMapEntry& entry) {
    // While this bit is set, OnServerMap holds a further entry back and the load screen counts as
    // shown. It goes on before the host is called, so it already holds if the host asks.
    m_state |= MISSION_STATE_ENTERING;
    // The entry outlives the join: the reconnect record, MissionGetLastMap and
    // MissionGetGameServerAddress all read it.
    m_enter = entry;
    if (!entry.first)
        s_host->ShowLoading();
    else
        s_host->LoadMapContent(entry.mapId);
    s_host->GameJoin(entry.second, entry.mapId, entry.address, entry.third, entry.fourth);
}

void CContext::OnJoinResult(const GcJoinResult& result) {
    // Both bits go whatever the result, so CancelEnter can cancel the next join again.
    m_state &= ~(MISSION_STATE_JOIN_CANCELLED | MISSION_STATE_ENTERING);
    const uint32_t code = result.errInfo.error;
    if (code == 0) {
        // A second success from the connection layer: keep the flag.
        if (m_playerFlags & MISSION_PLAYER_FLAG_CONNECTED)
            LogPrintf(LOG_ERROR, "Mission: a join result while the player is connected");
        m_playerFlags |= MISSION_PLAYER_FLAG_CONNECTED;
    }
    const uint32_t values[4] = {result.j1, result.j2, result.j3, result.j4};
    HearResult(result.errInfo, values, 4);
    // An entry that arrived during this join starts only now, after the view has heard the old
    // result. The ready answer is left to the join that follows. The bit is cleared first, so that
    // an entry coming in while EnterMap runs can wait in turn.
    if (m_state & MISSION_STATE_ENTRY_PENDING) {
        m_state &= ~MISSION_STATE_ENTRY_PENDING;
        EnterMap(m_pending);
        return;
    }
    m_state |= MISSION_STATE_GAME_JOINED;
    ReadyCheck();
}

void CContext::OnGameLeft(const GcDisconnectReport& report) {
    m_state |= MISSION_STATE_GAME_JOINED;
    // This has to come before EndInstanceSession, which clears the bit tested here.
    if (report.code == GAME_CLOSED_CODE_RECONNECT && (m_state & MISSION_STATE_INSTANCE_SESSION))
        WriteReconnectRecord();
    else
        MissionDeleteReconnectRecord();
    EndInstanceSession();
    wchar text[GC_DISCONNECT_TEXT_CHARS];
    StrCopy(text, report.text, GC_DISCONNECT_TEXT_CHARS);
    // Read before the host is called, while Reset comes after it: the view can still ask for the
    // map and the character while it hears why the game was left. A client that was not connected,
    // as after a failed join, keeps its state.
    const bool connected = (m_playerFlags & MISSION_PLAYER_FLAG_CONNECTED) != 0;
    s_host->OnGameLeft(report.errInfo, report.code, text);
    if (connected)
        Reset();
}

void CContext::CancelEnter() {
    // The transactions are cancelled once for each join, as the cancelled bit stays until
    // OnJoinResult. The disconnect below is asked for on every call, even with no join under way.
    if ((m_state & MISSION_STATE_ENTERING) && !(m_state & MISSION_STATE_JOIN_CANCELLED)) {
        m_state |= MISSION_STATE_JOIN_CANCELLED;
        s_host->CancelTransactions(MISSION_TRANS_KIND_MAP_ENTRY);
    }
    s_host->GameDisconnect();
}

void CContext::StartInstanceSession() {
    m_state |= MISSION_STATE_INSTANCE_SESSION;
    WriteReconnectRecord();
    if (HasEventContext()) {
        // Removing the timer first leaves just one running when a session starts over; two would
        // each keep renewing themselves.
        EventTimerDestroy(OnRecordTimer, RECORD_TIMER_PARAM);
        EventTimerCreate(OnRecordTimer, RECORD_TIMER_PARAM, static_cast<float>(MISSION_RECONNECT_REWRITE_SECONDS));
    }
    // A second start has renewed the record and the timer by now but keeps the first callback.
    // Another one in the scene would advance the game clock twice for each step.
    if (m_collideSceneCallback) {
        LogPrintf(LOG_ERROR, "Mission: an instance session while one runs");
        return;
    }
    m_collideSceneCallback = MEM_NEW(MEM_ARENA_DEFAULT, MISSION_MEM_CATEGORY, CCollideSceneCallback)();
    // With no collide scene the callback stays unregistered, and EndInstanceSession still frees
    // it.
    if (ICollideScene* scene = MapCollideScene())
        scene->AddNotify(m_collideSceneCallback, 0);
}

void CContext::EndInstanceSession() {
    // Either trace of a session is enough to go on. MsCliContextDestroy may call Reset before the
    // destructor runs, which clears the state bit while the scene still holds the callback.
    if (!(m_state & MISSION_STATE_INSTANCE_SESSION) && !m_collideSceneCallback)
        return;
    m_state &= ~MISSION_STATE_INSTANCE_SESSION;
    if (HasEventContext())
        EventTimerDestroy(OnRecordTimer, RECORD_TIMER_PARAM);
    if (m_collideSceneCallback) {
        // The scene has to let go of the callback before it is freed, or its next step would call
        // into freed memory.
        if (ICollideScene* scene = MapCollideScene())
            scene->RemoveNotify(m_collideSceneCallback);
        MemDelete(m_collideSceneCallback);
        m_collideSceneCallback = nullptr;
    }
}

void CContext::WriteReconnectRecord() {
    // The last entry decides, since its address is what the record stores. On any other map type
    // the record that an earlier instance left is removed.
    if (MapTypeOf(m_enter.mapId) != MISSION_MAP_TYPE_INSTANCE) {
        MissionDeleteReconnectRecord();
        return;
    }
    uint8_t record[MISSION_RECONNECT_RECORD_BYTES];
    MissionWriteReconnectRecord(m_enter, m_gameInfo, BuildGetId(), NowMinutes(), record);
    File::CFileHandle* file = FileGetDefaultArchive()
                                  ? FileOpenId(MISSION_RECONNECT_FILE_ID, FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr)
                                  : nullptr;
    if (!file) {
        LogPrintf(LOG_ERROR, "Mission: the reconnect record could not be written");
        return;
    }
    FileWrite(file, record, sizeof(record), 0);
    HandleRelease(file);
}

void CContext::SetMapJoin(uint32_t joinValue, uint32_t mapId, int32_t value1, int32_t value2) {
    m_joinValue = joinValue;
    m_mapId = mapId;
    m_mapValue1 = value1;
    m_mapValue2 = value2;
    m_mapDef = ContentContext()->GetMapDef(mapId);
    // An unknown map still becomes the current one: the id stays set without a definition, and
    // Travel then loads with an empty file name.
    if (!m_mapDef)
        LogPrintf(LOG_ERROR, "Mission: no map definition for map %u", mapId);
}

void CContext::Travel(const float position[2], const MissionArrival& arrival, float facing, uint32_t flag) {
    m_arrival = arrival;
    // Stored before the load starts, since OnMapLoaded reads it when the load fails: a nonzero
    // flag sends 0x71, and zero leaves the failure untold to the server.
    m_travelFlag = flag;
    const Content::CMapDef* map = CurrentMap();
    const wchar* fileName = map && map->GetFileClient().str ? map->GetFileClient().str : u"";
    const wchar* name = map && map->GetMapName().str && *map->GetMapName().str ? map->GetMapName().str : u"Dummy";
    s_host->NoteFileName(FileConvertPathToId(fileName, nullptr), name);
    // The caller gives two coordinates; the third starts at 0.
    const float at[3] = {position[0], position[1], 0.0f};
    s_host->LoadMap(fileName, m_mapId, m_arrival, at, facing, OnMapLoadDone);
}

void CContext::OnMapLoaded(bool failed) {
    if (!failed)
        MsCliSendEmpty(0x70);
    else if (m_travelFlag)
        MsCliSendEmpty(0x71);
}

void CContext::OnServerMap(const MissionMapEntry& entry) {
    if (m_state & MISSION_STATE_ENTERING) {
        // There is room for one waiting entry. If two arrive during the same join, the later one
        // replaces the earlier, and OnJoinResult enters only that.
        m_pending = entry;
        m_state |= MISSION_STATE_ENTRY_PENDING;
        return;
    }
    EnterMap(entry);
}

void CContext::ReadyCheck() {
    const uint32_t both = MISSION_STATE_GAME_JOINED | MISSION_STATE_MAP_INFO;
    // Both bits have to be set, in whichever order. They are not cleared here, so another call
    // sends the answer again.
    if ((m_state & both) != both)
        return;
    if (m_state & MISSION_STATE_READY_NO_LANGUAGES)
        MsCliSendEmpty(0x6B);
    else
        MsCliSendLanguages();
}

void CContext::AppendText(const wchar* text) {
    uint32_t chars = StrLen(text);
    // The end message's terminator keeps its place.
    const uint32_t room = MISSION_TEXT_CHARS_MAX - 1 - m_text.Count();
    // With 65000 characters held, 535 more fit: 65536 - 1 - 65000. Because the text stops at 65535
    // here, the subtraction does not wrap.
    if (chars > room) {
        LogPrintf(LOG_ERROR, "Mission: received text past %u characters cut", MISSION_TEXT_CHARS_MAX);
        chars = room;
    }
    for (uint32_t i = 0; i < chars; ++i)
        m_text.Add(text[i]);
}

void CContext::EndText() {
    m_text.Add(0);
    // The listeners get a pointer into m_text, which is freed right after the call; one that needs
    // the text later must copy it.
    FrameBroadcastMsg(0x10000006, m_text.Ptr(), nullptr);
    m_text.Free();
}

void CContext::AddObservedGame(const ObservedGame& game) {
    for (uint32_t i = 0; i < m_games.Count(); ++i) {
        // A known id is replaced in place, even when the list is full; only a new id can be
        // dropped.
        if (m_games[i].id == game.id) {
            m_games[i] = game;
            return;
        }
    }
    if (m_games.Count() >= MISSION_OBSERVED_GAMES_MAX) {
        LogPrintf(LOG_ERROR, "Mission: observed game %u past %u games dropped", game.id, MISSION_OBSERVED_GAMES_MAX);
        return;
    }
    m_games.Add(game);
}

void CContext::SetPrompt(uint32_t promptId) {
    // Only the id changes here; the duration, flags and deadline of a started prompt stay as they
    // are.
    m_promptId = promptId;
    m_notify.ForEach(&IMissionClientNotify::OnPromptChanged);
}

void CContext::StartPrompt(uint32_t promptId, uint32_t durationMs, uint32_t flags) {
    m_promptId = promptId;
    m_promptDuration = durationMs;
    m_promptFlags = flags;
    // The sum may wrap past 32 bits, which GetPromptRemaining allows for. The fields are all set
    // before the observers are called, so they can read the new prompt at once.
    m_promptDeadline = TimeGetMs() + durationMs;
    m_notify.ForEach(&IMissionClientNotify::OnPromptStarted);
}

uint32_t CContext::GetPromptRemaining() {
    if (!m_promptId && !m_promptDeadline)
        return 0;
    const uint32_t now = TimeGetMs();
    // Taking the difference as signed works across the wrap: deadline 0x10 and now 0xFFFFFFF0
    // leave 32 ms. With deadline 1000 and now 1500 it is -500, so the deadline moves up to now and
    // nothing remains. A duration has to stay below 2^31 ms, about 24 days, to count as ahead.
    if (static_cast<int32_t>(m_promptDeadline - now) < 0)
        m_promptDeadline = now;
    const uint32_t remaining = m_promptDeadline - now;
    // The prompt expires here, when someone asks, and not by a timer. Until then
    // MissionGetPromptId can still give the id of a prompt whose time is over.
    if (!remaining) {
        m_promptId = 0;
        m_promptDeadline = 0;
        m_promptDuration = 0;
        m_promptFlags = 0;
    }
    return remaining;
}

bool CContext::AddNotify(IMissionClientNotify* observer) {
    // Refusing an observer already in the list keeps it from being called twice for one change.
    if (!observer || m_notify.Find(observer).IsValid())
        return false;
    m_notify.InsertAfter(observer, nullptr);
    return true;
}

bool CContext::RemoveNotify(IMissionClientNotify* observer) {
    return observer && m_notify.Remove(observer);
}

void CContext::SetMapRecord(uint32_t bytes, const void* data) {
    // The old record goes first, so a refused one leaves no record instead of the earlier one. For
    // the same reason data must not point into m_mapRecord, as the pointer from
    // MissionGetMapRecord does.
    memset(m_mapRecord, 0, sizeof(m_mapRecord));
    m_mapRecord[0] = MISSION_MAP_RECORD_NONE;
    if (bytes != MISSION_MAP_RECORD_BYTES || !data)
        return;
    const uint8_t* record = static_cast<const uint8_t*>(data);
    if (record[0] != MISSION_MAP_RECORD_VERSION)
        return;
    if (CrcCompute(0, record, MISSION_MAP_RECORD_BYTES - 4) != Get32(record + MISSION_MAP_RECORD_BYTES - 4))
        return;
    memcpy(m_mapRecord, record, MISSION_MAP_RECORD_BYTES);
}

}  // namespace MissionClient

using MissionClient::CContext;

//============================================================================
// The flat functions
//============================================================================

namespace {

// Without the module's context (a thread without one) the calls act on a
// detached context, logged.
CContext* Required() {
    if (CContext* context = MissionClientContext())
        return context;
    LogPrintf(LOG_ERROR, "Mission: called without the module's context");
    // Made on the first such call and kept from then on, so a value set through one flat function
    // can be read back through another.
    static CContext* s_detached = MEM_NEW(MEM_ARENA_DEFAULT, MISSION_MEM_CATEGORY, CContext)();
    return s_detached;
}

}  // namespace

const Content::IContentDef* MissionGetMapDef() {
    const CContext* context = MissionClientContext();
    return context ? context->m_mapDef : nullptr;
}

uint32_t MissionGetMapValue3() {
    return Required()->m_mapValue3;
}

bool MissionIsPlayerConnected() {
    // Does not go through Required: a thread without the module simply counts as not connected,
    // with no log line.
    const CContext* context = MissionClientContext();
    return context && (context->m_playerFlags & MISSION_PLAYER_FLAG_CONNECTED);
}

bool MissionEnterWorld() {
    // The host is not asked to enter while the player is not connected.
    return MissionIsPlayerConnected() && MissionClient::MissionHost()->EnterWorld();
}

bool MissionHasPlayerFlag10() {
    const CContext* context = MissionClientContext();
    return context && (context->m_playerFlags & 0x10);
}

bool MissionIsLoadScreen() {
    const CContext* context = MissionClientContext();
    // The two bits hand over within one call: OnRedirectResult clears the redirect's and, on
    // success, EnterMap sets the join's, so the load screen does not flicker between them.
    return context && (context->m_state & (MISSION_STATE_ENTERING | MISSION_STATE_REDIRECTING));
}

const uint8_t* MissionGetGameInfo() {
    return Required()->m_gameInfo;
}

const uint8_t* MissionGetMapRecord() {
    const CContext* context = Required();
    // The pointer leads into the context's own buffer, which the next SetMapRecord or Reset
    // overwrites.
    return context->m_mapRecord[0] == MISSION_MAP_RECORD_NONE ? nullptr : context->m_mapRecord;
}

const wchar* MissionGetReturnName() {
    return Required()->m_returnName;
}

uint32_t MissionGetPromptId() {
    return Required()->m_promptId;
}

uint32_t MissionGetPromptDuration() {
    return Required()->m_promptDuration;
}

bool MissionGetPromptFlag() {
    return Required()->m_promptFlags & 1;
}

uint32_t MissionGetPromptRemaining() {
    return Required()->GetPromptRemaining();
}

bool MissionIsPvpMap() {
    const Content::CMapDef* map = RequiredMap();
    return map && map->GetPvpGameType() != MISSION_PVP_GAME_TYPE_NONE;
}

bool MissionIsPvpLobbyMap() {
    const Content::CMapDef* map = RequiredMap();
    return map && map->GetPvpGameType() == MISSION_PVP_GAME_TYPE_LOBBY;
}

bool MissionIsTvtMap() {
    return RequiredMap() && MissionIsTvtMapType(MissionGetCurrentMapType());
}

bool MissionIsTvtMapType(uint32_t mapType) {
    // In MAP_TYPE_NAMES these are WorldPvp and the three Tvt home types; a change to that table's
    // order has to be followed here.
    return mapType >= 9 && mapType <= 12;
}

uint32_t MissionGetCurrentMap() {
    const CContext* context = MissionClientContext();
    return context ? context->m_mapId : 0;
}

uint32_t MissionGetCurrentMapType() {
    const uint32_t mapId = MissionGetCurrentMap();
    // Map id 0 stands for no map. Its type, 13, lies just past both map type tables, so it has
    // neither a name nor a game type.
    return mapId ? MapTypeOf(mapId) : MAP_TYPE_NONE;
}

uint32_t MissionGetLastMap() {
    const CContext* context = MissionClientContext();
    // The map of the last entry, not the one SetMapJoin made current: it is set as soon as a join
    // starts and outlasts a Reset.
    return context ? context->m_enter.mapId : 0;
}

bool MissionGetGameServerAddress(NetAddress* out) {
    *out = {};
    const CContext* context = MissionClientContext();
    if (!context)
        return false;
    *out = context->m_enter.address;
    return true;
}

void MissionSetGameInfo(const uint8_t gameInfo[MISSION_GAME_INFO_BYTES]) {
    memcpy(Required()->m_gameInfo, gameInfo, MISSION_GAME_INFO_BYTES);
}

void MissionSetCharacterName(const wchar* name) {
    StrCopy(Required()->m_characterName, name ? name : u"", MISSION_CHARACTER_NAME_CHARS);
}

void MissionSetReturnName(const wchar* name) {
    StrCopy(Required()->m_returnName, name ? name : u"", MISSION_RETURN_NAME_CHARS);
}

void MissionSetMapRecord(uint32_t bytes, const void* data) {
    Required()->SetMapRecord(bytes, data);
}

void MissionSetAccountName(const wchar* name) {
    StrCopy(Required()->m_accountName, name ? name : u"", MISSION_ACCOUNT_NAME_CHARS);
}

const wchar* MissionGetAccountName() {
    const CContext* context = MissionClientContext();
    return context ? context->m_accountName : u"";
}

void MissionTakeTravel(const void* record, uint32_t bytes) {
    // A longer record is accepted, but only its first sizeof(GcSelectResult) bytes are used.
    if (!record || bytes < sizeof(GcSelectResult)) {
        LogPrintf(LOG_ERROR, "Mission: a character selection of %u bytes ignored", bytes);
        return;
    }
    GcSelectResult select;
    memcpy(&select, record, sizeof(select));
    MissionSetGameInfo(select.characterId);
    wchar name[GC_CHAR_NAME_CHARS + 1];
    StrCopy(name, select.name, GC_CHAR_NAME_CHARS + 1);
    MissionSetCharacterName(name);
}

void MissionRedirectToMap(uint32_t mapId, uint32_t value) {
    Required()->RedirectToMap(mapId, value);
}

void MissionRedirectToCharCreate() {
    Required()->RedirectToCharCreate();
}

void MissionDeleteReconnectRecord() {
    if (FileGetDefaultArchive())
        FileDeleteId(nullptr, MISSION_RECONNECT_FILE_ID);
}

bool MissionReadReconnectRecord(uint8_t out[MISSION_RECONNECT_RECORD_BYTES]) {
    memset(out, 0, MISSION_RECONNECT_RECORD_BYTES);
    File::CFileHandle* file =
        FileGetDefaultArchive() ? FileOpenId(MISSION_RECONNECT_FILE_ID, FILE_OPEN_READ, nullptr) : nullptr;
    if (!file)
        return false;
    uint32_t bytes = 0;
    const void* data = FileReadAll(file, &bytes);
    // The check copies a valid record into out, so the file's data can be released before
    // returning.
    const bool valid = MissionCheckReconnectRecord(data, bytes, BuildGetId(), NowMinutes(), out);
    FileReleaseData(file, data);
    HandleRelease(file);
    return valid;
}

void MissionGetReconnectAddress(uint8_t out[sizeof(NetAddress)]) {
    uint8_t record[MISSION_RECONNECT_RECORD_BYTES];
    // The result is not passed on: without a valid record the caller gets an address of zeroes.
    MissionReadReconnectRecord(record);
    memcpy(out, record + RECORD_AT_ADDRESS, sizeof(NetAddress));
}

bool MissionReconnectMatches(const uint8_t gameInfo[MISSION_GAME_INFO_BYTES]) {
    uint8_t record[MISSION_RECONNECT_RECORD_BYTES];
    // Each call reads the file anew, so the ten-minute limit is judged at the moment of asking.
    return MissionReadReconnectRecord(record) &&
           !memcmp(record + RECORD_AT_GAME_INFO, gameInfo, MISSION_GAME_INFO_BYTES);
}

void MissionCancelEnter() {
    Required()->CancelEnter();
}

bool MissionAddNotify(IMissionClientNotify* observer) {
    return Required()->AddNotify(observer);
}

bool MissionRemoveNotify(IMissionClientNotify* observer) {
    return Required()->RemoveNotify(observer);
}

//============================================================================
// Events and the slot
//============================================================================

namespace {

// Copies the payload because it need not be aligned for T, which must be a type that memcpy may
// fill. Bytes beyond sizeof(T) are ignored, while a shorter payload is logged and leaves out
// untouched.
template <typename T>
bool Take(const char* what, const uint8_t* payload, uint32_t bytes, T* out) {
    if (bytes < sizeof(T)) {
        LogPrintf(LOG_ERROR, "Mission: %s of %u bytes dropped (%u needed)", what, bytes,
                  static_cast<uint32_t>(sizeof(T)));
        return false;
    }
    memcpy(out, payload, sizeof(T));
    return true;
}

}  // namespace

void MsCliOnEvent(const EventInfo* info, const void* data) {
    CContext* context = MissionClientContext();
    if (!context || !info || !data || info->bytes < sizeof(EventMessageHead))
        return;
    EventMessageHead head;
    memcpy(&head, data, sizeof(head));
    const uint32_t available = info->bytes - static_cast<uint32_t>(sizeof(head));
    // The smaller count wins: if the head claims 100 bytes but 40 follow it, the handlers see 40.
    // The size test above keeps the subtraction from wrapping.
    const uint32_t bytes = head.bytes < available ? head.bytes : available;
    const uint8_t* payload = static_cast<const uint8_t*>(data) + sizeof(head);
    switch (head.code) {
        case GC_API_EVENT_GAME_REDIRECT: {
            GcRedirectResult result;
            if (Take("a redirect result", payload, bytes, &result))
                context->OnRedirectResult(result);
            break;
        }
        case GC_API_EVENT_GAME_JOIN: {
            GcJoinResult result;
            if (Take("a join result", payload, bytes, &result))
                context->OnJoinResult(result);
            break;
        }
        case GC_API_EVENT_GAME_CLOSED: {
            // The report lives only for this case and is freed whether or not Take filled it, so
            // the view has to copy what it wants to keep of the reason.
            auto* report = MEM_NEW(MEM_ARENA_DEFAULT, MISSION_MEM_CATEGORY, GcDisconnectReport)();
            if (Take("a game-closed report", payload, bytes, report))
                context->OnGameLeft(*report);
            MemDelete(report);
            break;
        }
        default:
            break;
    }
}

MissionClient::CContext* MissionClientContext() {
    // The slot is a bare pointer, so whoever fills it must store exactly a CContext, as
    // MsCliContextCreate and the tests' CSlot do.
    return static_cast<CContext*>(GetContextSafe()->slot[PROP_SLOT_MISSION]);
}

void* MsCliContextCreate() {
    CContext* context = MEM_NEW(MEM_ARENA_DEFAULT, MISSION_MEM_CATEGORY, CContext)();
    if (HasEventContext()) {
        EventRegister(EVENT_MESSAGE, MsCliOnEvent, 0);
        // Remembered so that the destroy function unregisters the handler exactly when it was
        // registered here.
        context->m_eventsRegistered = true;
    }
    return context;
}

void MsCliContextDestroy(void* value) {
    auto* context = static_cast<CContext*>(value);
    // The handler goes first, so that no event reaches a context that is being taken down.
    if (context->m_eventsRegistered)
        EventUnregister(EVENT_MESSAGE, MsCliOnEvent);
    if (context->m_playerFlags & MISSION_PLAYER_FLAG_CONNECTED)
        context->Reset();
    // An orderly end removes the record, so one found at the next start normally comes from a
    // client that stopped without getting here.
    MissionDeleteReconnectRecord();
    MemDelete(context);
}

namespace {

// The argument order matters: profession, level and flags fill the a, b and c of
// MissionSendRequest6E, and the compiler would not notice two of them swapped.
void SendCharCreate(const CharCreate::Request& request) {
    MissionSendRequest6E(request.name, request.appearance, request.profession, request.level, request.flags,
                         request.answerBytes, request.answers, request.dyes);
}

// Only installs functions; the context itself is made later, through the slot's create function.
// Null is returned as there is no exit function to run.
StartupExitFn Startup() {
    CharCreateSetSender(SendCharCreate);
    PropSetCreateFunc(PROP_SLOT_MISSION, MsCliContextCreate);
    PropSetDestroyFunc(PROP_SLOT_MISSION, MsCliContextDestroy);
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_MISSION, "Game.Mission.Client", Startup);

}  // namespace
