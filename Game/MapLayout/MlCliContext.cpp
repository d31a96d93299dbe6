/*
 * Tracks the floor the controlled character stands on and tells observers when it changes. Connect
 * registers with the character context, whose change notice picks the character and starts it on
 * the map's default floor. From then on Update asks the host for the position and, after enough
 * movement, for the region key that gives the floor. Floor changers arrive by message and feed
 * FindFloorPath. A changed floor or a new changer list also refreshes the quest markers. The
 * context lives in a PropContext slot, for which Startup registers the create and destroy
 * functions.
 */
#include "Game/MapLayout/MlCliContext.h"

#include "Core/Common/Point3f.h"
#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Area/MapArea.h"
#include "Engine/Map/Map.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"

#include "Services/Msg/MsgSchema.h"

#include <cfloat>
#include <cstring>
#include <iterator>
#include <mutex>

namespace MapLayoutClient {

constexpr uint32_t MAP_LAYOUT_MEM_CATEGORY = 128;

namespace {

// Adds nothing of its own: the bodies defined below in IMapLayoutHost are the default behaviour.
class CBuiltInHost final : public IMapLayoutHost {};
CBuiltInHost s_builtInHost;
IMapLayoutHost* s_host = &s_builtInHost;

}  // namespace

namespace {

// Null without a map, and also when the map's area module is not a CAreaContext, so callers test
// the result.
NMap::CAreaContext* MapAreas() {
    return MapThunkIsMapCreated() ? dynamic_cast<NMap::CAreaContext*>(MapThunkGetArea()) : nullptr;
}

}  // namespace

// The map's area module holds the floor regions: every flag passes, the
// hint's bits exclude.
uint64_t IMapLayoutHost::GetFloorRegionKey(const float* position, int32_t hint) {
    NMap::CAreaContext* areas = MapAreas();
    if (!areas)
        return MAP_LAYOUT_NO_REGION;
    return areas->FindAreaAt({position[0], position[1], position[2]}, 0xFFFFFFFFu, static_cast<uint32_t>(hint));
}

bool IMapLayoutHost::GetFloorRegion(uint64_t key, int32_t* floor, uint32_t* flags) {
    *floor = 0;
    *flags = 0;
    // Both outputs are already 0 here, so a missing map or unknown key still leaves them defined.
    NMap::CAreaContext* areas = MapAreas();
    if (!areas || !areas->HasArea(key))
        return false;
    NMap::AreaData data;
    areas->GetArea(key, &data);
    *floor = data.floor;
    *flags = data.flags;
    return true;
}

// On false the outputs are left unwritten, so Update returns before reading them. The hint is the
// same for every character here, which leaves movement as the only trigger for a new lookup with
// the built-in host.
bool IMapLayoutHost::GetCharacterPlace(const CharClient::CCharacter* character, float* position, int32_t* hint) {
    Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
    if (!agent)
        return false;
    Point3f point;
    agent->GetPosition(&point);
    position[0] = point.x;
    position[1] = point.y;
    position[2] = point.z;
    *hint = MAP_LAYOUT_HINT_NONE;
    return true;
}

IMapLayoutHost* MapLayoutHost() {
    return s_host;
}

// Null brings the built-in host back. The pointer is only borrowed, so a host must outlive its use
// or be replaced first.
void MapLayoutSetHost(IMapLayoutHost* host) {
    s_host = host ? host : &s_builtInHost;
}

CContext::CContext() {
    Reset();
}

CContext::~CContext() {
    if (m_connected)
        CharClientContext()->UnregisterNotify(this);
    m_notify.Destroy();
}

// Puts the floor state back without telling observers. The observer list, the connection and the
// recompute count stay.
void CContext::Reset() {
    m_lastPosition[0] = m_lastPosition[1] = m_lastPosition[2] = FLT_MAX;
    m_regionKey = MAP_LAYOUT_NO_REGION;
    m_lastHint = MAP_LAYOUT_HINT_NONE;
    m_character = nullptr;
    m_currentFloor = MAP_LAYOUT_FLOOR_NONE;
    m_floorChangers.Clear();
}

void CContext::SetFloor(int32_t floor) {
    if (floor == m_currentFloor)
        return;
    const int32_t previous = m_currentFloor;
    // Stored before the notification, so an observer that reads the floor sees the new one and
    // gets the old one as the argument.
    m_currentFloor = floor;
    m_notify.Notify(&MapLayoutClient::IContextNotify::OnFloorChanged, previous);
    RefreshQuestRoute();
}

void CContext::RefreshQuestRoute() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (player && player->IsQuestMgrReported())
        player->GetQuestMgrForServer()->RefreshFloorMarkers();
}

