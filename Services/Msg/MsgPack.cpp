#include "Services/Msg/MsgPack.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Msg/MsgInt.h"
#include "Services/Msg/MsgPerf.h"

#include <cstring>

namespace {

constexpr const char* FUNC_PACK = "Msg::MsgPack";
constexpr const char* FUNC_STREAM = "Msg::DispatchStream";
constexpr const char* FUNC_PROCESS = "Msg::MsgProcess";

constexpr uint8_t RECV_FILL = 0xDD;
// Slack over a receive schema's largest wire size before a message that has
// not ended counts as invalid.
constexpr uint32_t RECV_SLACK_BYTES = 8;

const char* const s_fieldNames[MP_TYPES] = {
    "MP_END",         "MP_MSGID",          "MP_BYTE",           "MP_WORD",
    "MP_DWORD",       "MP_QWORD",          "MP_DATA4",          "MP_DATA8",
    "MP_DATA12",      "MP_DATA16",         "MP_BYTES16",        "MP_STRING",
    "MP_ARRAY_FIXED", "MP_ARRAY_VAR_SMALL", "MP_ARRAY_VAR_LARGE", "MP_BUFFER_FIXED",
    "MP_BUFFER_VAR_SMALL", "MP_BUFFER_VAR_LARGE", "MP_ALIGN", "MP_END_PADDED",
    "MP_CSTRING",     "MP_ADDRESS",
};

template <typename T>
T Read(const uint8_t* p) {
    T value;
    memcpy(&value, p, sizeof(T));
    return value;
}

template <typename T>
void Write(uint8_t* p, T value) {
    memcpy(p, &value, sizeof(T));
}

uint32_t Round8(uint32_t bytes) {
    return (bytes + 7u) & ~7u;
}

void SetError(MsgResult* result, const char* error, const char* function, const MsgConn* mc, uint32_t line) {
    Msg::ResultSet(result, mc, error, function, __FILE__, line);
}

//============================================================================
// Form A packing
//============================================================================

struct PackOut {
    MsgConn* mc;
    TFArray<uint8_t>* buffer;
    uint32_t start;
    uint32_t* wireBytes;

    void Put(const void* data, uint32_t elemBytes, uint32_t count) {
        const uint32_t bytes = elemBytes * count;
        if (!bytes)
            return;
        if (mc)
            Msg::MsgConnWrite(mc, data, elemBytes, count);
        else
            memcpy(ByteArrayAppend(*buffer, bytes), data, bytes);
        *wireBytes += bytes;
    }

    void PutZeros(uint32_t bytes) {
        static const uint8_t zeros[64] = {};
        while (bytes) {
            const uint32_t n = bytes < sizeof(zeros) ? bytes : static_cast<uint32_t>(sizeof(zeros));
            Put(zeros, 1, n);
            bytes -= n;
        }
    }

    void Align(uint32_t alignment) {
        ASSERTMSG(mc == nullptr, "buffer.mc == NULL");
        if (mc || !alignment)
            return;
        const uint32_t offset = buffer->Count() - start;
        PutZeros((alignment - offset % alignment) % alignment);
    }
};

bool PackFields(MsgResult* result, MsgFieldDef* schema, PackOut& out, const uint8_t*& msg, const uint8_t* msgEnd);

bool PackItems(MsgResult* result, MsgFieldDef* def, PackOut& out, const uint8_t* items, uint32_t count) {
    MsgFieldDef* item = def->refTypeDef;
    if (!count)
        return true;
    if (!item || !items) {
        SetError(result, s_fieldNames[def->fieldType], FUNC_PACK, out.mc, __LINE__);
        return false;
    }
    const uint32_t itemBytes = MsgSchemaPrepare(item)[0].defSize;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* cursor = items + static_cast<size_t>(i) * itemBytes;
        if (!PackFields(result, item, out, cursor, cursor + itemBytes)) {
            SetError(result, s_fieldNames[def->fieldType], FUNC_PACK, out.mc, __LINE__);
            return false;
        }
    }
    return true;
}

