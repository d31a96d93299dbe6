/*
 * Keeps the client's view of a PvP game: its type, flags, clocks, timers, listed games,
 * configurations and the local player's choices. Most setters store a value and then tell the
 * observers, so these read the new state from inside the call. Messages to the server go out
 * through the replaceable host. Advance runs the timers while a game type is set, and their expiry
 * sends the pending respawn point or the choice. The context also listens to the controlled
 * character and to the announcement manager, and passes their events on.
 */
#include "Game/Pvp/PvpCliContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPool.h"
#include "Game/Net/GcApi.h"
#include "Game/Param/Param.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace PvpClient {

//============================================================================
// The host
//============================================================================

namespace {

IPvpHost s_builtInHost;
// Is never null, as PvpSetHost falls back to the built-in host, so the senders use it unchecked.
IPvpHost* s_host = &s_builtInHost;

#pragma pack(push, 1)
struct MsgIdOnly {
    uint16_t msgId;
};
// Packed to 6 bytes: 2 for the id and 4 for the value. With default alignment sizeof would be 8
// and two padding bytes would be sent between them.
struct MsgU32 {
    uint16_t msgId;
    uint32_t value;
};
struct MsgU8 {
    uint16_t msgId;
    uint8_t value;
};
struct MsgGuid {
    uint16_t msgId;
    uint8_t guid[16];
};
#pragma pack(pop)

// Gives null both without a character context and without a controlled character, so callers need
// one check.
CharClient::CCharacter* ControlledCharacter() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledCharacter() : nullptr;
}

}  // namespace

// Without a game connection the message is dropped silently.
void IPvpHost::SendGameMessage(const void* message, uint32_t bytes) {
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendRaw(conn, bytes, message);
}

void IPvpHost::LeaveGame() {
    LogPrintf(LOG_ERROR, "Pvp: the server asked to leave the game, and no view can leave it.");
}

// The pointer is kept without ownership: a host must be taken out again, by passing null or
// another one, before it is destroyed.
void PvpSetHost(IPvpHost* host) {
    s_host = host ? host : &s_builtInHost;
}

IPvpHost* PvpHost() {
    return s_host;
}

//============================================================================
// The context
//============================================================================

CContext::CContext() {
    m_announcements.AddNotify(this);
}

// The context leaves the character and the announcement manager first, so neither keeps a pointer
// to it. ClearGames still calls the observers, so those registered at this point hear
// OnGamesCleared before they are taken off the list.
CContext::~CContext() {
    UnfollowCharacter();
    m_announcements.RemoveNotify(this);
    ClearGames();
    for (auto& slot : m_utConfigs)
        MemDelete(slot.value);
    m_utConfigs.Clear();
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
}

template <typename F>
void CContext::Notify(F&& call) {
    // The walk hands out untyped pointers; the cast back is right because AddNotify puts in
    // nothing but IPvpContextNotify pointers.
    m_notify.Walk([&](void* notify) { call(static_cast<IPvpContextNotify*>(notify)); });
}

void CContext::AddNotify(IPvpContextNotify* notify) {
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IPvpContextNotify* notify) {
    m_notify.Remove(notify);
}

// Moves the registration from the old character to the one controlled now, and does nothing if
// they are the same. With no controlled character the old one is still given up and m_character
// stays null.
void CContext::FollowControlledCharacter() {
    CharClient::ICharacter* character = ControlledCharacter();
    if (character == m_character)
        return;
    UnfollowCharacter();
    if (!character) {
        LogPrintf(LOG_ERROR, "Pvp: a game started without a controlled character (character).");
        return;
    }
    character->AddNotify(this);
    m_character = character;
}

