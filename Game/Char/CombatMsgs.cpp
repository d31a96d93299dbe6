/*
 * Receives the three buff messages from the server and passes them to the current combat buff
 * context. Each message has a packed struct, a field table describing the same layout, and a
 * handler that reads the struct; the RECV table pairs the last two. A startup entry registers that
 * table with the game protocol.
 */
#include "Game/Char/CombatMsgs.h"

#include "Core/Common/Startup.h"
#include "Game/Char/CombatBuffContext.h"

#include <iterator>
#include <mutex>

namespace CombatBuff {

namespace {

#pragma pack(push, 1)
// Packed, so the fields follow each other without gaps: targetAgentId sits at offset 2, where
// normal alignment would put it at 4. Fields must match RECV_BUFF_ACTIVATE in order and size.
struct MsgBuffActivate {
    uint16_t msgId;
    uint32_t targetAgentId;
    uint32_t buffId;
};
// 24 bytes: the 2-byte id, five 4-byte fields and two single bytes, in the order of RECV_BUFF_ADD.
struct MsgBuffAdd {
    uint16_t msgId;
    uint32_t targetAgentId;
    uint32_t sourceAgentId;
    uint32_t skillId;
    uint32_t buffId;
    uint32_t value;
    uint8_t count;
    uint8_t active;
};
struct MsgBuffRemove {
    uint16_t msgId;
    uint32_t targetAgentId;
    uint32_t sourceAgentId;
    uint32_t buffId;
};
#pragma pack(pop)

// The cast relies on RECV pairing this handler with the table of the same message. The context is
// fetched for each message, so one installed later gets the next message.
int32_t RecvBuffActivate(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgBuffActivate*>(msg);
    CombatBuffContext()->ActivateBuff(m.targetAgentId, m.buffId);
    return 1;
}

int32_t RecvBuffAdd(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgBuffAdd*>(msg);
    CombatBuffContext()->AddBuff(m.targetAgentId, m.sourceAgentId, m.skillId, m.buffId, m.value, m.count, m.active);
    return 1;
}

int32_t RecvBuffRemove(uintptr_t, void* msg) {
    const auto& m = *static_cast<const MsgBuffRemove*>(msg);
    CombatBuffContext()->RemoveBuff(m.targetAgentId, m.sourceAgentId, m.buffId);
    return 1;
}

MsgFieldDef RECV_BUFF_ACTIVATE[] = {
    {MP_MSGID, u"", COMBAT_SMSG_BUFF_ACTIVATE, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// Entries are matched to MsgBuffAdd by position, as their names are empty. Adding or moving a
// field means changing the struct and this table together.
MsgFieldDef RECV_BUFF_ADD[] = {
    {MP_MSGID, u"", COMBAT_SMSG_BUFF_ADD, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_BYTE, u"", 0, nullptr, 0, 0},
    {MP_BYTE, u"", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_BUFF_REMOVE[] = {
    {MP_MSGID, u"", COMBAT_SMSG_BUFF_REMOVE, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

const MsgRecvDef RECV[] = {
    {RECV_BUFF_ACTIVATE, RecvBuffActivate},
    {RECV_BUFF_ADD, RecvBuffAdd},
    {RECV_BUFF_REMOVE, RecvBuffRemove},
};

}  // namespace

// The count is written unconditionally, so the pointer must not be null. The returned table is
// static and must not be freed.
const MsgRecvDef* CombatGetMsgRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(RECV));
    return RECV;
}

void CombatRegisterMsgs() {
    // The function is public and startup calls it too; the flag keeps a second call from
    // registering the table again.
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

}  // namespace CombatBuff

namespace {

StartupExitFn Startup() {
    CombatBuff::CombatRegisterMsgs();
    // There is no exit function to hand back, as nothing here is undone at shutdown.
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_CHAR, "Game.Char.CombatMsgs", Startup);

}  // namespace