bool PackFields(MsgResult* result, MsgFieldDef* schema, PackOut& out, const uint8_t*& msg, const uint8_t* msgEnd) {
    for (MsgFieldDef* def = schema;; ++def) {
        const uint32_t type = def->fieldType;
        if (type >= MP_TYPES) {
            DEFAULT_FATAL(def->fieldType);
            return false;
        }
        if (type == MP_END)
            return true;
        const uint32_t structBytes = MsgFieldStructBytes(type);
        if (msgEnd && msg + structBytes > msgEnd) {
            SetError(result, "Bad size", FUNC_PACK, out.mc, __LINE__);
            return false;
        }
        switch (type) {
            case MP_MSGID:
            case MP_WORD:
                out.Put(msg, 2, 1);
                break;
            case MP_BYTE:
                out.Put(msg, 1, 1);
                break;
            case MP_DWORD:
            case MP_DATA4:
                out.Put(msg, 4, 1);
                break;
            case MP_QWORD:
                out.Put(msg, 8, 1);
                break;
            case MP_DATA8:
                out.Put(msg, 4, 2);
                break;
            case MP_DATA12:
                out.Put(msg, 4, 3);
                break;
            case MP_DATA16:
                out.Put(msg, 4, 4);
                break;
            case MP_BYTES16:
                out.Put(msg, 1, 16);
                break;
            case MP_ADDRESS:
                out.Put(msg, 1, 28);
                break;
            case MP_STRING: {
                const wchar* text = Read<const wchar*>(msg);
                const uint32_t length = text ? StrLen(text) : 0;
                if (length + 1 > def->param) {
                    SetError(result, "MP_STRING too long", FUNC_PACK, out.mc, __LINE__);
                    return false;
                }
                out.Put(text, 2, length);
                const uint16_t terminator = 0;
                out.Put(&terminator, 2, 1);
                break;
            }
            case MP_CSTRING: {
                const char* text = Read<const char*>(msg);
                const uint32_t length = text ? StrLen(text) : 0;
                if (length + 1 > def->param) {
                    SetError(result, "MP_CSTRING too long", FUNC_PACK, out.mc, __LINE__);
                    return false;
                }
                out.Put(text, 1, length);
                const uint8_t terminator = 0;
                out.Put(&terminator, 1, 1);
                break;
            }
            case MP_ARRAY_FIXED:
                if (!PackItems(result, def, out, Read<const uint8_t*>(msg), def->param))
                    return false;
                break;
            case MP_ARRAY_VAR_SMALL:
            case MP_ARRAY_VAR_LARGE: {
                const bool small = type == MP_ARRAY_VAR_SMALL;
                const uint32_t count = small ? msg[0] : Read<uint16_t>(msg);
                if (count > def->param) {
                    SetError(result, s_fieldNames[type], FUNC_PACK, out.mc, __LINE__);
                    return false;
                }
                out.Put(msg, small ? 1 : 2, 1);
                if (!PackItems(result, def, out, Read<const uint8_t*>(msg + (small ? 1 : 2)), count))
                    return false;
                break;
            }
            case MP_BUFFER_FIXED: {
                const uint8_t* data = Read<const uint8_t*>(msg);
                if (!data && def->param) {
                    SetError(result, "MP_BUFFER_FIXED", FUNC_PACK, out.mc, __LINE__);
                    return false;
                }
                out.Put(data, 1, def->param);
                break;
            }
            case MP_BUFFER_VAR_SMALL:
            case MP_BUFFER_VAR_LARGE: {
                const bool small = type == MP_BUFFER_VAR_SMALL;
                const uint32_t count = small ? msg[0] : Read<uint16_t>(msg);
                const uint8_t* data = Read<const uint8_t*>(msg + (small ? 1 : 2));
                if (count > def->param || (count && !data)) {
                    SetError(result, s_fieldNames[type], FUNC_PACK, out.mc, __LINE__);
                    return false;
                }
                out.Put(msg, small ? 1 : 2, 1);
                out.Put(data, 1, count);
                break;
            }
            case MP_ALIGN:
                out.Align(def->param);
                break;
            case MP_END_PADDED:
                out.Align(4);
                return true;
            default:
                break;
        }
        msg += structBytes;
    }
}

//============================================================================
// Form A unpacking
//============================================================================

enum EUnpack {
    UNPACK_COMPLETE,
    UNPACK_INCOMPLETE,
    UNPACK_INVALID,
};

// A first pass without a destination measures the message and the memory
// its contents take; the second pass writes them.
struct UnpackCtx {
    const uint8_t* wire;
    uint32_t avail;
    uint32_t pos = 0;
    bool measure = true;
    uint32_t allocBytes = 0;
    MsgProp* prop = nullptr;   // contents from the thread's scratch memory
    uint8_t* arena = nullptr;  // or from a block measured before
    uint32_t arenaPos = 0;

    uint32_t Left() const { return avail - pos; }

    uint8_t* Alloc(uint32_t bytes) {
        if (!bytes)
            return nullptr;
        allocBytes += Round8(bytes);
        if (measure)
            return nullptr;
        if (prop)
            return static_cast<uint8_t*>(MsgScratchAlloc(prop, bytes));
        uint8_t* block = arena + arenaPos;
        arenaPos += Round8(bytes);
        return block;
    }
};

EUnpack UnpackFields(UnpackCtx& c, MsgFieldDef* schema, uint8_t* dst);

EUnpack UnpackItems(UnpackCtx& c, MsgFieldDef* def, uint32_t count, uint8_t* slot) {
    MsgFieldDef* item = def->refTypeDef;
    if (!item)
        return UNPACK_INVALID;
    const uint32_t itemBytes = MsgSchemaPrepare(item)[0].defSize;
    uint8_t* items = c.Alloc(count * itemBytes);
    if (!c.measure)
        Write<uint8_t*>(slot, items);
    for (uint32_t i = 0; i < count; ++i) {
        const EUnpack status = UnpackFields(c, item, items ? items + static_cast<size_t>(i) * itemBytes : nullptr);
        if (status != UNPACK_COMPLETE)
            return status;
    }
    return UNPACK_COMPLETE;
}

