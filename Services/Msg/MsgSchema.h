#pragma once
// Message schemas and the channels that hold them.
//
// A schema describes one message, field by field: how it lies in memory
// (the structure a module fills or reads) and how it travels on the wire.
// Form A is an array of MsgFieldDef records, form B an array of 32-bit
// field commands. Schemas are grouped into channels, one per protocol and
// side; a connection finds there, by 16-bit message id, the schema to pack
// an outgoing message with and the schema and handler of an incoming one.
//
// In-memory form A structures are packed (no padding); their pointer fields
// take 8 bytes. The wire form never depends on the pointer width.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"

#include <cstddef>

struct MsgConn;

//============================================================================
// Form A: field records
//============================================================================

enum EMsgFieldType : uint32_t {
    MP_END = 0,
    MP_MSGID = 1,
    MP_BYTE = 2,
    MP_WORD = 3,
    MP_DWORD = 4,
    MP_QWORD = 5,
    MP_DATA4 = 6,
    MP_DATA8 = 7,
    MP_DATA12 = 8,
    MP_DATA16 = 9,
    MP_BYTES16 = 10,
    MP_STRING = 11,             // pointer to 16-bit text
    MP_ARRAY_FIXED = 12,        // pointer to param items
    MP_ARRAY_VAR_SMALL = 13,    // 8-bit count, pointer
    MP_ARRAY_VAR_LARGE = 14,    // 16-bit count, pointer
    MP_BUFFER_FIXED = 15,       // pointer to param bytes
    MP_BUFFER_VAR_SMALL = 16,   // 8-bit count, pointer
    MP_BUFFER_VAR_LARGE = 17,   // 16-bit count, pointer
    MP_ALIGN = 18,              // byte buffers only
    MP_END_PADDED = 19,         // byte buffers only
    MP_CSTRING = 20,            // pointer to 8-bit text
    MP_ADDRESS = 21,            // NetAddress as it lies in memory
    MP_TYPES = 22,
};

struct MsgFieldDef {
    uint32_t fieldType;
    const wchar* name;
    // The message id for MP_MSGID; the maximum count, characters or bytes of
    // variable fields; the item count or byte count of the fixed arrays and
    // buffers; the alignment of MP_ALIGN.
    uint32_t param;
    // The item schema of the three array types.
    MsgFieldDef* refTypeDef;
    // Computed on first use: on record 0 the schema's structure size and
    // largest wire size; on an array field the item schema's structure size;
    // on a variable field that field's largest wire size.
    uint32_t defSize;
    uint32_t maxSize;
};

// Structure bytes of a field type in memory (pointers are 8 bytes).
uint32_t MsgFieldStructBytes(uint32_t fieldType);
// Computes and caches defSize and maxSize of a schema (idempotent); returns
// record 0.
MsgFieldDef* MsgSchemaPrepare(MsgFieldDef* schema);

// Form A receive handler: (the word behind the dispatch's user-data pointer,
// 0 when there is none; the unpacked structure); nonzero for success.
using MsgRecvHandler = int32_t (*)(uintptr_t userWord, void* msg);

struct MsgRecvDef {
    MsgFieldDef* defArray;
    MsgRecvHandler dispatch;
};

//============================================================================
// Form B: field commands
//============================================================================

enum EMsgFieldCmdType : uint32_t {
    MSG_FIELD_DWORD = 0,
    MSG_FIELD_DWORD1 = 1,
    MSG_FIELD_DWORD2 = 2,
    MSG_FIELD_DWORD3 = 3,
    MSG_FIELD_INT = 4,
    MSG_FIELD_BYTES = 5,
    MSG_FIELD_VAR_DATA = 6,
    MSG_FIELD_WSTRING = 7,
    MSG_FIELD_INT_B = 8,
    MSG_FIELD_BYTES_B = 9,
    MSG_FIELD_VAR_DATA_B = 10,
    MSG_FIELD_VAR_COUNT = 11,
    MSG_FIELD_STRUCT = 12,
};

constexpr uint32_t MSG_FIELD_TYPE_GET(uint32_t cmd) {
    return cmd & 0xF;
}
// Base-2 logarithm of the element size.
constexpr uint32_t MSG_FIELD_INDEX_GET(uint32_t cmd) {
    return (cmd >> 4) & 0xF;
}
constexpr uint32_t MSG_FIELD_COUNT_GET(uint32_t cmd) {
    return cmd >> 8;
}
constexpr uint32_t MSG_FIELD_CMD(uint32_t type, uint32_t sizeLog2, uint32_t count) {
    return type | (sizeLog2 << 4) | (count << 8);
}

constexpr uint32_t MSG_MAX_BUFFER_SIZE = 8192;
constexpr uint32_t MSG_FIELD_MAX_STRUCT_COUNT = 128;
constexpr uint32_t MSG_MAX_WORD = 65535;

// Form B receive handler: (the structure, the dispatch's user-data pointer);
// nonzero for success.
using MsgCmdHandler = int32_t (*)(const void* msg, void* userData);

struct MsgCmdSendDef {
    const uint32_t* cmds;
    uint32_t count;
};

