/*
 * Keeps the client's view of a three-team match and exchanges its messages with the server.
 * Incoming messages are described by the field tables near the end and go through small receive
 * functions to the calling thread's context. That context updates its objective manager or its own
 * countdowns and worlds, and tells its observers of changes the manager reports. Outgoing messages
 * and questions about the map or the character go through a replaceable host. The free functions
 * turn team content uids into the small indices that the team arrays share.
 */
#include "Game/Tvt/TvtClient.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentValue.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace TvtClient {

namespace {

// One past the last TvT map type (12), so with the built-in host IsTvtMap is false and
// GetPlayerTeam falls back to the team the server sent.
constexpr uint32_t MAP_TYPE_NONE = 13;

class CGameHost final : public ITvtHost {
public:
    uint32_t CurrentMapType() override { return MAP_TYPE_NONE; }
    bool ControlledCharacterTeam(uint32_t*) override { return false; }
    void SendGameMessage(const void* message, uint32_t bytes) override {
        // Without a game connection the message is dropped and nothing is logged.
        if (MsgConn* conn = GcApiGetGameConn())
            MsgSendRaw(conn, bytes, message);
    }
    void PostLocalChat(const wchar*) override {}
    // No character is known here, so the hook asks the portal nothing.
    bool HasControlledPlayer() override { return false; }
    uint32_t PortalRequestForObject(const Guid&) override { return 0; }
    uint32_t PortalRequestForChannel() override { return 0; }
    uint32_t PortalRequest() override { return 0; }
};

CGameHost s_gameHost;
// Never null, which is why the context calls it unchecked. It is shared by all contexts and not
// owned, so an installed host must stay alive until it is replaced.
ITvtHost* s_host = &s_gameHost;

#pragma pack(push, 1)
// Sent byte for byte, so the layout is the wire format: 6 bytes with upgrade at offset 2. Without
// packing, two bytes of padding would slip in after the id.
struct ChooseUpgradeMsg {
    uint16_t msgId;
    uint32_t upgrade;
};
#pragma pack(pop)

}  // namespace

void TvtSetHost(ITvtHost* host) {
    s_host = host ? host : &s_gameHost;
}

ITvtHost* TvtHost() {
    return s_host;
}

CContext::CContext() {
    // The manager reports offers back through the private notify base, which ends in OnOfferClosed
    // and OnOfferReceived. It is given the address of this very object, one reason a context must
    // not be copied.
    m_objectives.SetNotify(this);
}

CContext::~CContext() {
    // Observers still registered are just taken off the list; they are neither told nor deleted.
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
}

template <typename F>
void CContext::Notify(F&& call) {
    m_notify.Walk([&](void* notify) { call(static_cast<ITvtContextNotify*>(notify)); });
}

void CContext::Advance(uint32_t ms) {
    // Taking off no more than what is left stops the countdown at 0. With 30 ms left and 50 passed
    // it subtracts 30; a plain subtraction would wrap to a huge unsigned value.
    m_scoreMs -= std::min(m_scoreMs, ms);
    m_orbResetMs -= std::min(m_orbResetMs, ms);
}

void CContext::OnConnect() {
    m_objectives.Reload();
}

void CContext::OnChannelHook(uint16_t flagWord, const Content::IContentDef* contentObject) {
    if (!s_host->HasControlledPlayer())
        return;
    // A content object wins over the flag word. The request numbers that the host answers are not
    // used.
    if (contentObject)
        s_host->PortalRequestForObject(*contentObject->GetGuid());
    else if (flagWord != 0)
        s_host->PortalRequestForChannel();
    else
        s_host->PortalRequest();
}