// A terminated text of elemBytes characters, at most maxChars of them with
// the terminator.
EUnpack UnpackText(UnpackCtx& c, uint32_t elemBytes, uint32_t maxChars, uint8_t* slot) {
    uint32_t chars = 0;
    for (;;) {
        if (chars == maxChars)
            return UNPACK_INVALID;
        if (c.Left() < (chars + 1) * elemBytes)
            return UNPACK_INCOMPLETE;
        const uint8_t* ch = c.wire + c.pos + chars * elemBytes;
        ++chars;
        if (elemBytes == 2 ? !Read<uint16_t>(ch) : !*ch)
            break;
    }
    const uint32_t bytes = chars * elemBytes;
    uint8_t* text = c.Alloc(bytes);
    if (!c.measure) {
        memcpy(text, c.wire + c.pos, bytes);
        Write<uint8_t*>(slot, text);
    }
    c.pos += bytes;
    return UNPACK_COMPLETE;
}

EUnpack UnpackBytes(UnpackCtx& c, uint32_t bytes, uint8_t* slot) {
    if (c.Left() < bytes)
        return UNPACK_INCOMPLETE;
    uint8_t* data = c.Alloc(bytes);
    if (!c.measure) {
        if (bytes)
            memcpy(data, c.wire + c.pos, bytes);
        Write<uint8_t*>(slot, data);
    }
    c.pos += bytes;
    return UNPACK_COMPLETE;
}

// Reads an 8- or 16-bit count, at most max.
EUnpack UnpackCount(UnpackCtx& c, bool small, uint32_t max, uint8_t* slot, uint32_t* count) {
    const uint32_t width = small ? 1 : 2;
    if (c.Left() < width)
        return UNPACK_INCOMPLETE;
    *count = small ? c.wire[c.pos] : Read<uint16_t>(c.wire + c.pos);
    if (*count > max)
        return UNPACK_INVALID;
    if (!c.measure)
        memcpy(slot, c.wire + c.pos, width);
    c.pos += width;
    return UNPACK_COMPLETE;
}

EUnpack UnpackPad(UnpackCtx& c, uint32_t alignment) {
    if (!alignment)
        return UNPACK_COMPLETE;
    const uint32_t pad = (alignment - c.pos % alignment) % alignment;
    if (c.Left() < pad)
        return UNPACK_INCOMPLETE;
    c.pos += pad;
    return UNPACK_COMPLETE;
}

EUnpack UnpackFields(UnpackCtx& c, MsgFieldDef* schema, uint8_t* dst) {
    for (MsgFieldDef* def = schema;; ++def) {
        const uint32_t type = def->fieldType;
        if (type >= MP_TYPES)
            return UNPACK_INVALID;
        if (type == MP_END)
            return UNPACK_COMPLETE;
        const uint32_t structBytes = MsgFieldStructBytes(type);
        EUnpack status = UNPACK_COMPLETE;
        uint32_t count = 0;
        switch (type) {
            case MP_STRING:
                status = UnpackText(c, 2, def->param, dst);
                break;
            case MP_CSTRING:
                status = UnpackText(c, 1, def->param, dst);
                break;
            case MP_ARRAY_FIXED:
                status = UnpackItems(c, def, def->param, dst);
                break;
            case MP_ARRAY_VAR_SMALL:
            case MP_ARRAY_VAR_LARGE: {
                const bool small = type == MP_ARRAY_VAR_SMALL;
                status = UnpackCount(c, small, def->param, dst, &count);
                if (status == UNPACK_COMPLETE)
                    status = UnpackItems(c, def, count, dst ? dst + (small ? 1 : 2) : nullptr);
                break;
            }
            case MP_BUFFER_FIXED:
                status = UnpackBytes(c, def->param, dst);
                break;
            case MP_BUFFER_VAR_SMALL:
            case MP_BUFFER_VAR_LARGE: {
                const bool small = type == MP_BUFFER_VAR_SMALL;
                status = UnpackCount(c, small, def->param, dst, &count);
                if (status == UNPACK_COMPLETE)
                    status = UnpackBytes(c, count, dst ? dst + (small ? 1 : 2) : nullptr);
                break;
            }
            case MP_ALIGN:
                status = UnpackPad(c, def->param);
                break;
            case MP_END_PADDED:
                return UnpackPad(c, 4);
            default:
                // The fixed types: wire and structure alike.
                if (c.Left() < structBytes)
                    return UNPACK_INCOMPLETE;
                if (!c.measure)
                    memcpy(dst, c.wire + c.pos, structBytes);
                c.pos += structBytes;
                break;
        }
        if (status != UNPACK_COMPLETE)
            return status;
        if (dst)
            dst += structBytes;
    }
}

//============================================================================
// Form B parsing
//============================================================================

enum EProcess {
    PROCESS_COMPLETE,
    PROCESS_INCOMPLETE,
    PROCESS_FAILED,
};

struct ProcessIn {
    const uint8_t* data;
    uint32_t avail;
    uint32_t pos;
};

// Takes the wire bytes of the current piece into its structure slot; when
// they are all there, fills the slot's rest and moves past it.
bool TakeSlot(MsgConn* mc, ProcessIn& in, uint32_t wireBytes, uint32_t slotBytes, uint8_t fill) {
    ASSERTMSG(mc->recvWrite + slotBytes <= mc->structBytes, "bytes < remainingBytes");
    uint32_t n = wireBytes - mc->recvFieldOffset;
    if (n > in.avail - in.pos)
        n = in.avail - in.pos;
    if (n) {
        memcpy(mc->structBuffer + mc->recvWrite + mc->recvFieldOffset, in.data + in.pos, n);
        in.pos += n;
        mc->recvFieldOffset += n;
        mc->recvWireBytes += n;
    }
    if (mc->recvFieldOffset < wireBytes)
        return false;
    if (slotBytes > wireBytes)
        memset(mc->structBuffer + mc->recvWrite + wireBytes, fill, slotBytes - wireBytes);
    mc->recvWrite += slotBytes;
    mc->recvFieldOffset = 0;
    return true;
}