struct MsgCmdRecvDef {
    const uint32_t* cmds;
    uint32_t count;
    MsgCmdHandler dispatch;
};

// Table entries from a schema's command array.
template <size_t N>
constexpr MsgCmdSendDef MsgCmdSend(const uint32_t (&cmds)[N]) {
    return {cmds, static_cast<uint32_t>(N)};
}
template <size_t N>
constexpr MsgCmdRecvDef MsgCmdRecv(const uint32_t (&cmds)[N], MsgCmdHandler handler) {
    return {cmds, static_cast<uint32_t>(N), handler};
}

// The largest form B field of a protocol and side in one direction.
uint32_t MsgMaxFieldBytes(uint32_t protocolId, uint32_t side, bool send);
// Validates a form B schema against maxFieldBytes and returns its structure
// size. Every error is a failed assertion.
uint32_t MsgCmdsStructBytes(const uint32_t* cmds, uint32_t count, uint32_t maxFieldBytes);

//============================================================================
// Channels
//============================================================================

// The channel's protocol ids for the client (side 0).
constexpr uint32_t MSG_PROTOCOL_GAME = 0;
constexpr uint32_t MSG_PROTOCOL_AUTH = 3;

namespace Msg {

struct CmdSendEntry {
    const uint32_t* cmds;
    uint32_t count;
    uint32_t structBytes;
};

struct CmdRecvEntry {
    const uint32_t* cmds;
    uint32_t count;
    MsgCmdHandler dispatch;
    uint32_t structBytes;
};

// The schemas and handlers of one protocol and side.
class IMsgChannel : public CRefObject {
public:
    IMsgChannel(uint32_t protocolId, uint32_t side);
    ~IMsgChannel() override;

    uint32_t GetProtocolId() const { return m_protocolId; }
    uint32_t GetSide() const { return m_side; }
    uint32_t GetMaxRecvBytes() const { return m_maxRecvBytes; }

    // Entries by message id; null beyond the table or for an empty slot.
    const CmdSendEntry* GetCmdSend(uint32_t msgId) const;
    const CmdRecvEntry* GetCmdRecv(uint32_t msgId) const;
    MsgFieldDef* GetSend(uint32_t msgId) const;
    const MsgRecvDef* GetRecv(uint32_t msgId) const;

    // Written by registration only, under the channel lock.
    TLink<IMsgChannel> m_link;
    uint32_t m_protocolId;
    uint32_t m_side;
    uint32_t m_maxRecvBytes = 0;
    TFArray<CmdSendEntry> m_cmdSend;
    TFArray<CmdRecvEntry> m_cmdRecv;
    TFArray<MsgFieldDef*> m_send;
    TFArray<MsgRecvDef> m_recv;
};

}  // namespace Msg

// Form A registration: send schemas and receive entries of a protocol and
// side. Every schema or table error is a failed assertion.
void MsgChannelRegister(uint32_t protocolId, uint32_t side, uint32_t sendCount, MsgFieldDef* const* sendSchemas,
                        uint32_t recvCount, const MsgRecvDef* recvDefs);
// Form B registration.
void MsgChannelRegisterCmds(uint32_t protocolId, uint32_t side, const MsgCmdSendDef* sendDefs, uint32_t sendCount,
                            const MsgCmdRecvDef* recvDefs, uint32_t recvCount);
// The channel with an added reference and its largest receive size, or null.
Msg::IMsgChannel* MsgChannelFind(uint32_t protocolId, uint32_t side, uint32_t* maxRecvBytes);
// Drops a reference; the channel is deleted at 0.
void MsgChannelRelease(Msg::IMsgChannel* channel);

//============================================================================
// The per-thread message property
//============================================================================

struct MsgPerfCount {
    uint32_t count;
    uint32_t bytes;
};

struct MsgScratchBlock;

struct MsgProp {
    MsgScratchBlock* blockCurr = nullptr;
    MsgScratchBlock* usedBlocks = nullptr;
    MsgScratchBlock* freeBlocks = nullptr;
    TFArray<MsgConn*> msgConns;
    TFArray<MsgPerfCount> recvCounts;
    TFArray<MsgPerfCount> sentCounts;

    MsgProp();
    ~MsgProp();
    MsgProp(const MsgProp&) = delete;
    MsgProp& operator=(const MsgProp&) = delete;
};

constexpr uint32_t MSG_SCRATCH_BLOCK_BYTES = 4096;

// The calling thread's property: from its prop context, or from the default
// context when the thread has none. A context without one is a failed
// assertion.
MsgProp* MsgPropGet();
// The prop slot's create and destroy functions.
void* MsgPropCreate();
void MsgPropDestroy(void* prop);

MsgConn* MsgPropGetConn();
void MsgPropSetConn(uint32_t playerId, MsgConn* msgConn);
void MsgPropRemoveConn(uint32_t playerId, MsgConn* msgConn);

// Scratch memory for unpacked structures; lives until recycled. Blocks are
// 8-byte aligned and requests are rounded up to 8 bytes.
void* MsgScratchAlloc(MsgProp* prop, uint32_t bytes);
void MsgScratchRecycle(MsgProp* prop);
void MsgScratchFreeAll(MsgProp* prop);