const Content::CTvtBonus* CContext::GetCurrentBonus() const {
    const auto* tvt = Content::ContentDefCast<Content::CTvtDef>(ContentContext()->GetTvtDef());
    if (!tvt) {
        LogPrintf(LOG_ERROR, "Tvt: the content has no TvT definition (tvtDef).");
        return nullptr;
    }
    const int64_t pulse = ContentTimeToSeconds(static_cast<int64_t>(tvt->GetScorePulseTime()));
    // The pulse is a divisor below, so zero must not get through, and a negative one would turn
    // the ends of the bonuses downwards.
    if (pulse <= 0) {
        LogPrintf(LOG_ERROR, "Tvt: the TvT definition's score pulse is %lld seconds.", static_cast<long long>(pulse));
        return nullptr;
    }
    const uint32_t team = GetPlayerTeam();
    if (team >= TVT_TEAM_IDS)
        return nullptr;
    // The score that one second of pacing is worth: a third of the total objective value, spread
    // over one pulse. With a total of 300 and a pulse of 5 seconds, step is 300 / 15 = 20.
    const float step = static_cast<float>(m_objectives.GetTotalObjectiveValue()) / (3.0f * static_cast<float>(pulse));
    const float score = static_cast<float>(m_objectives.GetTeamScore(team));
    const Content::CTvtBonus* answer = nullptr;
    float end = 0.0f;
    for (uint32_t i = 0; i < tvt->GetTvtBonusCount(); ++i) {
        const Content::CTvtBonus* bonus = tvt->GetTvtBonus(i);
        // Pacings add up, so each bonus ends where the previous one did plus its own share. At a
        // step of 20, pacings of 5, 10 and 15 seconds end at 100, 300 and 600. A score of 350
        // passes the first two and stops at the third, so the second bonus is the answer.
        const float next =
            end + static_cast<float>(ContentTimeToSeconds(static_cast<int64_t>(bonus->GetPacing()))) * step;
        // The comparison is strict, so a score exactly on an end has reached that bonus. Stopping
        // here relies on the ends not falling from one bonus to the next.
        if (score < next)
            break;
        answer = bonus;
        end = next;
    }
    return answer;
}

void CContext::CancelUpgradeOffer() {
    // The server is told only if the manager reports that it closed an offer; a call without one
    // sends nothing.
    if (!m_objectives.CloseOffer())
        return;
    const uint16_t msgId = TVT_MSG_CANCEL_UPGRADE;
    s_host->SendGameMessage(&msgId, sizeof(msgId));
}

void CContext::ChooseUpgrade(uint32_t upgrade) {
    // A choice needs a pending offer. Sending it does not close the offer here; that is left to
    // the server's close message, which arrives in CloseUpgradeOffer.
    if (!m_objectives.GetOffer())
        return;
    const ChooseUpgradeMsg msg = {TVT_MSG_CHOOSE_UPGRADE, upgrade};
    s_host->SendGameMessage(&msg, sizeof(msg));
}

void CContext::OnObjectiveOwner(uint32_t team, uint32_t objective) {
    // The manager's answer decides whether observers are told, and the same holds for ranks and
    // team scores below. They get no values and have to read the new state from the context.
    if (m_objectives.SetOwner(team, objective))
        Notify([](ITvtContextNotify* n) { n->OnObjectiveOwnerChanged(); });
}

void CContext::OnTeamRanks(uint32_t team, uint32_t rank, uint32_t comparedRank, uint32_t secondaryRank,
                           uint32_t fourthValue) {
    if (m_objectives.SetTeamRanks(team, rank, comparedRank, secondaryRank, fourthValue))
        Notify([](ITvtContextNotify* n) { n->OnTeamRanksChanged(); });
}

void CContext::SetScoreTime(uint32_t ms, uint32_t value) {
    m_scoreMs = ms;
    m_scoreValue = value;
}

void CContext::OnTeamScore(uint32_t team, uint32_t score) {
    if (m_objectives.SetTeamScore(team, score))
        Notify([](ITvtContextNotify* n) { n->OnTeamScoreChanged(); });
}

void CContext::CloseUpgradeOffer() {
    // The server asked for this, so unlike CancelUpgradeOffer it sends no message back.
    m_objectives.CloseOffer();
}

void CContext::SetMatchWorlds(uint32_t playerTeam, uint32_t world1, uint32_t world2, uint32_t world3) {
    // The player's team indexes the team records: a team outside them is
    // dropped with the rest of the message.
    if (playerTeam >= TVT_TEAM_IDS) {
        LogPrintf(LOG_ERROR, "Tvt: match worlds dropped: player team %u, which does not exist.", playerTeam);
        return;
    }
    m_playerTeam = playerTeam;
    // The index is the team index: 1 red, 2 blue, 3 green. Entry 0 and the neutral team's entry 4
    // keep their initial 0.
    m_worlds[1] = world1;
    m_worlds[2] = world2;
    m_worlds[3] = world3;
}