void CContext::UnfollowCharacter() {
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

// Without a game type nothing runs, not even the announcements. The steps below may call
// observers, who can change the state, so later steps read it afresh.
void CContext::Advance(uint32_t elapsedMs) {
    if (m_gameType == PVP_GAME_TYPE_NONE || elapsedMs == 0)
        return;
    m_announcements.Advance(elapsedMs);

    // The match clock moves during the match phase alone. Counting down it stops at 0: 500 ms left
    // and a step of 800 give 0, not a wrapped value.
    if (m_gameFlags & PVP_GAME_FLAG_MATCH_PHASE) {
        if (m_gameSettings & PVP_SETTING_CLOCK_COUNTS_DOWN)
            m_matchClock = m_matchClock > elapsedMs ? m_matchClock - elapsedMs : 0;
        else
            m_matchClock += elapsedMs;
    }

    CharClient::CCharacter* character = ControlledCharacter();
    // The respawn timer stands still while the character is not dead or there is none; the downed
    // timer below is dropped instead.
    if (m_respawnTimer != 0 && character && character->IsDead()) {
        if (m_respawnTimer > elapsedMs) {
            m_respawnTimer -= elapsedMs;
        } else {
            // Must be 0 before the two calls below: ApplyPendingRespawn refuses to send while the
            // timer runs, and an observer that picks a point from the expiry call gets it sent at
            // once.
            m_respawnTimer = 0;
            Notify([](IPvpContextNotify* n) { n->OnRespawnTimerExpired(); });
            ApplyPendingRespawn();
        }
    }

    if (m_downedTimer != 0) {
        // Asked for again, as the observers called above may have changed which character is
        // controlled.
        character = ControlledCharacter();
        if (character && character->IsDowned()) {
            if (m_downedTimer > elapsedMs) {
                m_downedTimer -= elapsedMs;
            } else {
                m_downedTimer = 0;
                Notify([](IPvpContextNotify* n) { n->OnDownedTimerExpired(); });
            }
        } else {
            // Revived, dead or gone: the timer is dropped without an expiry call.
            m_downedTimer = 0;
        }
    }

    m_countdown = m_countdown > elapsedMs ? m_countdown - elapsedMs : 0;
    m_countdown2 = m_countdown2 > elapsedMs ? m_countdown2 - elapsedMs : 0;

    // When the time runs out the current choice is sent, unless there is none or it has gone out
    // already.
    if (m_choiceTimer != 0) {
        m_choiceTimer = m_choiceTimer > elapsedMs ? m_choiceTimer - elapsedMs : 0;
        if (m_choiceTimer == 0)
            SendChoice();
    }
}

void CContext::NotifyGameEvent(uint32_t a, uint32_t b, const wchar* text, uint32_t c) {
    Notify([&](IPvpContextNotify* n) { n->OnGameEvent(a, b, text, c); });
}

void CContext::SendRequest57() {
    const MsgIdOnly msg = {PVP_MSG_REQUEST_57};
    s_host->SendGameMessage(&msg, sizeof(msg));
}

void CContext::SendRequest58() {
    const MsgIdOnly msg = {PVP_MSG_REQUEST_58};
    s_host->SendGameMessage(&msg, sizeof(msg));
}

void CContext::SendGameGuid(const Guid& guid) {
    MsgGuid msg = {PVP_MSG_GAME_GUID, {}};
    // The 16 bytes go out as they lie in memory, with no change of byte order.
    memcpy(msg.guid, &guid, sizeof(msg.guid));
    s_host->SendGameMessage(&msg, sizeof(msg));
}

void CContext::SendServerIndex(uint32_t index) {
    const MsgU32 msg = {PVP_MSG_SERVER_INDEX, index};
    s_host->SendGameMessage(&msg, sizeof(msg));
}

void CContext::StartMatchPhase() {
    m_gameFlags |= PVP_GAME_FLAG_MATCH_PHASE;
    // If an announcement is showing, this ends it, so observers hear OnAnnouncementEnded before
    // OnMatchPhaseStarted.
    m_announcements.Reset();
    Notify([](IPvpContextNotify* n) { n->OnMatchPhaseStarted(); });
}

void CContext::EndMatchPhase() {
    m_announcements.Reset();
    Notify([](IPvpContextNotify* n) { n->OnMatchPhaseEnded(); });
}

void CContext::JoinServerFromLaunchParameter() {
    // The parameter is the server index plus one, as 0 stands for no parameter: 1 sends index 0, 3
    // sends index 2.
    const uint32_t value = ParamGetValue(PARAM_VALUE_PVPSRV);
    if (value != 0)
        SendServerIndex(value - 1);
}

// Observers hear of a new game type before the other fields change, and of the start once these
// are reset. The character is followed after that, so OnGameStarted comes while the earlier one
// may still be followed.
void CContext::StartGame(uint32_t gameType, uint32_t clock, uint32_t flags, uint32_t settings) {
    if (gameType != m_gameType) {
        m_gameType = gameType;
        Notify([](IPvpContextNotify* n) { n->OnGameTypeChanged(); });
    }
    m_gameFlags = flags;
    m_countdown = 0;
    m_matchClock = clock;
    m_featuredPlayerId = 0;
    m_chosenPlayerId = 0;
    m_choiceSent = 0;
    m_gameSettings = settings;
    m_localFlag = 0;
    m_team = nullptr;
    Notify([](IPvpContextNotify* n) { n->OnGameStarted(); });
    FollowControlledCharacter();
    // Written directly and not through SetLocalState, so no message goes to the server: the value
    // came in with the flags.
    m_localState = flags & PVP_GAME_FLAG_2;
    if (gameType != PVP_GAME_TYPE_LOBBY)
        SendTeamFromLaunchParameter();
}

// Looks for the first team whose full name equals the launch parameter, ignoring case, and sends
// its uid. Without a parameter, content or a match nothing is sent.
void CContext::SendTeamFromLaunchParameter() {
    const wchar* wanted = ParamGetString(PARAM_STRING_TEAM);
    Content::IContext* content = ContentContext();
    if (!wanted || !*wanted || !content)
        return;
    uint32_t iterator = 0;
    while (const Content::IContentDef* team = content->Iterate(Content::CTeamDef::TYPE, &iterator)) {
        const wchar* name = team->m_name.full;
        if (!name || StrCmpI(name, wanted) != 0)
            continue;
        const MsgU32 msg = {PVP_MSG_TEAM, team->GetUid()};
        s_host->SendGameMessage(&msg, sizeof(msg));
        return;
    }
}

void CContext::SetFlag2() {
    m_gameFlags |= PVP_GAME_FLAG_2;
    Notify([](IPvpContextNotify* n) { n->OnFlag2Set(); });
}

// The type notice goes out only if a game was set, and before the statistics are cleared, so
// observers can still read the final values during that call.
void CContext::ClearGame() {
    m_gameFlags &= ~PVP_GAME_FLAG_MATCH_PHASE;
    m_matchClock = 0;
    if (m_gameType != PVP_GAME_TYPE_NONE) {
        m_gameType = PVP_GAME_TYPE_NONE;
        Notify([](IPvpContextNotify* n) { n->OnGameTypeChanged(); });
    }
    m_statMgr.Clear();
}

void CContext::SetTeam(uint32_t teamId) {
    m_gameFlags &= ~PVP_GAME_FLAG_MATCH_PHASE;
    Content::IContext* content = ContentContext();
    // An unknown id, or missing content, leaves m_team null; observers are still given the id as
    // it came.
    m_team = content ? content->FindByUid(Content::CTeamDef::TYPE, teamId) : nullptr;
    m_announcements.Reset();
    Notify([teamId](IPvpContextNotify* n) { n->OnTeamChanged(teamId); });
}

// Sends one choice per game: m_choiceSent blocks further ones until StartGame resets it, even if
// another player is chosen in between.
void CContext::SendChoice() {
    if (m_chosenPlayerId == 0 || m_choiceSent != 0)
        return;
    const MsgU32 msg = {PVP_MSG_CHOICE, m_chosenPlayerId};
    s_host->SendGameMessage(&msg, sizeof(msg));
    m_choiceSent = 1;
}

void CContext::NotifyEvent3() {
    Notify([](IPvpContextNotify* n) { n->OnEvent3(); });
}

void CContext::NotifyEvent4() {
    Notify([](IPvpContextNotify* n) { n->OnEvent4(); });
}

void CContext::NotifyEvent5() {
    Notify([](IPvpContextNotify* n) { n->OnEvent5(); });
}

// Frees the games, so pointers handed out by FindGame end here. Observers are told once the table
// is empty.
void CContext::ClearGames() {
    for (auto& slot : m_games)
        MemDelete(slot.value);
    m_games.Clear();
    Notify([](IPvpContextNotify* n) { n->OnGamesCleared(); });
}

void CContext::UpdateGame(uint32_t typeByte, uint32_t serverValue, uint32_t count, uint32_t capacity,
                          const Guid& guid, uint32_t rotationIndex) {
    // For a known guid the count alone is updated; the stored type, capacity and server value stay
    // as first given, while observers receive the values of this call.
    if (PvpCommon::CPvpGame** game = m_games.Find(guid))
        (*game)->SetCount(count);
    else
        m_games.Set(guid, MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, PvpCommon::CPvpGame)(
                              guid, typeByte, capacity, count, serverValue, rotationIndex));
    Notify([&](IPvpContextNotify* n) { n->OnGameUpdated(typeByte, serverValue, count, capacity, guid); });
}

