// The module's slot, its start-up and its messages.

#include "Game/MinipetBattle/MpbBattle.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Services/Msg/MsgSchema.h"

#include <iterator>
#include <mutex>

using namespace MinipetBattleClient;

namespace {

#pragma pack(push, 1)
// Packed to lie on the message bytes as they are: 2 + 4 + 1 + 12 + 4 = 23. Natural alignment would
// pad it to 28 and shift every field after msgId.
struct MsgCreate {
    uint16_t msgId;
    uint32_t battleId;
    uint8_t state;
    float position[3];
    float facing;
};
struct MsgBattle {
    uint16_t msgId;
    uint32_t battleId;
};
struct MsgAddPlayer {
    uint16_t msgId;
    uint32_t battleId;
    uint32_t playerId;
};
struct MsgPlacement {
    uint16_t msgId;
    uint32_t battleId;
    float position[3];
    float facing;
};
struct MsgState {
    uint16_t msgId;
    uint32_t battleId;
    uint8_t state;
};
// An agentId of 0 means that the player has no character.
struct MsgPlayerCharacter {
    uint16_t msgId;
    uint32_t battleId;
    uint32_t agentId;
    uint8_t playerIndex;
};
// Shared by the minipet and order messages; an id of 0 empties the slot.
struct MsgHandSlot {
    uint16_t msgId;
    uint32_t battleId;
    uint16_t id;
    uint8_t slot;
};
#pragma pack(pop)
// These catch lost packing or a changed field at compile time. They check sizes alone, so two
// swapped fields of equal size would pass.
static_assert(sizeof(MsgCreate) == 23);
static_assert(sizeof(MsgPlacement) == 22);
static_assert(sizeof(MsgPlayerCharacter) == 11);
static_assert(sizeof(MsgHandSlot) == 9);

// Replaces what MinipetBattleClientContext returns and nothing more: the message handlers below go
// on using the prop slot.
MinipetBattleClient::IContext* s_override = nullptr;

// The slot holds a void pointer, so the cast is right only if a CContext address was stored there,
// not that of some other IContext.
CContext* Context() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<CContext*>(prop->slot[PROP_SLOT_MINIPET_BATTLE_CLIENT]) : nullptr;
}

// The packed fields are read by value: they need not be aligned.
template <typename T>
Vec3 PositionOf(const T& m) {
    return Vec3{m.position[0], m.position[1], m.position[2]};
}

// Runs the handler on the thread's context and its battle; a message for a
// battle that is not there is logged and left out.
template <typename T, typename F>
int32_t OnBattle(void* msg, F&& handle) {
    // T must be the struct for the message's field table, with msgId and battleId among its
    // fields.
    const T& m = *static_cast<const T*>(msg);
    CContext* context = Context();
    if (!context) {
        LogPrintf(LOG_ERROR, u"MinipetBattle: message %u arrived without the module's context.", m.msgId);
        // A refused message still returns 1, like an applied one; the log is where the difference
        // shows.
        return 1;
    }
    CMinipetBattle* battle = context->Battle(m.battleId);
    if (!battle) {
        LogPrintf(LOG_ERROR, u"MinipetBattle: message %u names no battle %u.", m.msgId, m.battleId);
        return 1;
    }
    handle(*battle, m);
    return 1;
}

int32_t RecvCreate(uintptr_t, void* msg) {
    const MsgCreate& m = *static_cast<const MsgCreate*>(msg);
    // Does not go through OnBattle, which would reject the message because its battle does not
    // exist yet.
    if (CContext* context = Context())
        context->CreateBattle(m.battleId, m.state, PositionOf(m), m.facing);
    return 1;
}

int32_t RecvDestroy(uintptr_t, void* msg) {
    const MsgBattle& m = *static_cast<const MsgBattle*>(msg);
    // Passes the id and not a battle, since the context has to drop the map entry too;
    // DestroyBattle handles an unknown id.
    if (CContext* context = Context())
        context->DestroyBattle(m.battleId);
    return 1;
}

int32_t RecvAddPlayer(uintptr_t, void* msg) {
    // The lambda drops the bool from AddPlayer, so a refusal does not travel back to the channel.
    // The other handlers do the same with their setters.
    return OnBattle<MsgAddPlayer>(msg, [](CMinipetBattle& b, const MsgAddPlayer& m) { b.AddPlayer(m.playerId); });
}

int32_t RecvPlacement(uintptr_t, void* msg) {
    return OnBattle<MsgPlacement>(
        msg, [](CMinipetBattle& b, const MsgPlacement& m) { b.SetPlacement(PositionOf(m), m.facing); });
}

int32_t RecvState(uintptr_t, void* msg) {
    return OnBattle<MsgState>(msg, [](CMinipetBattle& b, const MsgState& m) { b.SetBattleState(m.state); });
}

