/*
 * Mirrors on the client what the server reports about points of interest: a reveal bit per data id
 * and a list of resurrection shrines. A message reaches a Recv handler, which copies the packed
 * record, looks up the context and calls the matching CContext operation. That operation checks
 * the record against the content or the list, logs and drops what does not fit, and stores the
 * rest. Reveal, enable and team changes notify observers after the store; adding or clearing
 * shrines does not. Startup ties the create and destroy functions to the module slot and registers
 * the message table.
 */
#include "Game/Poi/PoiCliContext.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/Agent.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Poi/PoiInt.h"
#include "Services/Msg/MsgSchema.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

using namespace Content;

namespace PointOfInterestClient {

namespace {

// Starting value for the nearest-shrine search. The comparison there is strict, so a squared
// distance that overflows to infinity never wins.
constexpr float FLOAT_LARGEST = 3.4028235e38f;

// Resolves a team by uid, not by data id. Id 0 means the shrine belongs to no team and skips the
// lookup.
const CTeamDef* FindTeam(uint32_t teamId) {
    if (!teamId)
        return nullptr;
    return ContentDefCast<CTeamDef>(ContentContext()->FindByUid(CTeamDef::TYPE, teamId));
}

// Shrine state held by value inside its point. The fields are public so that CContext can change
// them through Shrine(), while callers elsewhere see the read-only interface.
class CPointOfInterestResurrectionShrine final : public IPointOfInterestResurrectionShrine {
public:
    CPointOfInterestResurrectionShrine(const CTeamDef* team, bool enabled, bool teamUsable)
        : team(team), enabled(enabled), teamUsable(teamUsable) {}
    // Computed from both flags on each call, so a change to either one shows at once and no third
    // value has to be kept in step.
    bool IsUsable() const override { return enabled && teamUsable; }
    const CTeamDef* GetTeam() const override { return team; }
    bool IsEnabled() const override { return enabled; }
    bool IsTeamUsable() const override { return teamUsable; }