// The table keeps ownership of the game returned; null means the guid is not listed.
const PvpCommon::IPvpGame* CContext::FindGame(const Guid& guid) const {
    PvpCommon::CPvpGame* const* game = m_games.Find(guid);
    return game ? *game : nullptr;
}

// A configuration sent again replaces the old object along with its map rotations, so rotations
// have to be added after it.
void CContext::AddUtConfig(const Guid& guid, uint32_t ignored, const wchar* name, uint32_t configValue) {
    (void)ignored;
    if (PvpCommon::CUtConfig** old = m_utConfigs.Find(guid)) {
        MemDelete(*old);
        m_utConfigs.Remove(guid);
    }
    m_utConfigs.Set(guid, MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, PvpCommon::CUtConfig)(
                              guid, name, configValue));
}

// The configuration must have arrived first, as a rotation for an unknown guid is logged and
// dropped, not held back.
void CContext::AddUtMapRotation(const Guid& guid, uint32_t rotationByte, uint32_t mapId, uint32_t maxPlayers,
                                uint32_t rotationValue) {
    PvpCommon::CUtConfig** config = m_utConfigs.Find(guid);
    if (!config) {
        LogPrintf(LOG_ERROR, "Pvp: map rotation for a configuration that does not exist (config != NULL); dropped.");
        return;
    }
    (*config)->AddRotation(mapId, rotationByte, maxPlayers, rotationValue);
}