void CContext::Update() {
    if (!m_character)
        return;
    float position[3];
    int32_t hint;
    if (!s_host->GetCharacterPlace(m_character, position, &hint))
        return;
    const float dx = position[0] - m_lastPosition[0];
    const float dy = position[1] - m_lastPosition[1];
    const float dz = position[2] - m_lastPosition[2];
    // FLT_MAX in the last position makes the first distance infinite.
    const float distanceSq = dx * dx + dy * dy + dz * dz;
    // Written as a negation so that a NaN distance also leads to a lookup. A changed hint does so
    // even when the character has not moved. Small steps add up, because the last position moves
    // on only when a lookup is made.
    if (!(distanceSq <= MAP_LAYOUT_RECOMPUTE_DISTANCE_SQ) || hint != m_lastHint) {
        ++m_recomputes;
        const uint64_t key = MapLayoutGetFloorRegionKey(position, hint);
        m_lastPosition[0] = position[0];
        m_lastPosition[1] = position[1];
        m_lastPosition[2] = position[2];
        m_lastHint = hint;
        if (key != m_regionKey) {
            m_regionKey = key;
            uint32_t flags = 0;
            const int32_t floor = MapLayoutFloorFromRegionKey(key, &flags);
            // The key is already stored, so a region that keeps the floor is judged once on entry,
            // and m_currentFloor stays as it was until the character reaches a region with another
            // key.
            if (!(flags & MAP_LAYOUT_REGION_KEEPS_FLOOR))
                SetFloor(floor);
        }
    }
}

void CContext::Connect() {
    if (m_connected)
        return;
    CharClientContext()->RegisterNotify(this);
    m_connected = true;
}

void CContext::Disconnect() {
    if (m_connected)
        CharClientContext()->UnregisterNotify(this);
    m_connected = false;
    Reset();
}

void CContext::AddNotify(MapLayoutClient::IContextNotify* observer) {
    // An observer added twice is kept once, so it hears of each change once and a single
    // RemoveNotify is enough.
    if (observer && !m_notify.Find(observer).IsValid())
        m_notify.InsertAfter(observer, nullptr);
}

void CContext::RemoveNotify(MapLayoutClient::IContextNotify* observer) {
    if (observer)
        m_notify.Remove(observer);
}

bool CContext::FindFloorPath(const float* fromPosition, int32_t fromFloor, const float* toPosition, int32_t toFloor,
                             TFArray<IFloorChanger*>* path) {
    return m_floorChangers.FindPath(fromPosition, fromFloor, toPosition, toFloor, path);
}

void CContext::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    // A mismatch is only logged. The character to follow is read from the character context, so
    // tracking picks up the right one either way.
    if (previous != m_character)
        LogPrintf(LOG_ERROR, "MapLayout: the previous controlled character is not the one followed");
    SetCharacter(CharClientContext()->GetControlledCharacter());
}