void ResetParse(MsgConn* mc) {
    mc->recvCmdEntry = nullptr;
    mc->recvDefEntry = nullptr;
    mc->recvCmd = 0;
    mc->recvStructStart = 0;
    mc->recvStructCount = 0;
    mc->recvFieldOffset = 0;
    mc->recvFieldBytes = 0;
    mc->recvFieldMaxBytes = 0;
    mc->recvPhase = 0;
    mc->recvWrite = 0;
    mc->recvWireBytes = 0;
}

EProcess BadCount(MsgResult* result, MsgConn* mc, uint32_t line) {
    mc->errorState = MSG_ERROR_BAD_COUNT;
    SetError(result, "BAD_COUNT", FUNC_PROCESS, mc, line);
    return PROCESS_FAILED;
}

EProcess MsgProcess(MsgResult* result, MsgConn* mc, ProcessIn& in) {
    const Msg::CmdRecvEntry* entry = mc->recvCmdEntry;
    for (;;) {
        if (mc->recvCmd >= entry->count) {
            if (mc->recvStructCount > 1) {
                --mc->recvStructCount;
                mc->recvCmd = mc->recvStructStart;
                continue;
            }
            mc->recvStructCount = 0;
            return PROCESS_COMPLETE;
        }
        const uint32_t cmd = entry->cmds[mc->recvCmd];
        const uint32_t count = MSG_FIELD_COUNT_GET(cmd);
        const uint32_t sizeLog2 = MSG_FIELD_INDEX_GET(cmd);
        switch (MSG_FIELD_TYPE_GET(cmd)) {
            case MSG_FIELD_DWORD:
            case MSG_FIELD_DWORD1:
                if (!TakeSlot(mc, in, 4, 4, 0))
                    return PROCESS_INCOMPLETE;
                break;
            case MSG_FIELD_DWORD2:
                if (!TakeSlot(mc, in, 8, 8, 0))
                    return PROCESS_INCOMPLETE;
                break;
            case MSG_FIELD_DWORD3:
                if (!TakeSlot(mc, in, 12, 12, 0))
                    return PROCESS_INCOMPLETE;
                break;
            case MSG_FIELD_INT:
            case MSG_FIELD_INT_B:
                if (!TakeSlot(mc, in, count, count <= 4 ? 4 : 8, 0))
                    return PROCESS_INCOMPLETE;
                break;
            case MSG_FIELD_BYTES:
            case MSG_FIELD_BYTES_B:
                if (!TakeSlot(mc, in, count, count, 0))
                    return PROCESS_INCOMPLETE;
                break;
            case MSG_FIELD_VAR_COUNT: {
                if (!TakeSlot(mc, in, 2, 4, 0))
                    return PROCESS_INCOMPLETE;
                const uint32_t varCount = Read<uint16_t>(mc->structBuffer + mc->recvWrite - 4);
                if (varCount > count)
                    return BadCount(result, mc, __LINE__);
                mc->recvFieldBytes = varCount << sizeLog2;
                mc->recvFieldMaxBytes = count << sizeLog2;
                break;
            }
            case MSG_FIELD_VAR_DATA:
            case MSG_FIELD_VAR_DATA_B:
                if (!TakeSlot(mc, in, mc->recvFieldBytes, mc->recvFieldMaxBytes, RECV_FILL))
                    return PROCESS_INCOMPLETE;
                mc->recvFieldBytes = 0;
                mc->recvFieldMaxBytes = 0;
                break;
            case MSG_FIELD_WSTRING: {
                if (mc->recvPhase == 0) {
                    // The character count, kept in the parse state.
                    while (mc->recvFieldOffset < 2 && in.pos < in.avail) {
                        mc->recvFieldBytes |= static_cast<uint32_t>(in.data[in.pos++]) << (8 * mc->recvFieldOffset);
                        ++mc->recvFieldOffset;
                        ++mc->recvWireBytes;
                    }
                    if (mc->recvFieldOffset < 2)
                        return PROCESS_INCOMPLETE;
                    const uint32_t chars = mc->recvFieldBytes;
                    mc->recvFieldOffset = 0;
                    if (chars >= count)
                        return BadCount(result, mc, __LINE__);
                    mc->recvFieldBytes = chars * 2;
                    mc->recvFieldMaxBytes = count * 2;
                    mc->recvPhase = 1;
                }
                ASSERTMSG(mc->recvFieldBytes + sizeof(wchar) <= mc->recvFieldMaxBytes,
                          "mc->recvFieldOffset + sizeof(wchar) <= mc->recvFieldMaxBytes");
                // The characters, then the terminator and the fill.
                const uint32_t textBytes = mc->recvFieldBytes;
                const uint32_t maxBytes = mc->recvFieldMaxBytes;
                if (!TakeSlot(mc, in, textBytes, maxBytes, RECV_FILL))
                    return PROCESS_INCOMPLETE;
                Write<uint16_t>(mc->structBuffer + mc->recvWrite - maxBytes + textBytes, 0);
                mc->recvFieldBytes = 0;
                mc->recvFieldMaxBytes = 0;
                mc->recvPhase = 0;
                break;
            }
            case MSG_FIELD_STRUCT: {
                if (!TakeSlot(mc, in, 1, 4, 0))
                    return PROCESS_INCOMPLETE;
                const uint32_t items = mc->structBuffer[mc->recvWrite - 4];
                if (items > count)
                    return BadCount(result, mc, __LINE__);
                if (!items) {
                    mc->recvStructCount = 0;
                    return PROCESS_COMPLETE;
                }
                mc->recvStructStart = mc->recvCmd + 1;
                mc->recvStructCount = items;
                break;
            }
            default:
                // Registration accepts no other type.
                DEFAULT_FATAL(MsgField);
                return PROCESS_FAILED;
        }
        ++mc->recvCmd;
    }
}