    const CTeamDef* team;
    bool enabled;
    bool teamUsable;
};

}  // namespace

// One entry of the context's list. It keeps a pointer to its definition rather than a copy, so the
// definition must outlive the entry; CContext allocates entries with MEM_NEW and frees them in
// RemoveAll.
class CPointOfInterest final : public IPointOfInterest {
public:
    CPointOfInterest(const float* position, const CPointOfInterestDef* def, const CTeamDef* team, bool enabled,
                     bool teamUsable)
        : m_def(def), m_resShrine(team, enabled, teamUsable) {
        // Reads three floats, so the caller must pass an array of at least that size.
        memcpy(m_position, position, sizeof(m_position));
    }
    void GetPosition(float* out) const override { memcpy(out, m_position, sizeof(m_position)); }
    const CPointOfInterestDef* GetDef() const override { return m_def; }
    const IPointOfInterestResurrectionShrine* GetResurrectionShrine() const override { return &m_resShrine; }
    CPointOfInterestResurrectionShrine& Shrine() { return m_resShrine; }

private:
    float m_position[3];
    const CPointOfInterestDef* m_def;
    CPointOfInterestResurrectionShrine m_resShrine;
};

CContext::CContext() {
    m_revealBits.SetGrowStep(64);
}

CContext::~CContext() {
    RemoveAll();
    // Observers that stayed are forgotten with the context.
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
}

// Frees the points themselves, so pointers handed out by GetPointOfInterest, GetNext or
// FindNearestUsableShrine are invalid afterwards. Observers stay registered.
void CContext::RemoveAll() {
    for (CPointOfInterest* point : m_pointsOfInterest)
        MemDelete(point);
    m_pointsOfInterest.clear();
    m_revealBits.SetCapacity(0, 0);
}

// Linear search by data id. AddShrine refuses an id that is already listed, so at most one entry
// can match.
CPointOfInterest* CContext::Find(uint32_t dataId) const {
    for (CPointOfInterest* point : m_pointsOfInterest)
        if (point->GetDef()->GetDataId() == dataId)
            return point;
    return nullptr;
}

// Finds only points that were added as shrines; a landmark yields null even when it is revealed.
// Id 0 trips the assertion.
IPointOfInterest* CContext::GetPointOfInterest(uint32_t pointOfInterestId) {
    ASSERTMSG(pointOfInterestId, "pointOfInterestId");
    return Find(pointOfInterestId);
}

// The cursor is a plain index into the list. A point added during the walk is still reached, and
// after RemoveAll the next call returns null because the index is no longer below the size.
IPointOfInterest* CContext::GetNext(uint32_t* cursor) {
    if (*cursor >= m_pointsOfInterest.size())
        return nullptr;
    return m_pointsOfInterest[(*cursor)++];
}

// Counts into locals first because the outputs accumulate over calls: with 100 already in both,
// the result must still compare this call's numbers alone. Either output may be null. When nothing
// matches, 0 equals 0 and the answer is true.
bool CContext::GetRevealCounts(uint32_t type, const IContentDef* mapDef, uint32_t* revealed, uint32_t* total) {
    uint32_t revealedCount = 0;
    uint32_t totalCount = 0;
    PoiCountRevealed(type, mapDef, &revealedCount, &totalCount, m_revealBits.Ptr(), m_revealBits.Count());
    if (revealed)
        *revealed += revealedCount;
    if (total)
        *total += totalCount;
    return revealedCount == totalCount;
}

// Id 70 reads word 2, bit 6. An id whose word lies beyond the stored ones counts as not revealed,
// which also covers the empty array after RemoveAll.
bool CContext::IsRevealed(uint32_t dataId) const {
    const uint32_t word = dataId / 32;
    return word < m_revealBits.Count() && (m_revealBits[word] >> (dataId % 32) & 1) != 0;
}

bool CContext::IsDefRevealed(const CPointOfInterestDef* def) const {
    ASSERTMSG(def, "pointOfInterest != NULL");
    return IsRevealed(def->GetDataId());
}

// Looks at the team flag alone: a disabled or unrevealed shrine, or one on another map, counts
// too.
bool CContext::HasTeamUsableShrine() const {
    for (CPointOfInterest* point : m_pointsOfInterest)
        if (point->GetResurrectionShrine()->IsTeamUsable())
            return true;
    return false;
}

// An observer may be registered once at a time; the assertion rejects a second registration. The
// list holds the pointer, so the observer has to be removed before it dies.
void CContext::AddNotify(IPointOfInterestNotify* notify) {
    ASSERTMSG(!m_notify.Find(notify).IsValid(), "!iter.IsValid()");
    m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IPointOfInterestNotify* notify) {
    TagListIterator iterator = m_notify.Find(notify);
    ASSERTMSG(iterator.IsValid(), "iter.IsValid()");
    m_notify.Erase(iterator);
}

// Scans the whole list and compares squared distances, which order the same way as real ones and
// need no square root. The strict comparison keeps the earlier entry on a tie. Without a
// controlled agent there is no place to measure from, and the result is null.
IPointOfInterest* CContext::FindNearestUsableShrine() {
    CharClient::CContext* chars = CharClientContext();
    Agent::IAgent* agent = chars ? chars->GetControlledAgent() : nullptr;
    if (!agent)
        return nullptr;
    Point3f at;
    agent->GetPosition(&at);
    const IContentDef* currentMap = MissionGetMapDef();
    IPointOfInterest* best = nullptr;
    float bestDistance = FLOAT_LARGEST;
    for (CPointOfInterest* point : m_pointsOfInterest) {
        const CPointOfInterestDef* def = point->GetDef();
        if (!IsDefRevealed(def) || def->GetMap() != currentMap || !point->GetResurrectionShrine()->IsUsable())
            continue;
        float p[3];
        point->GetPosition(p);
        const float dx = p[0] - at.x, dy = p[1] - at.y, dz = p[2] - at.z;
        const float distance = dx * dx + dy * dy + dz * dz;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = point;
        }
    }
    return best;
}

// Starts from the waypoint's normal cost and lowers it only for a revival the player cannot pay.
// With a cost of 20, 5 coins on hand and 14 in the bank, the nearest usable shrine costs 19 and
// any other point still 20.
uint32_t CContext::GetTravelCost(uint32_t pointOfInterestId, bool revive) {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (!player) {
        LogPrintf(LOG_ERROR, "Poi: travel cost without a controlled player (player)");
        return 0;
    }
    // Computed before the inventory is looked up, so that a missing character or inventory can
    // still fall back to the full cost.
    const uint32_t cost = PoiGetWaypointTravelCost(pointOfInterestId, player->GetPlayerId(), revive);
    if (!revive)
        return cost;
    CharClient::ICharacter* character = player->GetControlledCharacter();
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (!inventory) {
        LogPrintf(LOG_ERROR, "Poi: revive cost without the player's %s", character ? "inventory" : "character");
        return cost;
    }
    // All the player has, when it is not enough, buys a revival at the
    // nearest usable shrine.
    const uint64_t held = static_cast<uint64_t>(inventory->GetCoins()) + player->GetAccountMgr()->GetBankCoins();
    if (inventory->GetCoins() < cost && held < cost) {
        IPointOfInterest* nearest = FindNearestUsableShrine();
        if (nearest && nearest->GetDef()->GetDataId() == pointOfInterestId)
            return static_cast<uint32_t>(held);
    }
    return cost;
}

