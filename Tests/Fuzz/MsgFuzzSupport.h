/*
 * Declares message tables in two formats, registers both on one protocol and points them at
 * handlers that count their calls. Register must run before a connection is created on PROTOCOL;
 * both targets call it from FuzzInit. A message that matches a table ends in CmdHandler or
 * DefHandler, which share the counter s_calls and report 1.
 */
#pragma once
// The message schemas of the two message-connection targets: form A and
// form B receive entries of every field kind on a protocol of their own.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"

#include <cstring>

namespace MsgFuzz {

constexpr uint32_t PROTOCOL = 6;

constexpr uint32_t CMD(uint32_t type, uint32_t sizeLog2, uint32_t count) {
    return MSG_FIELD_CMD(type, sizeLog2, count);
}

// Form B: integers, text, variable data and a structure array.
inline const uint32_t RECV_INTS[] = {10, 0x404, 0x204, 0x104};
// A sizeLog2 of 1 makes each element 2 bytes wide, which fits the 16-bit characters that the seeds
// write after a 16-bit count.
inline const uint32_t RECV_TEXT[] = {11, CMD(7, 1, 16)};
inline const uint32_t RECV_VAR[] = {12, 0x200B, 0x6};
// The entries after CMD(12, 0, 3) describe one array element: a word and a short text.
inline const uint32_t RECV_STRUCT[] = {13, 0x404, CMD(12, 0, 3), 0x204, CMD(7, 1, 4)};
inline const uint32_t RECV_ID_ONLY[] = {14};
inline const uint32_t RECV_WIDE[] = {16, 0x804, 0x003, 0x305};

// Form A: every field kind.
inline MsgFieldDef s_item[] = {
    {MP_WORD, u"", 0, nullptr, 0, 0},
    {MP_CSTRING, u"", 5, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// The MP_MSGID row holds the message's id, here 20, in the column where other rows hold a size.
inline MsgFieldDef s_rich[] = {
    {MP_MSGID, u"", 20, nullptr, 0, 0},
    {MP_BYTE, u"", 0, nullptr, 0, 0},
    {MP_WORD, u"", 0, nullptr, 0, 0},
    {MP_QWORD, u"", 0, nullptr, 0, 0},
    {MP_DATA8, u"", 0, nullptr, 0, 0},
    {MP_STRING, u"", 6, nullptr, 0, 0},
    {MP_ARRAY_FIXED, u"", 2, s_item, 0, 0},
    {MP_BUFFER_FIXED, u"", 3, nullptr, 0, 0},
    {MP_BUFFER_VAR_LARGE, u"", 300, nullptr, 0, 0},
    {MP_ALIGN, u"", 8, nullptr, 0, 0},
    {MP_ADDRESS, u"", 0, nullptr, 0, 0},
    {MP_END_PADDED, u"", 0, nullptr, 0, 0},
};
inline MsgFieldDef s_lists[] = {
    {MP_MSGID, u"", 21, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_STRING, u"", 8, nullptr, 0, 0},
    {MP_BUFFER_VAR_SMALL, u"", 6, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"", 3, s_item, 0, 0},
    {MP_ARRAY_VAR_LARGE, u"", 2, s_item, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

inline int s_calls = 0;

inline int32_t CmdHandler(const void*, void*) {
    ++s_calls;
    return 1;
}

inline int32_t DefHandler(uintptr_t, void*) {
    ++s_calls;
    return 1;
}

inline void Register() {
    static bool s_done = false;
    if (s_done)
        return;
    s_done = true;
    // Static, so the tables outlive this call whether or not the channel copies them.
    static const MsgCmdRecvDef recvs[] = {
        MsgCmdRecv(RECV_INTS, CmdHandler),   MsgCmdRecv(RECV_TEXT, CmdHandler),    MsgCmdRecv(RECV_VAR, CmdHandler),
        MsgCmdRecv(RECV_STRUCT, CmdHandler), MsgCmdRecv(RECV_ID_ONLY, CmdHandler), MsgCmdRecv(RECV_WIDE, CmdHandler),
    };
    static const uint32_t SEND_INT[] = {51, 0x404};
    static const MsgCmdSendDef sends[] = {MsgCmdSend(SEND_INT)};
    // The counts 1 and 6 are written by hand, as is the 2 below; a new row needs its count raised
    // too.
    MsgChannelRegisterCmds(PROTOCOL, 0, sends, 1, recvs, 6);
    static const MsgRecvDef recvsA[] = {{s_rich, DefHandler}, {s_lists, DefHandler}};
    MsgChannelRegister(PROTOCOL, 0, 0, nullptr, 2, recvsA);
}

}  // namespace MsgFuzz