// Dispatch failure: closes the loop; reported as success only for message
// 1 of protocol 0.
void DispatchFailed(MsgResult* result, MsgConn* mc, uint32_t line) {
    mc->errorState = MSG_ERROR_DISPATCH_FAILED;
    if (mc->protocolId == 0 && mc->msgId == 1) {
        LogPrintf(LOG_ERROR, "Msg::DispatchStream: protocol 0 message 1 failed; taken as success");
        Msg::ResultSuccess(result, mc);
        return;
    }
    SetError(result, "ERR_DISPATCH_FAILED", FUNC_STREAM, mc, line);
}

void CompactStream(MsgConn* mc) {
    if (!mc->recvStart)
        return;
    ASSERTMSG(mc->recvStart <= mc->recvStream.Count(), "m_start <= m_buffer.Count()");
    const uint32_t rest = mc->recvStream.Count() - mc->recvStart;
    if (rest)
        mc->recvStream.Move(0, mc->recvStart, rest);
    mc->recvStream.Truncate(rest);
    mc->recvStart = 0;
}

//============================================================================
// Form B sending
//============================================================================

[[noreturn]] void DefErr(uint32_t msgId) {
    ErrorFatalf(__FILE__, __LINE__, "MsgDefErr: %u", msgId);
    __builtin_trap();
}

const Msg::CmdSendEntry* SendEntry(MsgConn* mc, uint32_t msgId) {
    const Msg::CmdSendEntry* entry = mc->channel->GetCmdSend(msgId);
    ASSERTMSG(entry, "sendCmd");
    return entry;
}

}  // namespace

//============================================================================
// Entry points
//============================================================================