// Takes the maximum instead of trusting the content's order. For a largest id of 70 the result is
// (70 + 1 + 31) / 32 = 3. The sum is done in 64 bits because the largest 32-bit id plus 32 would
// wrap. The flag separates no points, which need 0 words, from a single point with id 0, which
// needs 1.
uint32_t CContext::RevealWordCount() {
    uint32_t largest = 0;
    bool any = false;
    Content::IContext* content = ContentContext();
    uint32_t iterator = 0;
    while (const IContentDef* def = content->Iterate(CPointOfInterestDef::TYPE, &iterator)) {
        if (const auto* poi = ContentDefCast<CPointOfInterestDef>(def)) {
            largest = std::max(largest, poi->GetDataId());
            any = true;
        }
    }
    return any ? static_cast<uint32_t>((static_cast<uint64_t>(largest) + 1 + 31) / 32) : 0;
}

// Refuses unknown points, repeated points and points that are not shrines, in that order. A
// repeated message therefore cannot alter the shrine already listed; its state changes through
// SetShrineEnabled and SetShrineTeam.
bool CContext::AddShrine(uint32_t dataId, const float* position, uint32_t teamId, uint8_t flags) {
    const auto* def = ContentDefCast<CPointOfInterestDef>(ContentContext()->GetPointOfInterestDef(dataId));
    if (!def) {
        LogPrintf(LOG_ERROR, "Poi: shrine of unknown point %u dropped (pointOfInterestDef != NULL)", dataId);
        return false;
    }
    if (Find(dataId)) {
        LogPrintf(LOG_ERROR,
                  "Poi: shrine %u added twice; dropped (!m_pointsOfInterest.Contains(pointOfInterestDef->GetDataId()))",
                  dataId);
        return false;
    }
    if (def->GetType() != POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE) {
        LogPrintf(LOG_ERROR,
                  "Poi: point %u of type %u is no shrine; dropped (pointOfInterestDef->GetType() == "
                  "Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE)",
                  dataId, def->GetType());
        return false;
    }
    // Bit 0 of the flags is the enabled state and bit 1 the team's right to use the shrine, so 3
    // sets both and 1 gives an enabled shrine the team cannot use.
    m_pointsOfInterest.push_back(MEM_NEW(MEM_ARENA_DEFAULT, POI_MEM_CATEGORY, CPointOfInterest)(
        position, def, FindTeam(teamId), (flags & 1) != 0, (flags & 2) != 0));
    return true;
}

// The count must match exactly, since a shorter or longer set was laid out for different content.
// The check comes before the old bits are dropped, so a refused message leaves them as they were.
bool CContext::ReplaceRevealBits(const uint32_t* words, uint32_t count) {
    const uint32_t expected = RevealWordCount();
    if (count != expected) {
        LogPrintf(LOG_ERROR,
                  "Poi: %u reveal words where the content's points need %u; message dropped "
                  "((pointsOfInterestCount * sizeof(dword) == m_revealBits.Bytes()))",
                  count, expected);
        return false;
    }
    m_revealBits.SetCapacity(0, 0);
    m_revealBits.AddArray(words, count);
    // Runs after the new words are in place, so observers that query the context see the new
    // state. They are told even if no bit differs.
    m_notify.ForEach(&IPointOfInterestNotify::OnRevealBitsReplaced);
    return true;
}

bool CContext::SetShrineEnabled(uint32_t dataId, bool enabled) {
    CPointOfInterest* point = Find(dataId);
    if (!point) {
        LogPrintf(LOG_ERROR, "Poi: state of unknown shrine %u dropped (pointOfInterest != NULL)", dataId);
        return false;
    }
    // An unchanged state counts as success but is not announced.
    if (point->Shrine().enabled == enabled)
        return true;
    point->Shrine().enabled = enabled;
    m_notify.Notify(&IPointOfInterestNotify::OnShrineEnabledChanged, static_cast<IPointOfInterest*>(point));
    return true;
}

