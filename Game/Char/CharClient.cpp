/*
 * Keeps the client's characters and players in arrays indexed by id, with a second index of
 * players by GUID, and tells registered observers when they change. The agent world's factory
 * callback creates characters; the other creators, destroyers and notifiers are called from
 * outside. Progress and achievement callbacks of the controlled player rebuild a small summary,
 * which the preference functions load and store. Calls to higher modules go through a replaceable
 * host. Before a context is deleted, DestroyAll must run and the observers must be gone, and
 * CharClientContext picks the context that callers get.
 */
#include "Game/Char/CharClient.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharPref.h"
#include "Game/Net/GcApi.h"
#include "Game/Param/Param.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstring>

namespace CharClient {

//============================================================================
// The host
//============================================================================

void ICharHost::SendGameMessage(const void* message, uint32_t bytes) {
    // Without a game connection the message is dropped silently. MsgSendRaw takes the size before
    // the pointer, the reverse of this method's own order.
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendRaw(conn, bytes, message);
}

bool ICharHost::IsDemo() {
    return ParamGetFlag(PARAM_FLAG_DEMO) != 0;
}

const wchar* ICharHost::CombatLogName() {
    return ParamGetString(PARAM_STRING_COMBATLOG);
}

void ICharHost::AnnotateCrash(const wchar* line) {
    // The line is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    LogPrintf(LOG_ERROR, u"%s", line);
}

namespace {

ICharHost s_builtInHost;
// Never null: CharSetHost puts the built-in host back when given null, so callers use CharHost()
// without a check.
ICharHost* s_host = &s_builtInHost;

}  // namespace

ICharHost* CharHost() {
    return s_host;
}

// The host is not owned, so it must outlive its use here. Install it before a context is
// constructed if its CombatLogName is to count, because the constructor reads that name once.
void CharSetHost(ICharHost* host) {
    s_host = host ? host : &s_builtInHost;
}

//============================================================================
// The context
//============================================================================

uint32_t CharPlayerKeyHash(const Guid& guid) {
    // Hashes the GUID's bytes as they lie in memory, each step feeding on the last, so byte order
    // matters. PlayerKeyTraits pairs this with its Equal, and GUIDs that compare equal must give
    // the same hash or lookups in m_playerKeys fail.
    uint8_t bytes[16];
    memcpy(bytes, &guid, sizeof(bytes));
    uint32_t h = 0x325D1EAEu;
    for (uint8_t b : bytes)
        h = HashByteStep(h, b);
    return h;
}

namespace {

// Grows an id-indexed array so that index fits, the new entries null.
template <typename T>
void GrowTo(TFArray<T*>* array, uint32_t index) {
    // The test is <= because index itself must become valid. With 3 entries and index 5 it adds
    // three nulls and stops at a count of 6; when index already fits it adds nothing.
    while (array->Count() <= index)
        array->Add(nullptr);
}

}  // namespace

CContext::CContext() : m_playerKeys(DICTIONARY_DEFAULT_CAPACITY) {
    m_characterArray.SetGrowStep(64);
    m_playerArray.SetGrowStep(64);
    // The log and the agent factory both hold a pointer back to this context, which is why the
    // class cannot be copied.
    m_combatLog.Open(CharHost()->CombatLogName());
    AttachAgentWorld();
}

// Deletes no characters or players itself; DestroyAll has to do that first, while observers and
// lookups still work.
CContext::~CContext() {
    // Clears the factory slot only when it holds this context's factory, so that one registered by
    // somebody else stays in place.
    if (AgentContextGet() && AgentGetFactory(AGENT_CATEGORY_CHAR) == &m_factory) {
        // The agent world outlives no context it was given.
        AgentContextGet()->factoryTable[AGENT_CATEGORY_CHAR] = nullptr;
    }
    ASSERTMSG(m_notifier.IsEmpty(), "m_notifier.IsEmpty()");
    ASSERTMSG(m_playerKeys.Count() == 0, "m_count == 0");
    m_combatLog.Close();
}

// May be called repeatedly: without an agent world, or with this factory already registered, it
// does nothing. A factory that is already there is kept and the clash is logged.
void CContext::AttachAgentWorld() {
    if (!AgentContextGet() || AgentGetFactory(AGENT_CATEGORY_CHAR) == &m_factory)
        return;
    if (AgentGetFactory(AGENT_CATEGORY_CHAR)) {
        LogPrintf(LOG_ERROR, u"CharClient: agent type 0 already has a factory.");
        return;
    }
    AgentRegisterFactory(AGENT_CATEGORY_CHAR, &m_factory);
}

// Called when the agent world creates an agent. The new character becomes the agent's notify
// object; null comes back when CharacterCreate refuses the id.
Agent::IAgentNotify* CContext::CAgentFactory::OnAgentCreate(Agent::IAgent* agent, const AgentBehavior*) {
    ASSERTMSG(agent && agent->GetCategory() == AGENT_CATEGORY_CHAR, "agent->GetCategory() == AGENT_CATEGORY_CHAR");
    if (!agent || agent->GetCategory() != AGENT_CATEGORY_CHAR)
        return nullptr;
    CCharacter* character = m_context->CharacterCreate(agent);
    return character ? static_cast<Agent::IAgentNotify*>(character) : nullptr;
}

// Also returns characters that are not finalized yet. Creation and destruction need this form,
// since a slot is taken from the moment the character is stored.
CCharacter* CContext::CharacterFindAny(AgentId agentId) const {
    return agentId < m_characterArray.Count() ? m_characterArray[agentId] : nullptr;
}

// The lookup for ordinary callers: a character that exists but is not finalized is reported as
// null.
CCharacter* CContext::CharacterFind(AgentId agentId) const {
    CCharacter* character = CharacterFindAny(agentId);
    return character && character->IsFinalized() ? character : nullptr;
}

CCharacter* CContext::CharacterFindByAgent(Agent::IAgent* agent) const {
    ASSERTMSG(agent, "agent");
    return agent ? CharacterFind(agent->GetAgentId()) : nullptr;
}

CCharacter* CContext::CharacterFindByAgentAny(Agent::IAgent* agent) const {
    ASSERTMSG(agent, "agent");
    return agent ? CharacterFindAny(agent->GetAgentId()) : nullptr;
}

// Unlike GetControlledCharacter, this does not test IsFinalized again; SetControlledCharacter has
// already demanded it when the character was set.
Agent::IAgent* CContext::GetControlledAgent() const {
    return m_controlledCharacter ? m_controlledCharacter->GetAgent() : nullptr;
}

CCharacter* CContext::GetControlledCharacter() const {
    return m_controlledCharacter && m_controlledCharacter->IsFinalized() ? m_controlledCharacter : nullptr;
}

// The iterator holds the next index to look at, not the last one returned. With finalized
// characters at 2 and 5, calls starting from 0 return them and leave 3, then 6; the next call
// returns null. Destroying the returned character between calls only empties its slot, so the walk
// can go on.
CCharacter* CContext::CharacterEnum(uint32_t* iterator) const {
    for (uint32_t i = *iterator; i < m_characterArray.Count(); ++i) {
        CCharacter* character = m_characterArray[i];
        if (character && character->IsFinalized()) {
            *iterator = i + 1;
            return character;
        }
    }
    if (*iterator < m_characterArray.Count())
        *iterator = m_characterArray.Count();
    return nullptr;
}

CPlayer* CContext::PlayerEnum(uint32_t* iterator) const {
    for (uint32_t i = *iterator; i < m_playerArray.Count(); ++i) {
        if (CPlayer* player = m_playerArray[i]) {
            *iterator = i + 1;
            return player;
        }
    }
    // Moves an exhausted iterator to the end, so that a further call returns null at once unless
    // the array has grown.
    if (*iterator < m_playerArray.Count())
        *iterator = m_playerArray.Count();
    return nullptr;
}

CPlayer* CContext::PlayerFindByGuid(const Guid& guid) const {
    // Find gives a pointer to the stored value, or null when the key is absent, hence the second
    // dereference.
    CPlayer* const* player = m_playerKeys.Find(guid);
    return player ? *player : nullptr;
}

CPlayer* CContext::PlayerFind(uint32_t playerId) const {
    return playerId < m_playerArray.Count() ? m_playerArray[playerId] : nullptr;
}

void CContext::PrefRegister() {
    CharHost()->PrefRegister(this);
}

void CContext::PrefUnregister() {
    CharHost()->PrefUnregister(this);
}

// Characters go before players, because CharacterDestroy looks up the owning player and calls
// ForgetCharacter on it. The destroy functions only null the slots, so the indexes stay valid
// during each loop, and the arrays are freed afterwards.
void CContext::DestroyAll() {
    for (uint32_t i = 0; i < m_characterArray.Count(); ++i)
        if (CCharacter* character = m_characterArray[i])
            CharacterDestroy(character);
    m_characterArray.Free();
    for (uint32_t i = 0; i < m_playerArray.Count(); ++i)
        if (CPlayer* player = m_playerArray[i])
            PlayerDestroy(player);
    m_playerArray.Free();
}

void CContext::SendClientReady() {
    CharSendClientReady();
}

void CContext::AddNotify(IContextNotify* notify) {
    ASSERTMSG(notify, "notify");
    // A second registration of the same observer is ignored, so one event reaches it once.
    if (notify && !m_notifier.Find(notify).IsValid())
        m_notifier.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IContextNotify* notify) {
    m_notifier.Remove(notify);
}

bool CContext::IsRegistered(const IContextNotify* notify) const {
    return m_notifier.Find(notify).IsValid();
}

// Clears the provider only if it is still the current one. A provider that leaves after another
// has been set does not remove its successor.
void CContext::ClearSyncProvider(ISyncProvider* provider) {
    if (m_syncProvider == provider)
        m_syncProvider = nullptr;
}

// Raises no event; observers hear of the character through NotifyCharacterCreated. The slot is
// filled after the constructor returns, so the character cannot be found by id while it is being
// constructed.
CCharacter* CContext::CharacterCreate(Agent::IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return nullptr;
    const AgentId agentId = agent->GetAgentId();
    // The limit is exclusive: 1048575 is the highest id accepted. It also bounds how far GrowTo
    // can extend the array for one large id.
    if (agentId >= CHAR_AGENT_ID_LIMIT) {
        LogPrintf(LOG_ERROR, u"CharClient: agent id %u is out of range.", agentId);
        return nullptr;
    }
    // Uses the unfiltered lookup so that a character not yet finalized also blocks its id;
    // otherwise its pointer would be overwritten and lost.
    if (CharacterFindAny(agentId)) {
        LogPrintf(LOG_ERROR, u"CharClient: agent %u already has a character.", agentId);
        return nullptr;
    }
    CCharacter* character = new CCharacter(this, agent);
    GrowTo(&m_characterArray, agentId);
    m_characterArray[agentId] = character;
    return character;
}

// Tears the character down in steps while it is still alive: log, owning player, observers,
// control, slot, and the delete last. Observers may read the character during the callbacks but
// must not keep the pointer.
void CContext::CharacterDestroy(CCharacter* character) {
    ASSERTMSG(character, "character");
    if (!character)
        return;
    const AgentId agentId = character->GetAgentId();
    ASSERTMSG(CharacterFindAny(agentId) == character, "m_characterArray[agentId]");
    // Refuses a character that is not the one stored under its id, so another character's slot is
    // not cleared.
    if (CharacterFindAny(agentId) != character)
        return;
    m_combatLog.LogLeaveVisibility(character);
    CPlayer* player = nullptr;
    // The controlled character belongs to m_controlledPlayer, which is taken directly; other
    // player characters find their player by id. For the rest player stays null and there is
    // nothing to forget.
    if (character->IsControlled())
        player = m_controlledPlayer;
    else if (character->IsPlayer())
        player = PlayerFind(character->GetPlayerId());
    if (player)
        player->ForgetCharacter(character);
    // Characters that were never finalized go without this event, in line with CharacterFind and
    // CharacterEnum, which do not show them.
    if (character->IsFinalized())
        m_notifier.ForEach(&IContextNotify::OnCharacterDestroyed, character);
    // The pointer is cleared before observers are told, so GetControlledCharacter already answers
    // null while they receive the old character as the previous one.
    if (character == m_controlledCharacter) {
        m_controlledCharacter = nullptr;
        m_notifier.ForEach(&IContextNotify::OnControlledCharacterChanged, character);
        character->SetControlled(0);
    }
    m_characterArray[agentId] = nullptr;
    delete character;
}

// Refuses an id out of range, a taken id and a taken GUID before anything is allocated, so a
// failure leaves both indexes as they were. The context owns the player until PlayerDestroy.
CPlayer* CContext::PlayerCreate(uint32_t playerId, const wchar* name, const Guid& guid) {
    if (playerId >= CHAR_PLAYER_ID_LIMIT) {
        LogPrintf(LOG_ERROR, u"CharClient: player id %u is out of range.", playerId);
        return nullptr;
    }
    if (PlayerFind(playerId)) {
        LogPrintf(LOG_ERROR, u"CharClient: player %u exists already.", playerId);
        return nullptr;
    }
    if (PlayerFindByGuid(guid)) {
        LogPrintf(LOG_ERROR, u"CharClient: another player has the GUID of player %u.", playerId);
        return nullptr;
    }
    CPlayer* player = new CPlayer(playerId, name, guid);
    GrowTo(&m_playerArray, playerId);
    m_playerArray[playerId] = player;
    m_playerKeys.Set(guid, player);
    // Sent after both indexes are filled, so observers can already find the player by id or by
    // GUID.
    m_notifier.ForEach(&IContextNotify::OnPlayerCreated, player);
    return player;
}

void CContext::PlayerDestroy(CPlayer* player) {
    ASSERTMSG(player, "player");
    if (!player)
        return;
    const uint32_t playerId = player->GetPlayerId();
    ASSERTMSG(PlayerFind(playerId) == player, "m_playerArray[playerId]");
    if (PlayerFind(playerId) != player)
        return;
    // Observers are told while the player can still be found by id and GUID, and while it may
    // still be the controlled player.
    m_notifier.ForEach(&IContextNotify::OnPlayerDestroyed, player);
    player->NotifyDestroyed();
    if (player == m_controlledPlayer) {
        // Undoes the registrations made by SetControlledPlayer before the player is deleted.
        player->GetProgressMgr()->UnregisterNotify(this);
        player->GetAchievementMgr()->UnregisterNotify(this);
        m_controlledPlayer = nullptr;
        m_notifier.ForEach(&IContextNotify::OnControlledPlayerChanged, player);
    }
    m_playerArray[playerId] = nullptr;
    // The key is read from the player, so this must come before the delete. Leaving the entry
    // would keep a pointer to freed memory in the table and block the GUID for later players.
    m_playerKeys.Remove(*player->GetUserGuid());
    delete player;
}

// Null means that no character is controlled. Setting the current character again raises no event,
// and one that is not finalized is refused with the old one kept.
void CContext::SetControlledCharacter(CCharacter* character) {
    if (character == m_controlledCharacter)
        return;
    ASSERTMSG(!character || character->IsFinalized(), "!m_controlledCharacter || m_controlledCharacter->IsFinalized()");
    if (character && !character->IsFinalized())
        return;
    CCharacter* previous = m_controlledCharacter;
    m_controlledCharacter = character;
    // Observers see the new character through GetControlledCharacter and get the old one, possibly
    // null, as argument. The SetControlled calls on both characters follow only afterwards, the
    // old one first.
    m_notifier.ForEach(&IContextNotify::OnControlledCharacterChanged, previous);
    if (previous)
        previous->SetControlled(0);
    if (character)
        character->SetControlled(1);
}

// Registering with the player's two managers is what makes progress and point changes reach
// UpdatePlayerSummary. Null releases the current player without a successor.
void CContext::SetControlledPlayer(CPlayer* player) {
    if (player == m_controlledPlayer)
        return;
    // The previous player's managers lose the context first, so that a
    // change from one player to another leaves nothing behind.
    if (m_controlledPlayer) {
        m_controlledPlayer->GetProgressMgr()->UnregisterNotify(this);
        m_controlledPlayer->GetAchievementMgr()->UnregisterNotify(this);
    }
    if (player) {
        player->GetProgressMgr()->RegisterNotify(this);
        player->GetAchievementMgr()->RegisterNotify(this);
    }
    CPlayer* previous = m_controlledPlayer;
    m_controlledPlayer = player;
    m_notifier.ForEach(&IContextNotify::OnControlledPlayerChanged, previous);
}

void CContext::OnDataReady() {
    m_notifier.ForEach(&IContextNotify::OnDataReady);
    // The skill bar refreshes only when the controlled character is the
    // controlled player's and has one.
    CCharacter* character = GetControlledCharacter();
    if (character && m_controlledPlayer && character->IsPlayer() &&
        character->GetPlayerId() == m_controlledPlayer->GetPlayerId() && character->GetSkillbar())
        character->GetSkillbar()->RefreshForControlledPlayer();
    // Set last, so IsDataReady is still false while observers handle OnDataReady, and
    // UpdatePlayerSummary does nothing until this line has run.
    m_flags |= CHAR_CONTEXT_FLAG_DATA_READY;
}

namespace {

// A progress name and the view number that is handed to GetValue for it.
struct SummaryEntry {
    const wchar* name;
    uint32_t view;
};

// The order is fixed by the indexes in UpdatePlayerSummary: 0 is map progress, 1 to 3 the story
// bits, 4 glory, 5 kills, 6 legendary items. A change here needs the matching change to the loop
// bound and the values array there.
constexpr SummaryEntry SUMMARY_ENTRIES[] = {
    {u"Vlm.Common.Progress.Player.Map Complete Percent Account", 3},
    {u"Vlm.Common.Progress.Achievement.Quest.Progress Achievement C4 Lorekeep", 1},
    {u"Vlm.Common.Progress.Achievement.Quest.Progress Achievement C4 Bulwark", 2},
    {u"Vlm.Common.Progress.Achievement.Quest.Progress Achievement C4 Hushveil", 1},
    {u"Vlm.Common.Progress.Achievement.Progress Achievement PvP Glory", 3},
    {u"Vlm.Common.Progress.Achievement.Progress Achievement PvP Kills TvT", 3},
    {u"Vlm.Common.Progress.Achievement.Progress Achievement Legendary Items Expansion 0", 2},
};

}  // namespace

// Rebuilds the whole summary from the controlled player, whatever changed. Until the data is ready
// it returns early, which leaves the values read by PrefLoad in place.
void CContext::UpdatePlayerSummary(const CProgress* changed) {
    if (!m_controlledPlayer || !IsDataReady())
        return;
    m_summary = PlayerSummary{};
    m_summary.awesomePoints = m_controlledPlayer->GetAchievementMgr()->GetTotalPoints();
    bool matched = false;
    uint32_t values[7];
    for (uint32_t i = 0; i < 7; ++i) {
        const CProgress* entry = m_controlledPlayer->GetProgressMgr()->GetProgressByName(SUMMARY_ENTRIES[i].name);
        // Compares by pointer, so changed must be the same object that the progress manager
        // returns for the name.
        matched |= entry == changed;
        // Progress that the player does not have counts as 0.
        values[i] = entry ? entry->GetValue(SUMMARY_ENTRIES[i].view) : 0;
    }
    // The raw value is in hundredths of a percent and the result is held within 0 to 100: 4250
    // gives 42.5, and 12000 gives 100.
    m_summary.mapProgress = std::fmax(0.0f, std::fmin(100.0f, static_cast<float>(values[0]) / 100.0f));
    // One bit for each of the three story entries that is not zero. Values of 5, 0 and 1 give 1 |
    // 4, which is 5.
    m_summary.storyComplete = (values[1] ? 1u : 0u) | (values[2] ? 2u : 0u) | (values[3] ? 4u : 0u);
    m_summary.pvpGlory = values[4];
    m_summary.tvtKills = values[5];
    // Keeps the low eight bits, the width that PrefSave stores.
    m_summary.legendaryItems = values[6] & 0xFF;
    // A change to progress outside the table refreshes the summary in memory but asks for no save.
    if (matched)
        CharHost()->SaveAccountPrefs(CHAR_SUMMARY_SAVE_DELAY_MS);
}

// Only location 0 carries the summary; others leave it untouched. For location 0 it is reset
// first, so a missing file, a missing chunk or a short one leaves zeros instead of earlier values.
void CContext::PrefLoad(uint32_t location, NPackFile::CPackFile* packFile) {
    if (location != 0)
        return;
    m_summary = PlayerSummary{};
    if (!packFile)
        return;
    uint32_t bytes = 0;
    const void* chunk = packFile->LockChunk(CHAR_PREF_CHUNK_ID, 0, &bytes);
    if (!chunk)
        return;
    // A longer chunk is accepted and only its leading part is read. Copying into a local avoids
    // relying on the alignment of the chunk's memory.
    if (bytes >= sizeof(PrefPackPlayerSummaryV0)) {
        PrefPackPlayerSummaryV0 stored;
        memcpy(&stored, chunk, sizeof(stored));
        m_summary.awesomePoints = stored.awesomePoints;
        m_summary.legendaryItems = stored.legendaryItems;
        m_summary.mapProgress = static_cast<float>(stored.mapProgress) / 255.0f;
        m_summary.pvpGlory = stored.pvpGlory;
        m_summary.storyComplete = stored.storyComplete;
        m_summary.tvtKills = stored.tvtKills;
    } else {
        LogPrintf(LOG_ERROR, u"CharClient: the player summary chunk holds %u bytes.", bytes);
    }
    // Reached for a short chunk too, so each successful LockChunk is matched by one unlock.
    packFile->UnlockChunk(CHAR_PREF_CHUNK_ID);
}

void CContext::PrefSave(uint32_t location, NPackFile::CPackFile* packFile) {
    if (location != 0 || !packFile)
        return;
    PrefPackPlayerSummaryV0 stored;
    stored.awesomePoints = m_summary.awesomePoints;
    stored.legendaryItems = static_cast<uint8_t>(m_summary.legendaryItems);
    stored.mapProgress = static_cast<uint8_t>(static_cast<uint32_t>(std::lround(m_summary.mapProgress * 255.0f)));
    stored.pvpGlory = m_summary.pvpGlory;
    stored.storyComplete = static_cast<uint8_t>(m_summary.storyComplete);
    stored.tvtKills = m_summary.tvtKills;
    packFile->WriteChunk(CHAR_PREF_CHUNK_ID, 0, PACK_TYPE_PREF_PACK_PLAYER_SUMMARY_V0, &stored);
}

// Sends the preference bytes on to the server. Data over 8064 bytes is dropped whole, not cut,
// even where the assertions do not stop the program.
void CContext::PrefSaved(const void* data, uint32_t bytes) {
    ASSERTMSG(data, "data");
    ASSERTMSG(bytes <= PREF_DATA_MAX_BYTES, "bytes <= PREF_DATA_MAX_BYTES");
    if (!data || bytes > PREF_DATA_MAX_BYTES)
        return;
    CharSendPrefData(data, bytes);
}

void CContext::CharacterLoaded(const void* data, uint32_t bytes) {
    m_notifier.ForEach(&IContextNotify::OnCharacterPrefsReceived, data, bytes);
}

void CContext::NotifyKarmaPurchaseResult(uint32_t result) {
    m_notifier.ForEach(&IContextNotify::OnKarmaPurchaseResult, result);
}

void CContext::NotifyPing(const CharPing* pings, uint32_t count, uint32_t value, uint32_t flag) {
    m_notifier.ForEach(&IContextNotify::OnPing, pings, count, value, flag);
}

void CContext::NotifyPingStroke(uint32_t first, uint32_t second, const CharStrokePoint* points, uint32_t count,
                                uint32_t last) {
    m_notifier.ForEach(&IContextNotify::OnPingStroke, first, second, points, count, last);
}

void CContext::NotifyServerValue(float value) {
    m_notifier.ForEach(&IContextNotify::OnServerValue, value);
}

// Window numbers start at 1: 3 selects OPEN[2] and so OnServerOpenWindow3. The range test must
// come before the subtraction, since 0 would wrap to a huge index; 0 and numbers above 6 are
// ignored.
void CContext::NotifyOpenWindow(uint32_t window) {
    static constexpr void (IContextNotify::*OPEN[6])() = {
        &IContextNotify::OnServerOpenWindow1, &IContextNotify::OnServerOpenWindow2,
        &IContextNotify::OnServerOpenWindow3, &IContextNotify::OnServerOpenWindow4,
        &IContextNotify::OnServerOpenWindow5, &IContextNotify::OnServerOpenWindow6,
    };
    if (window >= 1 && window <= 6)
        m_notifier.ForEach(OPEN[window - 1]);
}

void CContext::NotifyServerNoticePoi(const CharNotice& notice, uint32_t fourth, uint32_t fifth, const wchar* text2) {
    m_notifier.ForEach(&IContextNotify::OnServerNoticePoi, notice, fourth, fifth, text2);
}

void CContext::NotifyServerNotice(const CharNotice& notice) {
    m_notifier.ForEach(&IContextNotify::OnServerNotice, notice);
}

// The combat log gets its entry before the observers run, so anything they log in response comes
// after it. NotifyCharacterDeath keeps the same order.
void CContext::NotifyCharacterCreated(CCharacter* character) {
    m_combatLog.LogEnterVisibility(character);
    m_notifier.ForEach(&IContextNotify::OnCharacterCreated, character);
}

void CContext::NotifyCharacterDeath(CCharacter* character) {
    m_combatLog.LogDeath(character);
    m_notifier.ForEach(&IContextNotify::OnCharacterDeath, character);
}

}  // namespace CharClient