void CContext::OnAnnouncement(uint32_t value) {
    (void)value;
    // The same text is posted whatever the value. The built-in host ignores it, so a line can
    // appear only with an installed host.
    s_host->PostLocalChat(TextEncodeId(TVT_ANNOUNCEMENT_TEXT));
}

void CContext::OnUpgradeOffer(uint32_t objective, uint32_t second, const uint32_t* upgrades, uint32_t upgradeCount,
                              const uint8_t* states, uint32_t stateCount) {
    // Upgrades and states are counted separately, and each count is cut to TVT_OFFER_MAX on its
    // own.
    m_objectives.OnOffer(objective, second, upgrades, std::min(upgradeCount, TVT_OFFER_MAX), states,
                         std::min(stateCount, TVT_OFFER_MAX));
}

void CContext::AddObserver(ITvtContextNotify* notify) {
    // Adding an observer again leaves one entry, so it hears each change once.
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveObserver(ITvtContextNotify* notify) {
    m_notify.Remove(notify);
}

bool CContext::IsTvtMap() const {
    const uint32_t type = s_host->CurrentMapType();
    // A range check over the consecutive values 9 to 12; a new map type has to fall inside it to
    // count as TvT.
    return type >= TVT_MAP_TYPE_WORLD && type <= TVT_MAP_TYPE_RED_HOME;
}

uint32_t CContext::GetPlayerTeam() const {
    if (!IsTvtMap())
        return m_playerTeam;
    // On a TvT map the controlled character decides, and without one the answer is 0, not the team
    // the server sent. m_playerTeam counts only on other maps.
    uint32_t teamUid = 0;
    return s_host->ControlledCharacterTeam(&teamUid) ? TvtTeamIndex(teamUid) : 0;
}

const Content::IContentDef* CContext::GetTeamWorld(uint32_t team) const {
    if (team >= TVT_TEAM_IDS)
        return nullptr;
    return ContentContext()->FindByDataId(Content::CShardDef::TYPE, m_worlds[team]);
}

void CContext::OnOfferClosed() {
    Notify([](ITvtContextNotify* n) { n->OnUpgradeOfferClosed(); });
}

void CContext::OnOfferReceived() {
    Notify([](ITvtContextNotify* n) { n->OnUpgradeOfferReceived(); });
}

}  // namespace TvtClient

using namespace TvtClient;

//============================================================================
// The slot
//============================================================================

TvtClient::CContext* TvtClientModule() {
    PropContext* prop = PropContextGet();
    // The slot holds a CContext pointer turned straight into void, so this cast and the one in
    // TvtClientDestroy must name exactly that type. Going through the private notify base could
    // give a different address.
    return prop ? static_cast<TvtClient::CContext*>(prop->slot[PROP_SLOT_TVT_CLIENT]) : nullptr;
}

namespace {

// Memory category of the context.
constexpr uint32_t TVT_MEM_CATEGORY = 128;

}  // namespace

void* TvtClientCreate() {
    return MEM_NEW(MEM_ARENA_DEFAULT, TVT_MEM_CATEGORY, TvtClient::CContext)();
}

void TvtClientDestroy(void* context) {
    MemDelete(static_cast<TvtClient::CContext*>(context));
}

//============================================================================
// Teams
//============================================================================

namespace {

// The position is the team index used throughout the module, so the order must agree with the
// world entries and the name tables in TvtTeamPlayerName. Entry 0 means no team and is skipped by
// the loops.
constexpr const wchar* TEAM_NAMES[TVT_TEAM_IDS] = {
    nullptr,
    u"Vlm.Common.Team.PvP Red Team",
    u"Vlm.Common.Team.PvP Blue Team",
    u"Vlm.Common.Team.PvP Green Team",
    u"Vlm.Common.Team.PvP Neutral Team",
};

// The uids of the four teams, looked up once; 0 for a team the content lacks.
const uint32_t* TeamUids() {
    static uint32_t s_uids[TVT_TEAM_IDS];
    static std::once_flag s_built;
    // The lookup happens on the first call and is not repeated. The content must be in place by
    // then: a team missing at that moment keeps uid 0 for the rest of the run, and content
    // installed later is not consulted.
    std::call_once(s_built, [] {
        for (uint32_t i = 1; i < TVT_TEAM_IDS; ++i) {
            const Content::NameKey name = {TEAM_NAMES[i], ContentHashName(TEAM_NAMES[i])};
            if (const Content::IContentDef* team = ContentContext()->FindByNameAnyType(name))
                s_uids[i] = team->GetUid();
            else
                LogPrintf(LOG_ERROR, u"Tvt: the content has no team %s.", TEAM_NAMES[i]);
        }
    });
    return s_uids;
}

}  // namespace