namespace Msg {

void MsgPack(MsgResult* result, MsgFieldDef* schema, MsgConn* mc, TFArray<uint8_t>* buffer, const uint8_t** msg,
             const uint8_t* msgEnd, uint32_t* wireBytes) {
    ASSERTMSG(mc || buffer, "mc || buffer");
    ResultSuccess(result, mc);
    PackOut out{mc, buffer, buffer ? buffer->Count() : 0, wireBytes};
    const uint8_t* cursor = *msg;
    if (!PackFields(result, schema, out, cursor, msgEnd)) {
        result->function = FUNC_PACK;
        return;
    }
    *msg = cursor;
}

void DispatchStream(MsgResult* result, MsgConn* mc, void* userData) {
    ResultSuccess(result, mc);
    for (;;) {
        const uint32_t unread = mc->recvStream.Count() - mc->recvStart;
        if (!unread)
            break;
        const uint8_t* data = mc->recvStream.Ptr() + mc->recvStart;

        if (!mc->recvCmdEntry && !mc->recvDefEntry) {
            ++mc->recvCharge;
            const uint32_t now = TimeGetMs();
            if (now - mc->recvChargeStart >= 1001) {
                mc->recvChargeStart = now;
                if (mc->recvCharge > mc->recvChargeHighwater)
                    mc->recvChargeHighwater = mc->recvCharge;
                mc->recvCharge = 0;
            }
            if (unread < 2)
                break;
            const uint32_t msgId = Read<uint16_t>(data);
            mc->msgId = static_cast<int32_t>(msgId);
            mc->recvCmdEntry = mc->channel->GetCmdRecv(msgId);
            if (!mc->recvCmdEntry)
                mc->recvDefEntry = mc->channel->GetRecv(msgId);
            if (!mc->recvCmdEntry && !mc->recvDefEntry) {
                mc->errorState = MSG_ERROR_NO_HANDLER;
                SetError(result, "ERR_NO_HANDLER", FUNC_STREAM, mc, __LINE__);
                break;
            }
            if (mc->recvCmdEntry) {
                ASSERTMSG(!mc->recvFieldOffset, "!mc->recvFieldOffset");
                ASSERTMSG(!mc->recvFieldBytes, "!mc->recvFieldBytes");
                ASSERTMSG(!mc->recvFieldMaxBytes, "!mc->recvFieldMaxBytes");
                ASSERTMSG(!mc->recvStructCount, "!mc->recvStructCount");
                ASSERTMSG(mc->structBytes >= 4, "bytes < remainingBytes");
                Write<uint32_t>(mc->structBuffer, msgId);
                mc->recvWrite = 4;
                mc->recvWireBytes = 2;
                mc->recvCmd = 1;
                mc->recvStart += 2;
            }
        }

        if (mc->recvCmdEntry) {
            // A message of only its id is complete at once.
            ProcessIn in{mc->recvStream.Ptr() + mc->recvStart, mc->recvStream.Count() - mc->recvStart, 0};
            const EProcess status = MsgProcess(result, mc, in);
            mc->recvStart += in.pos;
            if (status == PROCESS_FAILED) {
                if (result->IsSuccess())
                    SetError(result, "ERR_PROCESSING", FUNC_STREAM, mc, __LINE__);
                ResetParse(mc);
                break;
            }
            if (status == PROCESS_INCOMPLETE)
                break;
            const Msg::CmdRecvEntry* entry = mc->recvCmdEntry;
            const uint32_t wireBytes = mc->recvWireBytes;
            const int32_t handled = entry->dispatch(mc->structBuffer, userData);
            ResetParse(mc);
            if (!handled) {
                DispatchFailed(result, mc, __LINE__);
                break;
            }
            MsgPerfCountRecv(static_cast<uint32_t>(mc->msgId), wireBytes);
            continue;
        }

        // Form A: the whole message must be there before it is unpacked.
        MsgFieldDef* schema = mc->recvDefEntry->defArray;
        ASSERTMSG(schema, "mc->recvMsgPacked");
        ASSERTMSG(schema[0].defSize, "mc->recvMsgPacked->defArray[0].defSize");
        UnpackCtx measure{data, unread};
        const EUnpack status = UnpackFields(measure, schema, nullptr);
        if (status == UNPACK_INCOMPLETE && unread <= schema[0].maxSize + RECV_SLACK_BYTES)
            break;
        if (status != UNPACK_COMPLETE) {
            LogPrintf(LOG_ERROR, "Msg::DispatchStream: message %d of protocol %u is invalid", mc->msgId,
                      mc->protocolId);
            ResetParse(mc);
            DispatchFailed(result, mc, __LINE__);
            break;
        }
        UnpackCtx fill{data, unread};
        fill.measure = false;
        fill.prop = mc->prop;
        uint8_t* structure = static_cast<uint8_t*>(MsgScratchAlloc(mc->prop, schema[0].defSize));
        UnpackFields(fill, schema, structure);
        const MsgRecvHandler handler = mc->recvDefEntry->dispatch;
        ResetParse(mc);
        mc->recvStart += measure.pos;
        const uintptr_t userWord = userData ? *static_cast<const uintptr_t*>(userData) : 0;
        if (!handler(userWord, structure)) {
            DispatchFailed(result, mc, __LINE__);
            break;
        }
        MsgPerfCountRecv(static_cast<uint32_t>(mc->msgId), measure.pos);
    }
    CompactStream(mc);
}

}  // namespace Msg

uint8_t* MsgPackToBuffer(TFArray<uint8_t>* buffer, MsgFieldDef* schema, const void* msg, uint32_t msgBytes,
                         uint32_t* wireBytes) {
    ASSERTMSG(buffer, "buffer");
    ASSERTMSG(schema, "defArray");
    MsgSchemaPrepare(schema);
    const uint32_t start = buffer->Count();
    buffer->Reserve(start + schema[0].maxSize);
    const uint8_t* cursor = static_cast<const uint8_t*>(msg);
    uint32_t wire = 0;
    MsgResult result;
    Msg::MsgPack(&result, schema, nullptr, buffer, &cursor, msgBytes ? cursor + msgBytes : nullptr, &wire);
    if (!result.IsSuccess()) {
        LogPrintf(LOG_ERROR, "MsgPackToBuffer: %s", result.error);
        buffer->Truncate(start);
        return nullptr;
    }
    if (wireBytes)
        *wireBytes = wire;
    return buffer->Ptr() + start;
}

void* MsgUnpackFromBuffer(TFArray<uint8_t>* buffer, MsgFieldDef* schema, const void* wire, uint32_t bytes) {
    ASSERTMSG(buffer, "buffer");
    ASSERTMSG(schema, "defArray");
    MsgSchemaPrepare(schema);
    const uint8_t* data = static_cast<const uint8_t*>(wire);
    UnpackCtx measure{data, data ? bytes : 0};
    if (UnpackFields(measure, schema, nullptr) != UNPACK_COMPLETE) {
        LogPrintf(LOG_ERROR, "MsgUnpackFromBuffer: not a whole valid message (%u bytes)", bytes);
        return nullptr;
    }
    const uint32_t structBytes = Round8(schema[0].defSize);
    buffer->SetCount(0);
    buffer->SetCount(structBytes + measure.allocBytes);
    if (!buffer->Count())
        return buffer->Ptr();
    MemZero(buffer->Ptr(), buffer->Count());
    UnpackCtx fill{data, bytes};
    fill.measure = false;
    fill.arena = buffer->Ptr() + structBytes;
    UnpackFields(fill, schema, buffer->Ptr());
    return buffer->Ptr();
}

//============================================================================
// Sending
//============================================================================