// Sets one bit, growing the array when the id lies past its end, as it does when no full set has
// arrived yet. The content lookup comes first, so an unknown id cannot make the array grow.
bool CContext::Reveal(uint32_t dataId, uint8_t flag) {
    const auto* def = ContentDefCast<CPointOfInterestDef>(ContentContext()->GetPointOfInterestDef(dataId));
    if (!def) {
        LogPrintf(LOG_ERROR, "Poi: reveal of unknown point %u dropped (pointOfInterestDef)", dataId);
        return false;
    }
    const uint32_t word = dataId / 32;
    if (word >= m_revealBits.Count()) {
        const uint32_t from = m_revealBits.Count();
        m_revealBits.SetCount(word + 1);
        // Clears the added words explicitly; otherwise leftover contents could read as revealed
        // points.
        for (uint32_t i = from; i <= word; ++i)
            m_revealBits[i] = 0;
    }
    m_revealBits[word] |= 1u << (dataId % 32);
    // Sent even when the bit was already set, so observers must accept repeated reveals. The flag
    // is passed on without being stored.
    m_notify.Notify2(&IPointOfInterestNotify::OnPointOfInterestRevealed, def, flag);
    return true;
}

bool CContext::SetShrineTeam(uint32_t dataId, uint32_t teamId, bool teamUsable, bool force) {
    CPointOfInterest* point = Find(dataId);
    if (!point) {
        LogPrintf(LOG_ERROR, "Poi: team of unknown shrine %u dropped (pointOfInterest != NULL)", dataId);
        return false;
    }
    const CTeamDef* team = FindTeam(teamId);
    const CTeamDef* previous = point->Shrine().team;
    // Without force, the same team ends the call here and the teamUsable argument is ignored, even
    // if it differs from the stored flag.
    if (team == previous && !force)
        return true;
    point->Shrine().team = team;
    point->Shrine().teamUsable = teamUsable;
    // The former team was saved before the overwrite, because observers can no longer read it from
    // the point. On a forced update it may equal the new one.
    m_notify.Notify2(&IPointOfInterestNotify::OnShrineTeamChanged, static_cast<IPointOfInterest*>(point), previous);
    return true;
}

namespace {

#pragma pack(push, 1)
// These records are packed and must follow the field tables below item by item: here an id word, a
// dword, twelve bytes, a dword and a byte.
struct MsgAddShrine {
    uint16_t msgId;
    uint32_t dataId;
    float position[3];
    uint32_t teamId;
    uint8_t flags;
};
// Holds a pointer to the words rather than the words themselves, so copying the record does not
// copy them.
struct MsgRevealBits {
    uint16_t msgId;
    uint16_t count;
    const uint32_t* words;
};
struct MsgSetEnabled {
    uint16_t msgId;
    uint32_t dataId;
    uint8_t enabled;
};
struct MsgReveal {
    uint16_t msgId;
    uint8_t flag;
    uint32_t dataId;
};
struct MsgSetTeam {
    uint16_t msgId;
    uint32_t dataId;
    uint32_t teamId;
    uint8_t teamUsable;
    uint8_t force;
};
#pragma pack(pop)

// Copies bytes instead of casting the pointer, so the message buffer needs no particular
// alignment. T must be trivially copyable.
template <typename T>
T Read(const void* msg) {
    T message;
    memcpy(&message, msg, sizeof(message));
    return message;
}

// The checked cast yields null both for an absent context and for an installed IContext of another
// class, since only CContext has the message operations.
CContext* Context(uint16_t msgId) {
    auto* context = dynamic_cast<CContext*>(PointOfInterestClientContext());
    if (!context)
        LogPrintf(LOG_ERROR, "Poi: message 0x%x arrived without the module's context", msgId);
    return context;
}

// Like the other handlers, returns 1 even when the record is dropped; the operation's result is
// deliberately not passed on.
int32_t RecvAddShrine(uintptr_t, void* msg) {
    const auto m = Read<MsgAddShrine>(msg);
    if (CContext* context = Context(m.msgId))
        context->AddShrine(m.dataId, m.position, m.teamId, m.flags);
    return 1;
}

int32_t RecvRevealBits(uintptr_t, void* msg) {
    const auto m = Read<MsgRevealBits>(msg);
    CContext* context = Context(m.msgId);
    if (!context)
        return 1;
    // A count of 0 may come with a null pointer, which fits content without points.
    if (m.count && !m.words) {
        LogPrintf(LOG_ERROR, "Poi: reveal bits without their words; message dropped (message.pointsOfInterest)");
        return 1;
    }
    context->ReplaceRevealBits(m.words, m.count);
    return 1;
}

int32_t RecvSetEnabled(uintptr_t, void* msg) {
    const auto m = Read<MsgSetEnabled>(msg);
    if (CContext* context = Context(m.msgId))
        context->SetShrineEnabled(m.dataId, m.enabled != 0);
    return 1;
}

int32_t RecvReveal(uintptr_t, void* msg) {
    const auto m = Read<MsgReveal>(msg);
    if (CContext* context = Context(m.msgId))
        context->Reveal(m.dataId, m.flag);
    return 1;
}

int32_t RecvSetTeam(uintptr_t, void* msg) {
    const auto m = Read<MsgSetTeam>(msg);
    if (CContext* context = Context(m.msgId))
        context->SetShrineTeam(m.dataId, m.teamId, m.teamUsable != 0, m.force != 0);
    return 1;
}

// Needs only the message id, which it uses for the log line if the context is absent.
int32_t RecvClear(uintptr_t, void* msg) {
    uint16_t msgId;
    memcpy(&msgId, msg, sizeof(msgId));
    if (CContext* context = Context(msgId))
        context->RemoveAll();
    return 1;
}

// Fills the fields these tables leave alone. The param is the message id for MP_MSGID and the
// largest item count for the array field.
constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0, MsgFieldDef* ref = nullptr) {
    return MsgFieldDef{type, u"", param, ref, 0, 0};
}