uint32_t TvtTeamIndex(uint32_t teamUid) {
    const uint32_t* uids = TeamUids();
    for (uint32_t i = 1; i < TVT_TEAM_IDS; ++i)
        if (uids[i] && uids[i] == teamUid)
            return i;
    return 0;
}

bool TvtIsEnemyTeam(uint32_t myTeam, uint32_t otherTeam) {
    // Only the own team is checked for having enemies, so the answer depends on the order of the
    // arguments: (1, 4) is true, but (4, 1) is false.
    if (myTeam == 0 || myTeam == 4 || myTeam == 5)
        return false;
    return myTeam != otherTeam;
}

const wchar* TvtTeamPlayerName(uint32_t mapType, uint32_t teamUid) {
    // Text ids by team index for a player away from home and on the home map; entry 0 is never
    // read.
    static constexpr uint32_t AWAY[4] = {0, 47136, 47046, 47907};
    static constexpr uint32_t HOME[4] = {0, 49347, 49359, 48073};
    const uint32_t team = TvtTeamIndex(teamUid);
    if (team < 1 || team > 3)
        return nullptr;
    // The index of the team whose home map this is, or 0, which no team from 1 to 3 equals. On map
    // type 10 a blue player gets 49359 and a red one 47136; on map type 9 all three get their AWAY
    // name.
    const uint32_t home = mapType == TVT_MAP_TYPE_BLUE_HOME    ? 2
                          : mapType == TVT_MAP_TYPE_GREEN_HOME ? 3
                          : mapType == TVT_MAP_TYPE_RED_HOME   ? 1
                                                               : 0;
    return TextEncodeId(team == home ? HOME[team] : AWAY[team]);
}

const Content::CTvtObjectiveUpgradeInfo* TvtUpgradeAtLevel(const Content::IContentDef* lineDef, uint32_t level) {
    const auto* line = Content::ContentDefCast<Content::CTvtObjectiveUpgradeLineDef>(lineDef);
    ASSERTMSG(line, "lineDef");
    // Repeats the assertion's null test so that a definition of another type gives null wherever
    // the assertion does not stop the program.
    if (!line || level < 1 || level > line->GetTvtObjectiveUpgradeInfoCount())
        return nullptr;
    // Levels count from 1 and entries from 0: a line of three upgrades takes levels 1 to 3 and
    // reads entries 0 to 2.
    return line->GetTvtObjectiveUpgradeInfo(level - 1);
}

//============================================================================
// Messages
//============================================================================

