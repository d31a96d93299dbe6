/*
 * Keeps the client's model of the minipet battles and passes changes on to observers. The context
 * owns the battles by id, and each battle reports through the context's observer list, so the
 * context must outlive its battles. Setters store the new value before they notify, so an observer
 * that reads the battle sees the new state. The local player's choices only send a message; the
 * hand changes when a setter is called. Which side is local is worked out on each request from the
 * controlled player's id.
 */
#include "Game/MinipetBattle/MpbBattle.h"

#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgPack.h"

#include <cmath>

namespace MinipetBattleClient {

namespace {

constexpr float PI = 3.1415927f;
constexpr uint32_t CFG_ORDER_RECHARGE_TIME = 84;
// Owners are followed at most this deep: a cycle of owners ends there.
constexpr uint32_t OWNER_DEPTH_LIMIT = 16;

constexpr uint16_t MSG_PLAY_HAND_MINIPET = 0x67;
constexpr uint16_t MSG_REQUEST_LEAVE = 0x68;
constexpr uint16_t MSG_PLAY_HAND_ORDER = 0x69;

#pragma pack(push, 1)
// Packed to 3 bytes; with normal alignment the 16-bit id would pad it to 4 and a stray byte would
// be sent.
struct SlotMsg {
    uint16_t msgId;
    uint8_t slotIndex;
};
struct LeaveMsg {
    uint16_t msgId;
};
#pragma pack(pop)
static_assert(sizeof(SlotMsg) == 3);

// Indexed by state, so the order must follow EMinipetBattleState. A state added there without a
// label here would shift the labels or leave a null at the end.
const wchar* const STATE_LABELS[MINIPET_BATTLE_STATES] = {
    u"Prep", u"Pregame", u"Fight Prep", u"Fight Hype", u"Fight", u"Post Fight Hype", u"Postgame", u"Teardown",
    u"Unknown",
};

// Sends the raw bytes of the struct. Without a game connection the message is dropped silently.
template <typename T>
void Send(const T& msg) {
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendRaw(conn, sizeof(msg), &msg);
}

// Gives 0 when there is no character context or no controlled player. Callers must rule out 0
// before comparing, or it would match a player entry whose id is 0.
uint32_t ControlledPlayerId() {
    CharClient::CContext* chars = CharClientContext();
    const CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    return player ? player->GetPlayerId() : 0;
}

// Id 0 stands for an empty slot and gives null, as does a missing content context. The cast is
// unchecked and relies on the lookup being made with T's own type.
template <typename T>
const T* FindDef(uint16_t dataId) {
    Content::IContext* content = ContentContext();
    if (!dataId || !content)
        return nullptr;
    return reinterpret_cast<const T*>(content->FindByDataId(T::TYPE, dataId));
}

}  // namespace

const wchar* MpbGetStateLabel(uint32_t state) {
    // A state of 9 or more falls back to index 8, "Unknown", so the table is not read past its
    // end.
    return STATE_LABELS[state < MINIPET_BATTLE_STATES ? state : MINIPET_BATTLE_STATE_UNKNOWN];
}

bool MpbIsOrderPlayable(const Content::CMinipetBattleOrderDef* order, uint32_t state) {
    if (!order)
        return false;
    // Flag bit 1 allows an order during the fight, and bit 2 during fight prep. Fight hype counts
    // as fight only for orders that last a number of rounds. In other states the mask stays 0 and
    // nothing is playable: flags of 2 pass in fight prep and fail everywhere else.
    uint32_t mask = 0;
    if (state == MINIPET_BATTLE_STATE_FIGHT)
        mask = 1;
    else if (state == MINIPET_BATTLE_STATE_FIGHT_PREP)
        mask = 2;
    else if (state == MINIPET_BATTLE_STATE_FIGHT_HYPE && order->GetDurationRounds() != 0)
        mask = 1;
    return (order->GetFlags() & mask) != 0;
}

//============================================================================
// A battle
//============================================================================

CMinipetBattle::CMinipetBattle(CContext* context, uint32_t battleId, uint32_t state, const Vec3& position,
                               float facing)
    : m_context(context), m_position(position), m_battleId(battleId), m_state(state), m_facing(facing) {
    const uint64_t ms = ContentVariantGetTime(CfgTableGetValue(CFG_ORDER_RECHARGE_TIME, Content::CONTENT_TYPE_TIME));
    // Milliseconds become whole seconds, with halves rounded up: 2400 gives 2 and 2500 gives 3.
    m_orderRechargeTime = std::round(static_cast<float>(ms) / 1000.0f);
    // Sent from the constructor, before CreateBattle enters the battle in the map. An observer
    // must use the pointer it is given, since GetBattle does not find this id yet.
    m_context->Notify().Notify(&IContextNotify::OnBattleCreated, static_cast<IMinipetBattle*>(this));
}

// Leaves the battle's selection mode if the local player takes part, then lets go of the
// characters, and tells the observers last. They still get a readable battle, but its character
// pointers are already null.
CMinipetBattle::~CMinipetBattle() {
    const uint32_t me = ControlledPlayerId();
    for (uint32_t i = 0; i < m_playerCount; ++i)
        if (me && m_playerData[i].playerId == me)
            AgentSelectionContext()->SetContextModeGame();
    // Walks all the slots and not just the added players, because SetPlayerCharacter can fill a
    // slot before AddPlayer counts it. A character left registered would later call into a freed
    // battle.
    for (PlayerData& player : m_playerData) {
        if (player.character)
            player.character->RemoveNotify(this);
        player.character = nullptr;
    }
    m_context->Notify().Notify(&IContextNotify::OnBattleDestroyed, static_cast<IMinipetBattle*>(this));
}

// Returns MINIPET_BATTLE_PLAYER_COUNT when the local player is not in the battle; callers treat
// that as a spectator.
uint32_t CMinipetBattle::LocalIndex() const {
    const uint32_t me = ControlledPlayerId();
    for (uint32_t i = 0; me && i < m_playerCount; ++i)
        if (m_playerData[i].playerId == me)
            return i;
    return MINIPET_BATTLE_PLAYER_COUNT;
}

CharClient::ICharacter* CMinipetBattle::GetLocalCharacter() {
    const uint32_t index = LocalIndex();
    return index < MINIPET_BATTLE_PLAYER_COUNT ? m_playerData[index].character : nullptr;
}

const Content::CMinipetBattleOrderDef* CMinipetBattle::GetHandOrder(uint32_t handSlot) {
    ASSERTMSG(handSlot < MINIPET_BATTLE_ORDER_HAND_LIMIT, "handSlot < MINIPET_BATTLE_ORDER_HAND_LIMIT");
    return handSlot < MINIPET_BATTLE_ORDER_HAND_LIMIT ? m_handOrders[handSlot] : nullptr;
}

const Content::CMinipetDef* CMinipetBattle::GetHandMinipet(uint32_t handSlot) {
    ASSERTMSG(handSlot < MINIPET_BATTLE_MINIPET_HAND_LIMIT, "handSlot < MINIPET_BATTLE_MINIPET_HAND_LIMIT");
    return handSlot < MINIPET_BATTLE_MINIPET_HAND_LIMIT ? m_handMinipets[handSlot] : nullptr;
}

float CMinipetBattle::GetFacing() {
    const uint32_t index = LocalIndex();
    // The second side looks the opposite way, half a turn further: with a facing of 0.5 index 1
    // gets about 3.64. The result is not wrapped back into one turn.
    return index < MINIPET_BATTLE_PLAYER_COUNT ? m_facing + static_cast<float>(index) * PI : m_facing;
}

// Looks the character up through the player's id on each call. GetLocalCharacter instead returns
// the pointer stored by SetPlayerCharacter, so the two can differ.
CharClient::ICharacter* CMinipetBattle::GetPlayerCharacter(uint32_t playerIndex) {
    ASSERTMSG(playerIndex < MINIPET_BATTLE_PLAYER_COUNT, "playerIndex < MINIPET_BATTLE_PLAYER_COUNT");
    CharClient::CContext* chars = CharClientContext();
    if (playerIndex >= MINIPET_BATTLE_PLAYER_COUNT || !chars)
        return nullptr;
    const uint32_t playerId = m_playerData[playerIndex].playerId;
    CharClient::CPlayer* player = playerId ? chars->PlayerFind(playerId) : nullptr;
    return player ? player->GetOwnedCharacter() : nullptr;
}

bool CMinipetBattle::IsParticipant(CharClient::ICharacter* character) {
    ASSERTMSG(character, "character");
    if (!character)
        return false;
    const uint32_t playerId = character->GetPlayerId();
    // A character without a player has id 0 and must stop here, or it could match an entry that
    // holds 0.
    if (!playerId)
        return false;
    for (const PlayerData& player : m_playerData)
        if (player.playerId == playerId)
            return true;
    return false;
}

// Counts the recharge down and stops at exactly 0: with 0.3 left, a step of 0.5 gives 0 and not
// -0.2.
void CMinipetBattle::AdvanceBattle(float seconds) {
    if (m_orderRecharge <= 0.0f)
        return;
    m_orderRecharge -= seconds;
    if (m_orderRecharge <= 0.0f)
        m_orderRecharge = 0.0f;
}

void CMinipetBattle::RequestLeave() {
    Send(LeaveMsg{MSG_REQUEST_LEAVE});
}

void CMinipetBattle::PlayHandMinipet(uint32_t slotIndex) {
    ASSERTMSG(slotIndex < MINIPET_BATTLE_MINIPET_HAND_LIMIT, "slotIndex < MINIPET_BATTLE_MINIPET_HAND_LIMIT");
    if (slotIndex < MINIPET_BATTLE_MINIPET_HAND_LIMIT)
        Send(SlotMsg{MSG_PLAY_HAND_MINIPET, static_cast<uint8_t>(slotIndex)});
}

void CMinipetBattle::PlayHandOrder(uint32_t slotIndex) {
    ASSERTMSG(slotIndex < MINIPET_BATTLE_ORDER_HAND_LIMIT, "slotIndex < MINIPET_BATTLE_ORDER_HAND_LIMIT");
    if (slotIndex < MINIPET_BATTLE_ORDER_HAND_LIMIT)
        Send(SlotMsg{MSG_PLAY_HAND_ORDER, static_cast<uint8_t>(slotIndex)});
}

// Players take their index from the order in which they are added, and that index also decides the
// facing.
bool CMinipetBattle::AddPlayer(uint32_t playerId) {
    if (m_playerCount >= MINIPET_BATTLE_PLAYER_COUNT) {
        LogPrintf(LOG_ERROR, u"MinipetBattle: battle %u refuses a third player %u.", m_battleId, playerId);
        return false;
    }
    // Without the test for 0, a player id of 0 would count as local whenever there is no
    // controlled player.
    if (playerId && playerId == ControlledPlayerId())
        AgentSelectionContext()->SetContextModeMinipetBattle();
    m_playerData[m_playerCount++].playerId = playerId;
    m_context->Notify().Notify2(&IContextNotify::OnBattlePlayerAdded, static_cast<IMinipetBattle*>(this), playerId);
    return true;
}

void CMinipetBattle::SetPlacement(const Vec3& position, float facing) {
    m_position = position;
    m_facing = facing;
}

// Notifies even when the state is the same as before, so observers may get equal new and old
// values.
void CMinipetBattle::SetBattleState(uint32_t state) {
    const uint32_t old = m_state;
    m_state = state;
    m_context->Notify().Notify3(&IContextNotify::OnBattleStateChanged, static_cast<IMinipetBattle*>(this), state,
                                old);
}

bool CMinipetBattle::SetPlayerCharacter(uint32_t playerIndex, CharClient::ICharacter* character) {
    if (playerIndex >= MINIPET_BATTLE_PLAYER_COUNT) {
        LogPrintf(LOG_ERROR, u"MinipetBattle: battle %u names player index %u.", m_battleId, playerIndex);
        return false;
    }
    PlayerData& player = m_playerData[playerIndex];
    // Returning early for the same character keeps the battle from registering with it twice and
    // observers from hearing of no change.
    if (player.character == character)
        return true;
    if (player.character)
        player.character->RemoveNotify(this);
    player.character = character;
    if (character)
        character->AddNotify(this);
    m_context->Notify().Notify3(&IContextNotify::OnBattlePlayerCharacterChanged, static_cast<IMinipetBattle*>(this),
                                player.playerId, character);
    return true;
}

bool CMinipetBattle::SetHandMinipet(uint32_t slot, uint16_t minipetId) {
    if (slot >= MINIPET_BATTLE_MINIPET_HAND_LIMIT) {
        LogPrintf(LOG_ERROR, u"MinipetBattle: battle %u names minipet hand slot %u.", m_battleId, slot);
        return false;
    }
    // An unknown id gives null just like id 0, so the slot then counts as empty. Setting the
    // definition a slot already holds notifies nobody.
    const Content::CMinipetDef* def = FindDef<Content::CMinipetDef>(minipetId);
    if (def == m_handMinipets[slot])
        return true;
    m_handMinipets[slot] = def;
    m_context->Notify().Notify3(&IContextNotify::OnBattleHandMinipetChanged, static_cast<IMinipetBattle*>(this), slot,
                                def);
    return true;
}

bool CMinipetBattle::SetHandOrder(uint32_t slot, uint16_t orderId) {
    if (slot >= MINIPET_BATTLE_ORDER_HAND_LIMIT) {
        LogPrintf(LOG_ERROR, u"MinipetBattle: battle %u names order hand slot %u.", m_battleId, slot);
        return false;
    }
    const Content::CMinipetBattleOrderDef* def = FindDef<Content::CMinipetBattleOrderDef>(orderId);
    // The recharge starts when a filled slot is set again, even to the same order or to none.
    // Filling an empty slot, as when the hand is first dealt, does not start it.
    if (m_handOrders[slot])
        m_orderRecharge = m_orderRechargeTime;
    m_handOrders[slot] = def;
    m_context->Notify().Notify3(&IContextNotify::OnBattleHandOrderChanged, static_cast<IMinipetBattle*>(this), slot,
                                def);
    return true;
}

// Forgets a character that is going away, so that neither GetLocalCharacter nor the battle's
// destructor uses a dangling pointer.
void CMinipetBattle::OnDestroy(CharClient::ICharacter* character) {
    for (PlayerData& player : m_playerData) {
        if (player.character == character) {
            character->RemoveNotify(this);
            player.character = nullptr;
        }
    }
}

//============================================================================
// The context
//============================================================================

CContext::CContext() : m_notify(MEM_ARENA_DEFAULT) {}

CContext::~CContext() {
    // The battles must go first, since their destructors still notify through m_notify. Only then
    // are the remaining observers taken off and the list destroyed.
    ClearBattles();
    if (!m_notify.IsEmpty())
        LogPrintf(LOG_ERROR, u"MinipetBattle: the context goes with observers still registered.");
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
    m_notify.Destroy();
}

IMinipetBattle* CContext::FindBattleByCharacter(CharClient::ICharacter* character) {
    if (!character)
        return nullptr;
    // Climbs from a character to its top owner, so a pet's pet leads to the character that takes
    // part. It stops at a character with no owner, at one that owns itself, or after 16 steps.
    for (uint32_t depth = 0; depth < OWNER_DEPTH_LIMIT; ++depth) {
        CharClient::ICharacter* owner = character->GetOwner();
        if (!owner || owner == character)
            break;
        character = owner;
    }
    for (auto& [id, battle] : m_battles)
        if (battle->IsParticipant(character))
            return battle;
    return nullptr;
}

IMinipetBattle* CContext::GetBattle(uint32_t battleId) {
    return Battle(battleId);
}

CMinipetBattle* CContext::Battle(uint32_t battleId) {
    auto found = m_battles.find(battleId);
    return found == m_battles.end() ? nullptr : found->second;
}

void CContext::AdvanceBattles(float seconds) {
    for (auto& [id, battle] : m_battles)
        battle->AdvanceBattle(seconds);
}

// Takes each battle out of the map before deleting it, because its destructor calls observers, who
// may ask the context for battles. Starting from begin() each time keeps no iterator across those
// calls.
void CContext::ClearBattles() {
    while (!m_battles.empty()) {
        CMinipetBattle* battle = m_battles.begin()->second;
        m_battles.erase(m_battles.begin());
        MemDelete(battle);
    }
}

// Null and already registered observers are ignored, so an observer that is added twice hears each
// event once.
void CContext::AddNotify(IContextNotify* notify) {
    if (notify && !m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IContextNotify* notify) {
    m_notify.Remove(notify);
}

bool CContext::CreateBattle(uint32_t battleId, uint32_t state, const Vec3& position, float facing) {
    // Refusing a known id keeps the existing battle; overwriting its map entry would lose the only
    // owning pointer.
    if (m_battles.count(battleId)) {
        LogPrintf(LOG_ERROR, u"MinipetBattle: battle %u is created again.", battleId);
        return false;
    }
    auto* battle = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CMinipetBattle)(this, battleId, state,
                                                                                         position, facing);
    m_battles[battleId] = battle;
    return true;
}

bool CContext::DestroyBattle(uint32_t battleId) {
    auto found = m_battles.find(battleId);
    if (found == m_battles.end()) {
        LogPrintf(LOG_ERROR, u"MinipetBattle: there is no battle %u to destroy.", battleId);
        return false;
    }
    // The pointer is copied first because erasing the entry invalidates the iterator.
    CMinipetBattle* battle = found->second;
    m_battles.erase(found);
    MemDelete(battle);
    return true;
}

}  // namespace MinipetBattleClient

void* MinipetBattleClientCreate() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, MinipetBattleClient::CContext)();
}

// Takes the pointer that MinipetBattleClientCreate returned. It was a CContext pointer when it
// became void, so it must be cast back to that exact type and not to the interface.
void MinipetBattleClientDestroy(void* context) {
    MemDelete(static_cast<MinipetBattleClient::CContext*>(context));
}