const PvpCommon::IPvpUtConfig* CContext::FindUtConfig(const Guid& guid) const {
    PvpCommon::CUtConfig* const* config = m_utConfigs.Find(guid);
    return config ? *config : nullptr;
}

// One call for each configuration, then a closing call, which also comes when there are none, so a
// listener knows that the list is complete.
void CContext::ListUtConfigs() {
    for (auto& slot : m_utConfigs) {
        const Guid guid = slot.key;
        Notify([&](IPvpContextNotify* n) { n->OnUtConfigListed(guid); });
    }
    Notify([](IPvpContextNotify* n) { n->OnUtConfigsListed(); });
}

void CContext::SetPlayerValue(uint32_t playerId, uint32_t value) {
    m_statMgr.SetPlayerValue(playerId, value);
    Notify([=](IPvpContextNotify* n) { n->OnPlayerValueChanged(playerId, value); });
}

// Code 0 leaves at once through the host, code 1 lets the observers offer it; other codes do
// nothing.
void CContext::HandleLeave(uint32_t code) {
    if (code == 0)
        s_host->LeaveGame();
    else if (code == 1)
        Notify([](IPvpContextNotify* n) { n->OnLeaveOffered(); });
}

void CContext::HandleStatEvent(uint32_t statId, uint32_t value) {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    if (!player) {
        LogPrintf(LOG_ERROR, "Pvp: statistic %u arrived without a controlled player (player); dropped.", statId);
        return;
    }
    Content::IContext* content = ContentContext();
    const Content::IContentDef* def = content ? content->GetPvpStatDef(statId) : nullptr;
    if (!def || !m_statMgr.IsStatRegistered(def)) {
        LogPrintf(LOG_ERROR, "Pvp: statistic %u was never registered (statInfo); dropped.", statId);
        return;
    }
    const uint32_t flags = m_statMgr.GetStatFlags(def);
    const uint32_t playerId = player->GetPlayerId();
    // Observers are called before the value is added: with a total of 10 and a value of 5, they
    // still find 10 in the statistics and get the 5 as an argument.
    Notify([&](IPvpContextNotify* n) { n->OnStatEvent(playerId, def, value, flags); });
    m_statMgr.AddStatValue(statId, value);
}

// Ignored while the character is alive. A downed one first asks to be defeated, and the point is
// kept meanwhile, since ApplyPendingRespawn sends it for a dead character only. Choosing the same
// point again gives no notice but still tries to send it.
void CContext::SetPendingRespawn(uint32_t pointOfInterestId) {
    CharClient::CCharacter* character = ControlledCharacter();
    if (!character) {
        LogPrintf(LOG_ERROR, "Pvp: respawn point chosen without a controlled character (character).");
        return;
    }
    if (character->IsAlive())
        return;
    if (character->IsDowned())
        character->SendDefeatedRequest();
    if (pointOfInterestId != m_pendingRespawn) {
        // Observers get the id that was replaced; the new one is already stored when they are
        // called.
        const uint32_t previous = m_pendingRespawn;
        m_pendingRespawn = pointOfInterestId;
        Notify([previous](IPvpContextNotify* n) { n->OnPendingRespawnChanged(previous); });
    }
    if (m_respawnTimer == 0)
        ApplyPendingRespawn();
}