void MsgSend(MsgConn* mc, const uintptr_t* msg, uint32_t count) {
    ASSERTMSG(mc, "mc");
    ASSERTMSG(msg, "msg");
    ASSERTMSG(count, "count");
    if (!Msg::MsgConnCanSend(mc))
        return;
    const uint32_t msgId = static_cast<uint32_t>(msg[0] & 0xFFFF);
    const Msg::CmdSendEntry* entry = SendEntry(mc, msgId);
    if (!entry)
        return;

    uint32_t wire = 0;
    auto put = [&](const void* data, uint32_t elemBytes, uint32_t elems) {
        if (elemBytes * elems != 0) {
            Msg::MsgConnWrite(mc, data, elemBytes, elems);
            wire += elemBytes * elems;
        }
    };
    const uint16_t id16 = static_cast<uint16_t>(msgId);
    put(&id16, 2, 1);

    uint32_t w = 1;
    auto take = [&](uint32_t words) {
        if (w + words > count)
            DefErr(msgId);
        const uintptr_t* at = msg + w;
        w += words;
        return at;
    };
    uint32_t varCount = 0;
    uint32_t varSizeLog2 = 0;
    uint32_t structStart = 0;
    uint32_t itemsLeft = 0;
    for (uint32_t i = 1;;) {
        if (i >= entry->count) {
            if (itemsLeft > 1) {
                --itemsLeft;
                i = structStart;
                continue;
            }
            break;
        }
        const uint32_t cmd = entry->cmds[i];
        const uint32_t cmdCount = MSG_FIELD_COUNT_GET(cmd);
        switch (MSG_FIELD_TYPE_GET(cmd)) {
            case MSG_FIELD_DWORD:
            case MSG_FIELD_DWORD1:
            case MSG_FIELD_DWORD2:
            case MSG_FIELD_DWORD3: {
                const uint32_t words = MSG_FIELD_TYPE_GET(cmd) <= 1 ? 1 : MSG_FIELD_TYPE_GET(cmd);
                const uintptr_t* at = take(words);
                for (uint32_t k = 0; k < words; ++k) {
                    const uint32_t value = static_cast<uint32_t>(at[k]);
                    put(&value, 4, 1);
                }
                break;
            }
            case MSG_FIELD_INT:
            case MSG_FIELD_INT_B: {
                uint32_t value[2] = {static_cast<uint32_t>(*take(1)), 0};
                if (cmdCount > 4)
                    value[1] = static_cast<uint32_t>(*take(1));
                put(value, 1, cmdCount);
                break;
            }
            case MSG_FIELD_BYTES:
            case MSG_FIELD_BYTES_B: {
                const void* data = reinterpret_cast<const void*>(*take(1));
                ASSERTMSG(data, "data");
                put(data, 1, cmdCount);
                break;
            }
            case MSG_FIELD_VAR_COUNT: {
                const uintptr_t value = *take(1);
                ASSERTMSG(value <= cmdCount, "*msg <= MSG_FIELD_COUNT_GET(*cmd)");
                varCount = static_cast<uint32_t>(value <= cmdCount ? value : cmdCount);
                varSizeLog2 = MSG_FIELD_INDEX_GET(cmd);
                const uint16_t count16 = static_cast<uint16_t>(varCount);
                put(&count16, 2, 1);
                break;
            }
            case MSG_FIELD_VAR_DATA:
            case MSG_FIELD_VAR_DATA_B: {
                const void* data = reinterpret_cast<const void*>(*take(1));
                ASSERTMSG(data || !varCount, "data");
                put(data, 1u << varSizeLog2, varCount);
                break;
            }
            case MSG_FIELD_WSTRING: {
                const wchar* text = reinterpret_cast<const wchar*>(*take(1));
                const uint32_t strLen = text ? StrLen(text) : 0;
                ASSERTMSG(strLen < cmdCount, "strLen < MSG_FIELD_COUNT_GET(*cmd)");
                const uint16_t length = static_cast<uint16_t>(strLen < cmdCount ? strLen : cmdCount - 1);
                put(&length, 2, 1);
                put(text, 2, length);
                break;
            }
            case MSG_FIELD_STRUCT: {
                const uintptr_t structCount = *take(1);
                ASSERTMSG(structCount <= cmdCount, "structCount <= MSG_FIELD_COUNT_GET(*cmd)");
                const uint8_t count8 = static_cast<uint8_t>(structCount);
                put(&count8, 1, 1);
                structStart = i + 1;
                itemsLeft = count8;
                if (!itemsLeft)
                    i = entry->count;
                else
                    ++i;
                continue;
            }
            default:
                DEFAULT_FATAL(*cmd);
                return;
        }
        ++i;
    }
    if (w != count)
        DefErr(msgId);
    Msg::MsgConnSendDone(mc, msgId, wire);
}