namespace {

#pragma pack(push, 1)
// These structs are laid over the message that a receive function is handed. Members must match
// the RECV_ tables below in order and width, and the packing must stay, or fields would be read
// from the wrong offsets.
struct MsgIdOnly {
    uint16_t msgId;
};
struct MsgObjectiveOwner {
    uint16_t msgId;
    uint8_t team;
    uint32_t objective;
};
struct MsgScoreTime {
    uint16_t msgId;
    uint32_t ms;
    uint32_t value;
};
struct MsgTeamScore {
    uint16_t msgId;
    uint8_t team;
    uint32_t score;
};
struct MsgTeamRanks {
    uint16_t msgId;
    uint8_t team, rank, comparedRank, secondaryRank, fourthValue;
};
// One array field of the table fills two members here, a byte count and a pointer to the items.
struct MsgUpgradeOffer {
    uint16_t msgId;
    uint32_t objective;
    uint32_t second;
    uint8_t upgradeCount;
    const uint32_t* upgrades;
    uint8_t stateCount;
    const uint8_t* states;
};
struct MsgMatchWorlds {
    uint16_t msgId;
    uint8_t world1, world2, world3, playerTeam;
};
struct MsgAnnouncement {
    uint16_t msgId;
    uint8_t value;
};
struct MsgOrbReset {
    uint16_t msgId;
    uint32_t ms;
};
#pragma pack(pop)

// Runs the handler on the thread's context; a thread without one drops the message.
template <typename T, typename F>
int32_t Dispatch(void* msg, F&& handle) {
    TvtClient::CContext* context = TvtClientModule();
    if (!context) {
        LogPrintf(LOG_ERROR, u"Tvt: message %u arrived without the module's context.",
                  static_cast<const T*>(msg)->msgId);
        // The message layer gets the same answer as after a handled message; the log line is the
        // sole trace of the drop.
        return 1;
    }
    handle(*context, *static_cast<const T*>(msg));
    return 1;
}

int32_t RecvObjectiveOwner(uintptr_t, void* msg) {
    return Dispatch<MsgObjectiveOwner>(msg, [](TvtClient::CContext& c, const MsgObjectiveOwner& m) {
        c.OnObjectiveOwner(m.team, m.objective);
    });
}
int32_t RecvScoreTime(uintptr_t, void* msg) {
    return Dispatch<MsgScoreTime>(msg, [](TvtClient::CContext& c, const MsgScoreTime& m) {
        c.SetScoreTime(m.ms, m.value);
    });
}
int32_t RecvTeamScore(uintptr_t, void* msg) {
    return Dispatch<MsgTeamScore>(msg, [](TvtClient::CContext& c, const MsgTeamScore& m) {
        c.OnTeamScore(m.team, m.score);
    });
}
int32_t RecvCloseOffer(uintptr_t, void* msg) {
    return Dispatch<MsgIdOnly>(msg, [](TvtClient::CContext& c, const MsgIdOnly&) { c.CloseUpgradeOffer(); });
}
int32_t RecvTeamRanks(uintptr_t, void* msg) {
    return Dispatch<MsgTeamRanks>(msg, [](TvtClient::CContext& c, const MsgTeamRanks& m) {
        // The ranks travel as single bytes and widen to 32 bits on the way to the context.
        c.OnTeamRanks(m.team, m.rank, m.comparedRank, m.secondaryRank, m.fourthValue);
    });
}
int32_t RecvUpgradeOffer(uintptr_t, void* msg) {
    return Dispatch<MsgUpgradeOffer>(msg, [](TvtClient::CContext& c, const MsgUpgradeOffer& m) {
        // A missing array forces its count to 0, so the manager is never given a count without
        // items behind it.
        c.OnUpgradeOffer(m.objective, m.second, m.upgrades, m.upgrades ? m.upgradeCount : 0, m.states,
                         m.states ? m.stateCount : 0);
    });
}
int32_t RecvMatchWorlds(uintptr_t, void* msg) {
    return Dispatch<MsgMatchWorlds>(msg, [](TvtClient::CContext& c, const MsgMatchWorlds& m) {
        // The player's team comes last in the message but first in the call. All four are bytes,
        // so the compiler would not notice a swap.
        c.SetMatchWorlds(m.playerTeam, m.world1, m.world2, m.world3);
    });
}
int32_t RecvAnnouncement(uintptr_t, void* msg) {
    return Dispatch<MsgAnnouncement>(msg, [](TvtClient::CContext& c, const MsgAnnouncement& m) {
        c.OnAnnouncement(m.value);
    });
}
int32_t RecvOrbReset(uintptr_t, void* msg) {
    // Only restarts the countdown that Advance runs down; observers are not told.
    return Dispatch<MsgOrbReset>(msg, [](TvtClient::CContext& c, const MsgOrbReset& m) { c.SetOrbResetTime(m.ms); });
}

// Item descriptions for the two arrays of the upgrade offer, each closed by MP_END like a whole
// message.
MsgFieldDef DWORD_ITEM[] = {{MP_DWORD, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef BYTE_ITEM[] = {{MP_BYTE, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};

// Each table starts with the message id and ends with MP_END, and the fields between them name the
// members of the matching struct. A change to one has to be made in the other too.
MsgFieldDef RECV_OBJECTIVE_OWNER[] = {
    {MP_MSGID, u"", 0x1F2, nullptr, 0, 0}, {MP_BYTE, u"team", 0, nullptr, 0, 0},
    {MP_DWORD, u"objective", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_SCORE_TIME[] = {
    {MP_MSGID, u"", 0x1F3, nullptr, 0, 0}, {MP_DWORD, u"ms", 0, nullptr, 0, 0},
    {MP_DWORD, u"value", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_TEAM_SCORE[] = {
    {MP_MSGID, u"", 0x1F4, nullptr, 0, 0}, {MP_BYTE, u"team", 0, nullptr, 0, 0},
    {MP_DWORD, u"score", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_CLOSE_OFFER[] = {{MP_MSGID, u"", 0x22E, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
MsgFieldDef RECV_TEAM_RANKS[] = {
    {MP_MSGID, u"", 0x22F, nullptr, 0, 0},         {MP_BYTE, u"team", 0, nullptr, 0, 0},
    {MP_BYTE, u"rank", 0, nullptr, 0, 0},          {MP_BYTE, u"comparedRank", 0, nullptr, 0, 0},
    {MP_BYTE, u"secondaryRank", 0, nullptr, 0, 0}, {MP_BYTE, u"fourthValue", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// Both arrays carry TVT_OFFER_MAX as their parameter, the same limit OnUpgradeOffer applies to the
// counts.
MsgFieldDef RECV_UPGRADE_OFFER[] = {
    {MP_MSGID, u"", 0x238, nullptr, 0, 0},
    {MP_DWORD, u"objective", 0, nullptr, 0, 0},
    {MP_DWORD, u"second", 0, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"upgrades", TVT_OFFER_MAX, DWORD_ITEM, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"states", TVT_OFFER_MAX, BYTE_ITEM, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_MATCH_WORLDS[] = {
    {MP_MSGID, u"", 0x23F, nullptr, 0, 0}, {MP_BYTE, u"world1", 0, nullptr, 0, 0},
    {MP_BYTE, u"world2", 0, nullptr, 0, 0}, {MP_BYTE, u"world3", 0, nullptr, 0, 0},
    {MP_BYTE, u"playerTeam", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_ANNOUNCEMENT[] = {
    {MP_MSGID, u"", 0x24A, nullptr, 0, 0}, {MP_BYTE, u"value", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_ORB_RESET[] = {
    {MP_MSGID, u"", 0x26E, nullptr, 0, 0}, {MP_DWORD, u"ms", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef SEND_CANCEL_UPGRADE[] = {{MP_MSGID, u"", TVT_MSG_CANCEL_UPGRADE, nullptr, 0, 0},
                                     {MP_END, u"", 0, nullptr, 0, 0}};
// Describes the same six bytes as ChooseUpgradeMsg, which is sent as it stands, so the two must
// change together.
MsgFieldDef SEND_CHOOSE_UPGRADE[] = {
    {MP_MSGID, u"", TVT_MSG_CHOOSE_UPGRADE, nullptr, 0, 0},
    {MP_DWORD, u"upgrade", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

MsgFieldDef* const SEND[] = {SEND_CANCEL_UPGRADE, SEND_CHOOSE_UPGRADE};
// Pairs each table with its receive function. The function casts the message to one fixed struct,
// so a wrong pairing compiles and reads the fields as something else.
const MsgRecvDef RECV[] = {
    {RECV_OBJECTIVE_OWNER, RecvObjectiveOwner}, {RECV_SCORE_TIME, RecvScoreTime},
    {RECV_TEAM_SCORE, RecvTeamScore},           {RECV_CLOSE_OFFER, RecvCloseOffer},
    {RECV_TEAM_RANKS, RecvTeamRanks},           {RECV_UPGRADE_OFFER, RecvUpgradeOffer},
    {RECV_MATCH_WORLDS, RecvMatchWorlds},       {RECV_ANNOUNCEMENT, RecvAnnouncement},
    {RECV_ORB_RESET, RecvOrbReset},
};

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_TVT_CLIENT, TvtClientCreate);
    PropSetDestroyFunc(PROP_SLOT_TVT_CLIENT, TvtClientDestroy);
    TvtClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_TVT, "Game.Tvt.Client", Startup);

}  // namespace

void TvtClientRegisterMsgs() {
    static std::once_flag s_registered;
    // The flag makes later calls do nothing, so code other than start-up may call this too.
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(SEND)), SEND,
                           static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}