MsgFieldDef WORD_ITEM[] = {F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_ADD_SHRINE[] = {F(MP_MSGID, POI_MSG_ADD_SHRINE), F(MP_DWORD), F(MP_DATA12), F(MP_DWORD), F(MP_BYTE),
                                 F(MP_END)};
MsgFieldDef RECV_REVEAL_BITS[] = {F(MP_MSGID, POI_MSG_REVEAL_BITS),
                                  F(MP_ARRAY_VAR_LARGE, POI_REVEAL_WORDS_MAX, WORD_ITEM), F(MP_END)};
MsgFieldDef RECV_SET_ENABLED[] = {F(MP_MSGID, POI_MSG_SET_ENABLED), F(MP_DWORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_REVEAL[] = {F(MP_MSGID, POI_MSG_REVEAL), F(MP_BYTE), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_SET_TEAM[] = {F(MP_MSGID, POI_MSG_SET_TEAM), F(MP_DWORD), F(MP_DWORD), F(MP_BYTE), F(MP_BYTE),
                               F(MP_END)};
MsgFieldDef RECV_CLEAR[] = {F(MP_MSGID, POI_MSG_CLEAR), F(MP_END)};

// Pairs each field table with the handler that reads its record. A new message needs a struct, a
// table and a handler that agree, plus a row here; the registered count follows from the array's
// size.
const MsgRecvDef RECV[] = {
    {RECV_ADD_SHRINE, RecvAddShrine}, {RECV_REVEAL_BITS, RecvRevealBits}, {RECV_SET_ENABLED, RecvSetEnabled},
    {RECV_REVEAL, RecvReveal},        {RECV_SET_TEAM, RecvSetTeam},       {RECV_CLEAR, RecvClear},
};

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_POINT_OF_INTEREST_CLIENT, PointOfInterestClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_POINT_OF_INTEREST_CLIENT, PointOfInterestClientContextDestroy);
    PointOfInterestClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_POI, "Game.Poi.Client", Startup);

}  // namespace

}  // namespace PointOfInterestClient

// Converts to IContext before the pointer becomes void, because readers of the slot cast it back
// to IContext.
void* PointOfInterestClientContextCreate() {
    return static_cast<PointOfInterestClient::IContext*>(MEM_NEW(
        MEM_ARENA_DEFAULT, PointOfInterestClient::POI_MEM_CATEGORY, PointOfInterestClient::CContext)());
}

// Undoes the conversions of the create function in reverse order: void to IContext, then to the
// concrete class.
void PointOfInterestClientContextDestroy(void* context) {
    MemDelete(static_cast<PointOfInterestClient::CContext*>(static_cast<PointOfInterestClient::IContext*>(context)));
}

// The once flag keeps the table from being registered twice when both Startup and another caller,
// such as a test fixture, get here.
void PointOfInterestClientRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr,
                           static_cast<uint32_t>(std::size(PointOfInterestClient::RECV)), PointOfInterestClient::RECV);
    });
}