void MsgSendBytes(MsgConn* mc, const void* data, uint32_t bytes) {
    ASSERTMSG(mc, "mc");
    ASSERTMSG(bytes >= sizeof(uint32_t), "bytes >= sizeof(dword)");
    ASSERTMSG(data, "data");
    if (!Msg::MsgConnCanSend(mc))
        return;
    const uint8_t* msg = static_cast<const uint8_t*>(data);
    const uint32_t msgId = Read<uint32_t>(msg) & 0xFFFF;
    const Msg::CmdSendEntry* entry = SendEntry(mc, msgId);
    if (!entry)
        return;

    uint32_t wire = 0;
    auto put = [&](const void* src, uint32_t elemBytes, uint32_t elems) {
        if (elemBytes * elems != 0) {
            Msg::MsgConnWrite(mc, src, elemBytes, elems);
            wire += elemBytes * elems;
        }
    };
    const uint16_t id16 = static_cast<uint16_t>(msgId);
    put(&id16, 2, 1);

    uint32_t offset = 4;
    auto slot = [&](uint32_t slotBytes) {
        if (slotBytes > bytes - offset)
            DefErr(msgId);
        const uint8_t* at = msg + offset;
        offset += slotBytes;
        return at;
    };
    uint32_t varCount = 0;
    uint32_t varSizeLog2 = 0;
    uint32_t maxVarBytes = 0;
    uint32_t structStart = 0;
    uint32_t itemsLeft = 0;
    for (uint32_t i = 1;;) {
        if (i >= entry->count) {
            if (itemsLeft > 1) {
                --itemsLeft;
                i = structStart;
                continue;
            }
            break;
        }
        const uint32_t cmd = entry->cmds[i];
        const uint32_t cmdCount = MSG_FIELD_COUNT_GET(cmd);
        switch (MSG_FIELD_TYPE_GET(cmd)) {
            case MSG_FIELD_DWORD:
            case MSG_FIELD_DWORD1:
                put(slot(4), 4, 1);
                break;
            case MSG_FIELD_DWORD2:
                put(slot(8), 4, 2);
                break;
            case MSG_FIELD_DWORD3:
                put(slot(12), 4, 3);
                break;
            case MSG_FIELD_INT:
            case MSG_FIELD_INT_B:
                put(slot(cmdCount <= 4 ? 4 : 8), 1, cmdCount);
                break;
            case MSG_FIELD_BYTES:
            case MSG_FIELD_BYTES_B:
                put(slot(cmdCount), 1, cmdCount);
                break;
            case MSG_FIELD_VAR_COUNT: {
                const uint32_t value = Read<uint16_t>(slot(4));
                ASSERTMSG(value <= cmdCount, "varCount <= maxVarBytes");
                varCount = value <= cmdCount ? value : cmdCount;
                varSizeLog2 = MSG_FIELD_INDEX_GET(cmd);
                maxVarBytes = cmdCount << varSizeLog2;
                const uint16_t count16 = static_cast<uint16_t>(varCount);
                put(&count16, 2, 1);
                break;
            }
            case MSG_FIELD_VAR_DATA:
            case MSG_FIELD_VAR_DATA_B:
                put(slot(maxVarBytes), 1u << varSizeLog2, varCount);
                break;
            case MSG_FIELD_WSTRING: {
                const uint8_t* text = slot(cmdCount * 2);
                uint32_t strLen = 0;
                while (strLen < cmdCount && Read<uint16_t>(text + strLen * 2))
                    ++strLen;
                ASSERTMSG(strLen < cmdCount, "strLen < MSG_FIELD_COUNT_GET(*cmd)");
                const uint16_t length = static_cast<uint16_t>(strLen < cmdCount ? strLen : cmdCount - 1);
                put(&length, 2, 1);
                put(text, 2, length);
                break;
            }
            case MSG_FIELD_STRUCT: {
                const uint32_t structCount = Read<uint32_t>(slot(4));
                ASSERTMSG(structCount <= cmdCount, "structCount <= MSG_FIELD_COUNT_GET(*cmd)");
                const uint8_t count8 = static_cast<uint8_t>(structCount);
                put(&count8, 1, 1);
                structStart = i + 1;
                itemsLeft = count8;
                if (!itemsLeft)
                    i = entry->count;
                else
                    ++i;
                continue;
            }
            default:
                DEFAULT_FATAL(*cmd);
                return;
        }
        ++i;
    }
    Msg::MsgConnSendDone(mc, msgId, wire);
}

void MsgSendRaw(MsgConn* mc, uint32_t rawDataBytes, const void* rawData) {
    ASSERTMSG(mc, "mc");
    ASSERTMSG(rawData, "rawData");
    ASSERTMSG(rawDataBytes >= sizeof(uint16_t), "rawDataBytes >= sizeof(word)");
    if (!Msg::MsgConnCanSend(mc))
        return;
    const uint8_t* msg = static_cast<const uint8_t*>(rawData);
    const uint32_t msgId = Read<uint16_t>(msg);
    MsgFieldDef* sendMsg = mc->channel->GetSend(msgId);
    ASSERTMSG(sendMsg, "sendMsg");
    if (!sendMsg)
        return;
    ASSERTMSG(sendMsg[0].defSize, "sendMsg->defArray[0].defSize");
    ASSERTMSG(rawDataBytes == sendMsg[0].defSize, "rawDataBytes == sendMsg->defArray[0].defSize");
    uint32_t wire = 0;
    MsgResult err;
    Msg::MsgPack(&err, sendMsg, mc, nullptr, &msg, msg + rawDataBytes, &wire);
    ASSERTMSG(err.IsSuccess(), "err.IsSuccess()");
    Msg::MsgConnSendDone(mc, msgId, wire);
}