namespace {

// One plain pointer for the whole process, not one per thread. Null means that nothing is
// installed.
CharClient::CContext* s_installed = nullptr;

// Hands the create and destroy functions to the prop system, so that each prop context can get a
// character context in its slot.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_CHAR_CLIENT, CharClientCreate);
    PropSetDestroyFunc(PROP_SLOT_CHAR_CLIENT, CharClientDestroy);
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_CHAR, "Game.Char.Context", Startup);

}  // namespace

void* CharClientCreate() {
    return new CharClient::CContext;
}

// The pointer must come from CharClientCreate, because the cast from void* is unchecked.
// DestroyAll has to run before the delete, as the destructor asserts that the player table is
// empty.
void CharClientDestroy(void* context) {
    auto* characters = static_cast<CharClient::CContext*>(context);
    characters->DestroyAll();
    delete characters;
}

CharClient::CContext* CharClientContext() {
    // An installed context wins over the slot of every thread.
    if (s_installed)
        return s_installed;
    if (PropContext* prop = PropContextGet())
        if (void* context = prop->slot[PROP_SLOT_CHAR_CLIENT])
            return static_cast<CharClient::CContext*>(context);
    // A thread without the module's slot: the process's own, never
    // destroyed, since observers may unregister from exit handlers.
    static CharClient::CContext* s_context = new CharClient::CContext;
    // Created on the first call that gets this far and shared by all threads that do.
    return s_context;
}

// Takes no ownership: the caller still has to delete the context, and must install null or another
// one before doing so.
void CharClientContextSet(CharClient::CContext* context) {
    s_installed = context;
}