void CContext::ApplyPendingRespawn() {
    if (m_respawnTimer != 0 || m_pendingRespawn == 0)
        return;
    CharClient::CCharacter* character = ControlledCharacter();
    if (!character || !character->IsDead())
        return;
    character->SendPointOfInterest(m_pendingRespawn);
    // Cleared after sending so that one choice is sent once. A return above leaves the point
    // pending for a later try.
    m_pendingRespawn = 0;
    m_respawnTimer = 0;
}

void CContext::SetCountdown(uint32_t ms) {
    // A value set while the countdown runs just replaces the time left: with 2000 ms left, 5000
    // continues from 5000 without a second start notice.
    if (m_countdown == 0) {
        m_gameFlags |= PVP_GAME_FLAG_3;
        Notify([](IPvpContextNotify* n) { n->OnCountdownStarted(); });
    }
    m_countdown = ms;
}

void CContext::SetChosenPlayer(uint32_t playerId) {
    m_chosenPlayerId = playerId;
    // Passes the address of the member, not a copy, so a kept pointer shows later choices and must
    // not outlive the context.
    Notify([this](IPvpContextNotify* n) { n->OnChosenPlayerChanged(&m_chosenPlayerId); });
}

// The server hears of changes only; setting the same state again sends nothing.
void CContext::SetLocalState(uint32_t state) {
    if (state == m_localState)
        return;
    m_localState = state;
    const MsgU8 msg = {PVP_MSG_LOCAL_STATE, static_cast<uint8_t>(state)};
    s_host->SendGameMessage(&msg, sizeof(msg));
}

void CContext::SetTeamScore(uint32_t teamId, uint32_t score) {
    m_statMgr.SetTeamScore(teamId, score);
    Notify([=](IPvpContextNotify* n) { n->OnTeamScoreChanged(teamId, score); });
}

// Player id 0 means that nobody is chosen and gives null without asking the statistics.
const wchar* CContext::GetChosenPlayerName() {
    return m_chosenPlayerId ? m_statMgr.GetPlayerName(m_chosenPlayerId) : nullptr;
}

const wchar* CContext::GetFeaturedPlayerName() {
    return m_featuredPlayerId ? m_statMgr.GetPlayerName(m_featuredPlayerId) : nullptr;
}

void CContext::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) {
    if (character == m_character)
        Notify([](IPvpContextNotify* n) { n->OnControlledCharacterEvent(); });
}

void CContext::OnRevive(CharClient::ICharacter* character, uint32_t, uint32_t) {
    if (character == m_character)
        Notify([](IPvpContextNotify* n) { n->OnControlledCharacterEvent(); });
}

void CContext::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    Notify([](IPvpContextNotify* n) { n->OnControlledCharacterEvent(); });
    // Comes after the notice, so m_character is still set while observers are called, and no
    // pointer to the destroyed character remains afterwards.
    UnfollowCharacter();
}

void CContext::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) {
    // Each new downing starts the full time again; Advance counts it down.
    if (character == m_character)
        m_downedTimer = PVP_DOWNED_TIMER_MS;
}

void CContext::OnAnnouncementStarted() {
    Notify([](IPvpContextNotify* n) { n->OnAnnouncementStarted(); });
}

void CContext::OnAnnouncementEnded() {
    Notify([](IPvpContextNotify* n) { n->OnAnnouncementEnded(); });
}

}  // namespace PvpClient

//============================================================================
// The slot
//============================================================================

void* PvpClientContextCreate() {
    PvpClient::CContext* context = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, PvpClient::CContext)();
    // The slot holds an untyped pointer, so it must be made from the same type it is cast back to.
    // CContext has several bases, and the address of its IContext part may differ from that of the
    // whole object.
    return static_cast<PvpClient::IContext*>(context);
}

void PvpClientContextDestroy(void* context) {
    // Goes back through IContext to the full object, the reverse of the cast at creation, so that
    // the address allocated there is the one freed.
    MemDelete(static_cast<PvpClient::CContext*>(static_cast<PvpClient::IContext*>(context)));
}