void CContext::SetCharacter(CharClient::CCharacter* character) {
    // This also drops the floor changers of the former character, so FindFloorPath has none until
    // the next list arrives.
    Reset();
    m_character = character;
    if (!character)
        return;
    const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    // m_character is already set, so Update can still find a floor from the position later.
    if (!map) {
        LogPrintf(LOG_ERROR, "MapLayout: a controlled character without a current map");
        return;
    }
    // After the Reset above this is MAP_LAYOUT_FLOOR_NONE, whatever floor the former character was
    // on. SetFloor is not used, so observers are told even if the default floor equals that value.
    const int32_t previous = m_currentFloor;
    m_currentFloor = map->GetWorldMapFloorDefault();
    m_notify.Notify(&MapLayoutClient::IContextNotify::OnFloorChanged, previous);
    RefreshQuestRoute();
}

}  // namespace MapLayoutClient

using MapLayoutClient::CContext;
using MapLayoutClient::IContext;

MapLayoutClient::IContext* MapLayoutClientContext() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<IContext*>(prop->slot[PROP_SLOT_MAP_LAYOUT_CLIENT]) : nullptr;
}

void* MlCliContextCreate() {
    return static_cast<IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, MapLayoutClient::MAP_LAYOUT_MEM_CATEGORY, CContext)());
}

void MlCliContextDestroy(void* context) {
    // The slot holds a void pointer made from an IContext pointer, so it has to go back through
    // IContext. A direct cast to CContext could give a wrong address if the bases are laid out
    // differently.
    MemDelete(static_cast<CContext*>(static_cast<IContext*>(context)));
}

namespace {

using MapLayoutClient::FloorChangerRecord;
using MapLayoutClient::ML_FLOOR_CHANGERS_MAX;
using MapLayoutClient::ML_MSG_FLOOR_CHANGERS;

#pragma pack(push, 1)
// Mirrors RECV_FLOOR_CHANGERS and must change with it. Packing puts count at offset 2 and the
// records pointer at offset 3, which is unaligned, so the handler copies the message out with
// memcpy.
struct MsgFloorChangers {
    uint16_t msgId;
    uint8_t count;
    const FloorChangerRecord* records;
};
#pragma pack(pop)

int32_t RecvFloorChangers(uintptr_t, void* msg) {
    MsgFloorChangers message;
    memcpy(&message, msg, sizeof(message));
    auto* context = dynamic_cast<MapLayoutClient::CContext*>(MapLayoutClientContext());
    if (!context) {
        LogPrintf(LOG_ERROR, "MapLayout: floor changers arrived without the module's context");
        return 1;
    }
    // A count of 0 with null records passes this test and is handed on as an empty list.
    if (message.count && !message.records) {
        LogPrintf(LOG_ERROR, "MapLayout: floor changers without their records; message dropped");
        return 1;
    }
    // A second list replaces the first.
    context->FloorChangers().Set(message.records, message.count);
    MapLayoutClient::CContext::RefreshQuestRoute();
    return 1;
}

constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0, MsgFieldDef* ref = nullptr) {
    return MsgFieldDef{type, u"", param, ref, 0, 0};
}

// The item table comes first because the message table points to it. Both end with MP_END, and
// this one is not const because ref takes a pointer to non-const.
MsgFieldDef FLOOR_CHANGER_ITEM[] = {F(MP_DWORD), F(MP_DWORD), F(MP_DATA12), F(MP_DATA12), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_FLOOR_CHANGERS[] = {F(MP_MSGID, ML_MSG_FLOOR_CHANGERS),
                                     F(MP_ARRAY_VAR_SMALL, ML_FLOOR_CHANGERS_MAX, FLOOR_CHANGER_ITEM), F(MP_END)};

const MsgRecvDef RECV[] = {
    {RECV_FLOOR_CHANGERS, RecvFloorChangers},
};

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_MAP_LAYOUT_CLIENT, MlCliContextCreate);
    PropSetDestroyFunc(PROP_SLOT_MAP_LAYOUT_CLIENT, MlCliContextDestroy);
    MlCliRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_MAP_LAYOUT, "Game.MapLayout.Client", Startup);

}  // namespace

void MlCliRegisterMsgs() {
    static std::once_flag s_registered;
    // Startup calls this, and further calls do nothing, so the table is registered once per
    // process even with several threads.
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(RECV)),
                           RECV);
    });
}