int32_t RecvPlayerCharacter(uintptr_t, void* msg) {
    return OnBattle<MsgPlayerCharacter>(msg, [](CMinipetBattle& b, const MsgPlayerCharacter& m) {
        CharClient::CContext* chars = CharClientContext();
        // Agent 0 skips the lookup and passes null on, which clears the player's character.
        // Without a character context the result is null as well.
        CharClient::ICharacter* character = m.agentId && chars ? chars->CharacterFind(m.agentId) : nullptr;
        b.SetPlayerCharacter(m.playerIndex, character);
    });
}

int32_t RecvHandMinipet(uintptr_t, void* msg) {
    return OnBattle<MsgHandSlot>(msg, [](CMinipetBattle& b, const MsgHandSlot& m) { b.SetHandMinipet(m.slot, m.id); });
}

int32_t RecvHandOrder(uintptr_t, void* msg) {
    return OnBattle<MsgHandSlot>(msg, [](CMinipetBattle& b, const MsgHandSlot& m) { b.SetHandOrder(m.slot, m.id); });
}

// Short forms for the field rows, undefined again after the tables.
#define F(kind) {kind, u"", 0, nullptr, 0, 0}
#define ID(id) {MP_MSGID, u"", id, nullptr, 0, 0}

// Rows follow the struct's fields in order: id, dword, byte, 12 bytes of position, 4 of facing,
// adding up to the 23 of MsgCreate. A change here needs the same change in the struct.
MsgFieldDef RECV_CREATE[] = {ID(0x162), F(MP_DWORD), F(MP_BYTE), F(MP_DATA12), F(MP_DATA4), F(MP_END)};
MsgFieldDef RECV_DESTROY[] = {ID(0x163), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_ADD_PLAYER[] = {ID(0x164), F(MP_DWORD), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_PLACEMENT[] = {ID(0x165), F(MP_DWORD), F(MP_DATA12), F(MP_DATA4), F(MP_END)};
MsgFieldDef RECV_STATE[] = {ID(0x166), F(MP_DWORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_PLAYER_CHARACTER[] = {ID(0x167), F(MP_DWORD), F(MP_DWORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_HAND_MINIPET[] = {ID(0x168), F(MP_DWORD), F(MP_WORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_HAND_ORDER[] = {ID(0x169), F(MP_DWORD), F(MP_WORD), F(MP_BYTE), F(MP_END)};

// What the client sends: the two plays carry a slot byte, leaving carries nothing but its id.
MsgFieldDef SEND_PLAY_HAND_MINIPET[] = {ID(0x67), F(MP_BYTE), F(MP_END)};
MsgFieldDef SEND_REQUEST_LEAVE[] = {ID(0x68), F(MP_END)};
MsgFieldDef SEND_PLAY_HAND_ORDER[] = {ID(0x69), F(MP_BYTE), F(MP_END)};

#undef F
#undef ID

MsgFieldDef* const SEND[] = {SEND_PLAY_HAND_MINIPET, SEND_REQUEST_LEAVE, SEND_PLAY_HAND_ORDER};
// Each table must stand beside the handler that casts to its layout. The handlers share one
// signature, so a wrong pairing would compile and read the wrong fields.
const MsgRecvDef RECV[] = {
    {RECV_CREATE, RecvCreate},
    {RECV_DESTROY, RecvDestroy},
    {RECV_ADD_PLAYER, RecvAddPlayer},
    {RECV_PLACEMENT, RecvPlacement},
    {RECV_STATE, RecvState},
    {RECV_PLAYER_CHARACTER, RecvPlayerCharacter},
    {RECV_HAND_MINIPET, RecvHandMinipet},
    {RECV_HAND_ORDER, RecvHandOrder},
};

// Hands over the slot's functions and does not build a context itself. There is nothing to undo at
// exit, hence the null.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_MINIPET_BATTLE_CLIENT, MinipetBattleClientCreate);
    PropSetDestroyFunc(PROP_SLOT_MINIPET_BATTLE_CLIENT, MinipetBattleClientDestroy);
    MinipetBattleClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_MINIPET_BATTLE, "Game.MinipetBattle.Context", Startup);

}  // namespace

MinipetBattleClient::IContext* MinipetBattleClientContext() {
    // The override wins even when the slot holds a context.
    if (s_override)
        return s_override;
    return Context();
}

void MinipetBattleClientContextSet(MinipetBattleClient::IContext* context) {
    // Null takes the override away, and lookups go back to the slot.
    s_override = context;
}

void MinipetBattleClientRegisterMsgs() {
    // Both Startup and the test fixture call this, the fixture once per test; the flag keeps the
    // channel from being registered twice in one process.
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(SEND)), SEND,
                           static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}
