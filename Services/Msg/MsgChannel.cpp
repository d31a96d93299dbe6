/*
 * Keeps one list of message channels for the process, each identified by protocol and side and
 * holding tables indexed by message id. Registration measures every schema, checks it against the
 * buffer limits and stores it; a connection later finds the channel, holds a reference and looks
 * messages up by id. Registration has to come first, because connections size their buffers from
 * the largest receive size found there. The last part holds the per-context state: a table of
 * connections by player id and a scratch allocator whose memory is reclaimed all at once.
 */
#include "Services/Msg/MsgSchema.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

#include <cstddef>

// The MP_ADDRESS row below holds a literal 28, so a change to NetAddress has to stop the build
// here instead of skewing the computed sizes.
static_assert(sizeof(NetAddress) == 28, "MP_ADDRESS copies a 28-byte NetAddress");

namespace {

// A field of variable length is a pointer in the structure, so structure sizes follow the target's
// pointer width: MP_ARRAY_VAR_SMALL takes 1 + 8 = 9 bytes with 64-bit pointers.
constexpr uint32_t PTR_BYTES = sizeof(void*);

struct FieldTypeInfo {
    // Bytes the field adds to the structure's size, with no padding counted.
    uint32_t structBytes;
    // True when the largest wire size equals structBytes. The other types get theirs from param in
    // MsgSchemaPrepare.
    bool fixedWire;
};

// Indexed by EMsgFieldType.
constexpr FieldTypeInfo s_fieldTypes[MP_TYPES] = {
    {0, true},                // MP_END
    {2, true},                // MP_MSGID
    {1, true},                // MP_BYTE
    {2, true},                // MP_WORD
    {4, true},                // MP_DWORD
    {8, true},                // MP_QWORD
    {4, true},                // MP_DATA4
    {8, true},                // MP_DATA8
    {12, true},               // MP_DATA12
    {16, true},               // MP_DATA16
    {16, true},               // MP_BYTES16
    {PTR_BYTES, false},       // MP_STRING
    {PTR_BYTES, false},       // MP_ARRAY_FIXED
    {1 + PTR_BYTES, false},   // MP_ARRAY_VAR_SMALL
    {2 + PTR_BYTES, false},   // MP_ARRAY_VAR_LARGE
    {PTR_BYTES, false},       // MP_BUFFER_FIXED
    {1 + PTR_BYTES, false},   // MP_BUFFER_VAR_SMALL
    {2 + PTR_BYTES, false},   // MP_BUFFER_VAR_LARGE
    {0, false},               // MP_ALIGN
    {0, true},                // MP_END_PADDED
    {PTR_BYTES, false},       // MP_CSTRING
    {28, true},               // MP_ADDRESS
};

// Clamps where a plain cast would wrap: 0x100000001 becomes 0xFFFFFFFF and not 1, so an oversized
// sum still fails the limit checks.
uint32_t Saturate(uint64_t value) {
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

//============================================================================
// The channel list and its lock
//============================================================================

struct ChannelRegistry {
    // Guards the list, the tables during registration, and the reference count test in
    // MsgChannelRelease.
    CCritSect lock;
    // Linked through m_link inside the channel itself, so a channel can be in one such list at a
    // time. The list owns one reference to each channel in it.
    TList<Msg::IMsgChannel> channels{ListLinkOffset(&Msg::IMsgChannel::m_link)};

    ~ChannelRegistry() { ReleaseAll(); }
    void ReleaseAll() {
        CCritSectLock hold(lock);
        // Unlinks before releasing, since Release may drop the last reference. A channel that a
        // connection still holds survives unlinked, and that connection's MsgChannelRelease drops
        // it later.
        while (Msg::IMsgChannel* channel = channels.Head()) {
            channels.Unlink(channel);
            channel->Release();
        }
    }
};

// Built on first use, so a registration that runs before MsgChannelStartup still finds a
// constructed list and lock.
ChannelRegistry& Registry() {
    static ChannelRegistry s_registry;
    return s_registry;
}

// The channels go before memory shuts down; the modules that registered
// their schemas into them are done by then.
void ReleaseChannels() {
    Registry().ReleaseAll();
}
StartupExitFn MsgChannelStartup() {
    Registry();
    return ReleaseChannels;
}
STARTUP_INIT(STARTUP_SERVICES_MSG, "Services.MsgChannels", MsgChannelStartup);

// Under the lock.
Msg::IMsgChannel* FindLocked(uint32_t protocolId, uint32_t side) {
    ChannelRegistry& registry = Registry();
    // At most one channel matches, because GetOrCreateLocked searches here before it adds one.
    for (Msg::IMsgChannel* channel = registry.channels.Head(); channel; channel = registry.channels.Next(channel)) {
        if (channel->m_protocolId == protocolId && channel->m_side == side)
            return channel;
    }
    return nullptr;
}

// Under the lock: the channel of (protocol, side), created with one
// reference when there is none. Registration never runs while a connection
// holds the channel.
Msg::IMsgChannel* GetOrCreateLocked(uint32_t protocolId, uint32_t side) {
    Msg::IMsgChannel* channel = FindLocked(protocolId, side);
    if (channel) {
        // A count of 1 is the list's own reference. MsgChannelFind adds one for each caller, and
        // such a caller may hold pointers into the tables that are about to grow.
        ASSERTMSG(channel->GetRefCount() == 1, "channel->GetRefCount() == 1");
        return channel;
    }
    channel = new Msg::IMsgChannel(protocolId, side);
    // This reference belongs to the list, not to the caller of this function.
    channel->AddRef();
    Registry().channels.InsertTail(channel);
    return channel;
}

// Only ever grows. The new tail is cleared because all-zero entries mean "no such message" to the
// lookups: going from 5 to 8 entries clears the last three and leaves the first five alone. T must
// therefore be a type for which zero bytes are a valid empty value.
template <typename T>
void GrowZeroed(TFArray<T>& table, uint32_t count) {
    const uint32_t oldCount = table.Count();
    if (count <= oldCount)
        return;
    table.SetCount(count);
    MemZero(table.Ptr() + oldCount, (count - oldCount) * static_cast<uint32_t>(sizeof(T)));
}

void ValidateSchema(MsgFieldDef* schema) {
    ASSERTMSG(schema && schema[0].fieldType == MP_MSGID, "curr->defArray[0].fieldType == MP_MSGID");
    // Has to run before the checks below, which read the sizes it stores in record 0. Sums that
    // were clamped at 0xFFFFFFFF fail them.
    MsgSchemaPrepare(schema);
    ASSERTMSG(schema[0].defSize <= MSG_MAX_WORD, "defSize <= MAX_WORD");
    ASSERTMSG(schema[0].maxSize <= MSG_MAX_WORD, "maxSize <= MAX_WORD");
    ASSERTMSG(schema[0].maxSize <= MSG_MAX_BUFFER_SIZE, "maxSize <= MSG_MAX_BUFFER_SIZE");
}

}  // namespace

//============================================================================
// Form A sizes
//============================================================================

uint32_t MsgFieldStructBytes(uint32_t fieldType) {
    ASSERTMSG(fieldType < MP_TYPES, "fieldType < MP_TYPES");
    // An unknown type gives 0, as MP_ALIGN and the two end markers do.
    return fieldType < MP_TYPES ? s_fieldTypes[fieldType].structBytes : 0;
}

// Adds up the structure size and the largest wire size and stores both in record 0, where they
// stand for the whole schema and not for its first field. A schema of MP_MSGID, MP_DWORD and
// MP_END gives 2 + 4 = 6 for both.
MsgFieldDef* MsgSchemaPrepare(MsgFieldDef* schema) {
    ASSERTMSG(schema, "defArray");
    // Either size being set marks the schema as done, so an item schema shared by several messages
    // is walked once.
    if (schema[0].defSize || schema[0].maxSize)
        return schema;
    uint64_t defSize = 0;
    uint64_t maxSize = 0;
    // There is no record count: the walk relies on an MP_END or MP_END_PADDED record to stop.
    for (MsgFieldDef* def = schema;; ++def) {
        const uint32_t type = def->fieldType;
        ASSERTMSG(type < MP_TYPES, "No valid case for switch variable 'def->fieldType'");
        // Leaves before the type is used as an index into s_fieldTypes; the sums so far are still
        // stored.
        if (type >= MP_TYPES)
            break;
        if (type == MP_END || type == MP_END_PADDED)
            break;
        defSize += s_fieldTypes[type].structBytes;
        // A fixed field adds the same amount to both sums, and its own record's sizes are left
        // untouched.
        if (s_fieldTypes[type].fixedWire) {
            maxSize += s_fieldTypes[type].structBytes;
            continue;
        }
        // Every type that gets here needs a nonzero param, MP_ALIGN included.
        ASSERTMSG(def->param > 0, "def->param > 0");
        uint64_t fieldMax = 0;
        switch (type) {
            case MP_STRING:
                // Two bytes a character: param counts characters.
                fieldMax = 2ull * def->param + 4;
                break;
            case MP_CSTRING:
            case MP_BUFFER_FIXED:
                // The allowance on top of the data is 4, 5 or 6 bytes. It rises with the 0, 1 or 2
                // bytes that the type has beside its pointer in s_fieldTypes, for buffers and
                // arrays alike.
                fieldMax = def->param + 4ull;
                break;
            case MP_BUFFER_VAR_SMALL:
                fieldMax = def->param + 5ull;
                break;
            case MP_BUFFER_VAR_LARGE:
                fieldMax = def->param + 6ull;
                break;
            case MP_ARRAY_FIXED:
            case MP_ARRAY_VAR_SMALL:
            case MP_ARRAY_VAR_LARGE: {
                ASSERTMSG(def->refTypeDef, "def->refTypeDef");
                MsgFieldDef* item = def->refTypeDef;
                // An item schema's record 0 holds the item's sizes, as a
                // message's does.
                uint64_t itemDef = 0;
                uint64_t itemMax = 0;
                if (item) {
                    // Sizes the item first, as its record 0 is read next. Item schemas must not
                    // lead back to themselves: their sizes are stored only once the walk ends, so
                    // nothing would stop the recursion.
                    MsgSchemaPrepare(item);
                    itemDef = item[0].defSize;
                    itemMax = item[0].maxSize;
                }
                // For an array this is the structure size of one item, while the message's own sum
                // counts just the pointer and any count bytes.
                def->defSize = Saturate(itemDef);
                const uint32_t extra = type == MP_ARRAY_FIXED ? 4 : type == MP_ARRAY_VAR_SMALL ? 5 : 6;
                // Ten items of at most 12 bytes in an MP_ARRAY_VAR_SMALL give 12 * 10 + 5 = 125.
                // Both factors fit in 32 bits, so the 64-bit product cannot wrap.
                fieldMax = itemMax * def->param + extra;
                break;
            }
            case MP_ALIGN:
                fieldMax = 0;
                break;
            default:
                break;
        }
        def->maxSize = Saturate(fieldMax);
        maxSize += fieldMax;
    }
    // Stored after the loop, because a nonzero value here is also the mark that the schema is
    // done.
    schema[0].defSize = Saturate(defSize);
    schema[0].maxSize = Saturate(maxSize);
    return schema;
}

//============================================================================
// Form B validation
//============================================================================

uint32_t MsgMaxFieldBytes(uint32_t protocolId, uint32_t side, bool send) {
    // Protocols with this bit set get the larger limit in both directions.
    if (protocolId & 0x80)
        return 4096;
    // Turns side and direction into who is sending, so both ends apply one limit to the same
    // traffic: side 0 sending and side 1 receiving both give 512.
    const bool clientSend = side == 0 ? send : !send;
    return clientSend ? 512 : 4096;
}

// Computes the largest structure a command list can describe, checking the list as it goes. Entry
// 0 is the message id and accounts for the starting 4 bytes; a DWORD and a two-byte INT after it
// give 4 + 4 + 4 = 12.
uint32_t MsgCmdsStructBytes(const uint32_t* cmds, uint32_t count, uint32_t maxFieldBytes) {
    ASSERTMSG(count, "count");
    ASSERTMSG(cmds, "cmds");
    uint32_t bytes = 4;
    // Nonzero only between a VAR_COUNT and the data command that must come right after it.
    uint32_t lastFieldMaxVarBytes = 0;
    // Zero means no STRUCT command so far. A real start cannot be zero, as bytes begins at 4.
    uint32_t structCmdStartBytes = 0;
    uint32_t structMaxCount = 0;
    for (uint32_t i = 1; i < count; ++i) {
        const uint32_t cmd = cmds[i];
        const uint32_t type = MSG_FIELD_TYPE_GET(cmd);
        const uint32_t cmdBytes = MSG_FIELD_COUNT_GET(cmd);
        if (type != MSG_FIELD_VAR_DATA && type != MSG_FIELD_VAR_DATA_B)
            ASSERTMSG(!lastFieldMaxVarBytes, "!lastFieldMaxVarBytes");
        switch (type) {
            case MSG_FIELD_DWORD:
            case MSG_FIELD_DWORD1:
                bytes += 4;
                break;
            case MSG_FIELD_DWORD2:
                bytes += 8;
                break;
            case MSG_FIELD_DWORD3:
                bytes += 12;
                break;
            case MSG_FIELD_INT:
            case MSG_FIELD_INT_B:
                ASSERTMSG(cmdBytes && (cmdBytes <= maxFieldBytes), "cmdBytes && (cmdBytes <= maxFieldBytes)");
                ASSERTMSG(cmdBytes <= sizeof(uint64_t), "cmdBytes <= sizeof(qword)");
                // Integers of 5 to 7 bytes have no structure form.
                ASSERTMSG(cmdBytes <= sizeof(uint32_t) || cmdBytes == sizeof(uint64_t),
                          "cmdBytes <= sizeof(dword) || cmdBytes == sizeof(qword)");
                // Short integers are widened in the structure, so 1 to 4 wire bytes take 4.
                bytes += cmdBytes <= 4 ? 4 : 8;
                break;
            case MSG_FIELD_BYTES:
            case MSG_FIELD_BYTES_B:
                ASSERTMSG(cmdBytes && (cmdBytes <= maxFieldBytes), "cmdBytes && (cmdBytes <= maxFieldBytes)");
                bytes += cmdBytes;
                break;
            case MSG_FIELD_VAR_COUNT: {
                ASSERTMSG(!lastFieldMaxVarBytes, "!lastFieldMaxVarBytes");
                // The index is a power-of-two element size: a count of 64 with index 1 is 128
                // bytes. The shift is done in 64 bits so that no high bits are lost before the
                // limit check.
                const uint64_t currFieldMaxVarBytes = static_cast<uint64_t>(cmdBytes) << MSG_FIELD_INDEX_GET(cmd);
                ASSERTMSG(currFieldMaxVarBytes && (currFieldMaxVarBytes <= maxFieldBytes),
                          "currFieldMaxVarBytes && (currFieldMaxVarBytes <= maxFieldBytes)");
                // The count itself takes 4 bytes; the data command adds the room for the data,
                // always at its maximum.
                bytes += 4;
                lastFieldMaxVarBytes = static_cast<uint32_t>(currFieldMaxVarBytes);
                break;
            }
            case MSG_FIELD_VAR_DATA:
            case MSG_FIELD_VAR_DATA_B:
                ASSERTMSG(lastFieldMaxVarBytes && (lastFieldMaxVarBytes <= maxFieldBytes),
                          "lastFieldMaxVarBytes && (lastFieldMaxVarBytes <= maxFieldBytes)");
                bytes += lastFieldMaxVarBytes;
                lastFieldMaxVarBytes = 0;
                break;
            case MSG_FIELD_WSTRING: {
                const uint32_t strChars = cmdBytes;
                ASSERTMSG(strChars && (strChars <= maxFieldBytes / sizeof(wchar)),
                          "strChars && (strChars <= maxFieldBytes / sizeof(wchar))");
                // With two-byte characters the mask is 1, so the length must be even and the
                // string fills whole 32-bit words.
                ASSERTMSG(!(strChars & (sizeof(uint32_t) / sizeof(wchar) - 1)),
                          "! (strChars & (sizeof(dword) / sizeof(wchar) - 1))");
                ASSERTMSG((unsigned)(1 << MSG_FIELD_INDEX_GET(cmd)) == sizeof(wchar),
                          "(unsigned)(1 << MSG_FIELD_INDEX_GET(cmds[i])) == sizeof(wchar)");
                bytes += strChars * 2;
                break;
            }
            case MSG_FIELD_STRUCT:
                // One STRUCT per message: every command after it, up to the end of the list,
                // describes one repeated item.
                ASSERTMSG(!structCmdStartBytes, "!structCmdStartBytes");
                ASSERTMSG(cmdBytes && (cmdBytes <= MSG_FIELD_MAX_STRUCT_COUNT),
                          "structMaxCount && (structMaxCount <= MSG_FIELD_MAX_STRUCT_COUNT)");
                bytes += 4;
                structCmdStartBytes = bytes;
                structMaxCount = cmdBytes;
                break;
            default:
                DEFAULT_FATAL(cmds[i]);
                break;
        }
        // Keeps the sum from wrapping before the limit check.
        if (bytes > 0x7FFFFFFFu)
            bytes = 0x7FFFFFFFu;
    }
    // Catches a list that ends on a VAR_COUNT without its data.
    ASSERTMSG(!lastFieldMaxVarBytes, "!lastFieldMaxVarBytes");
    // The sum already includes the item once, and structMaxCount more are added. With the item
    // starting at 8, 12 bytes long and a maximum of 10, bytes is 20 and the total 20 + 120 = 140.
    if (structCmdStartBytes) {
        const uint32_t structItemBytes = bytes - structCmdStartBytes;
        ASSERTMSG(structItemBytes, "structItemBytes");
        const uint64_t total = bytes + static_cast<uint64_t>(structMaxCount) * structItemBytes;
        bytes = Saturate(total);
    }
    return bytes;
}

//============================================================================
// Channels
//============================================================================

namespace Msg {

IMsgChannel::IMsgChannel(uint32_t protocolId, uint32_t side) : m_protocolId(protocolId), m_side(side) {
    m_cmdSend.SetGrowStep(32);
    m_cmdRecv.SetGrowStep(21);
    m_send.SetGrowStep(64);
    m_recv.SetGrowStep(32);
}

IMsgChannel::~IMsgChannel() = default;

// Ids past the end and unused ids inside the table both give null; count is 0 in an unused slot.
// The pointer leads into the table itself, so it must not be kept across a later registration.
const CmdSendEntry* IMsgChannel::GetCmdSend(uint32_t msgId) const {
    if (msgId >= m_cmdSend.Count() || !m_cmdSend.Ptr()[msgId].count)
        return nullptr;
    return &m_cmdSend.Ptr()[msgId];
}

const CmdRecvEntry* IMsgChannel::GetCmdRecv(uint32_t msgId) const {
    if (msgId >= m_cmdRecv.Count() || !m_cmdRecv.Ptr()[msgId].count)
        return nullptr;
    return &m_cmdRecv.Ptr()[msgId];
}

MsgFieldDef* IMsgChannel::GetSend(uint32_t msgId) const {
    if (msgId >= m_send.Count())
        return nullptr;
    // No second test is needed: an unused slot holds null, which is already the answer.
    return m_send.Ptr()[msgId];
}

const MsgRecvDef* IMsgChannel::GetRecv(uint32_t msgId) const {
    if (msgId >= m_recv.Count() || !m_recv.Ptr()[msgId].defArray)
        return nullptr;
    return &m_recv.Ptr()[msgId];
}

}  // namespace Msg

// Adds form A schemas to a channel, creating it if needed. Each direction takes two passes, one to
// find the largest id and one to fill the slots. The schemas are kept by pointer and must outlive
// the channel, whereas the MsgRecvDef records are copied.
void MsgChannelRegister(uint32_t protocolId, uint32_t side, uint32_t sendCount, MsgFieldDef* const* sendSchemas,
                        uint32_t recvCount, const MsgRecvDef* recvDefs) {
    for (uint32_t i = 0; i < sendCount; ++i)
        ValidateSchema(sendSchemas[i]);
    for (uint32_t i = 0; i < recvCount; ++i)
        ValidateSchema(recvDefs[i].defArray);

    ChannelRegistry& registry = Registry();
    CCritSectLock hold(registry.lock);
    Msg::IMsgChannel* channel = GetOrCreateLocked(protocolId, side);

    if (sendCount) {
        uint32_t largest = 0;
        for (uint32_t i = 0; i < sendCount; ++i) {
            ASSERTMSG(sendSchemas[i][0].fieldType == MP_MSGID, "src[i].defArray[0].fieldType == MP_MSGID");
            if (sendSchemas[i][0].param > largest)
                largest = sendSchemas[i][0].param;
        }
        ASSERTMSG(largest <= MSG_MAX_WORD, "msgId <= MAX_WORD");
        // Slots are indexed directly by id, so ids 3 and 40 alone still make a table of 41.
        GrowZeroed(channel->m_send, largest + 1);
        for (uint32_t i = 0; i < sendCount; ++i) {
            MsgFieldDef* ptr = sendSchemas[i];
            ASSERTMSG(ptr[0].fieldType == MP_MSGID, "ptr->defArray[0].fieldType == MP_MSGID");
            MsgFieldDef** target = &channel->m_send.Ptr()[ptr[0].param];
            // An id may be registered once per direction on a channel, across all callers.
            ASSERTMSG(!*target, "!target->defArray");
            *target = ptr;
        }
    }

    if (recvCount) {
        uint32_t largest = 0;
        for (uint32_t i = 0; i < recvCount; ++i) {
            ASSERTMSG(recvDefs[i].defArray[0].fieldType == MP_MSGID, "src[i].defArray[0].fieldType == MP_MSGID");
            if (recvDefs[i].defArray[0].param > largest)
                largest = recvDefs[i].defArray[0].param;
        }
        ASSERTMSG(largest <= MSG_MAX_WORD, "msgId <= MAX_WORD");
        GrowZeroed(channel->m_recv, largest + 1);
        for (uint32_t i = 0; i < recvCount; ++i) {
            const MsgRecvDef* ptr = &recvDefs[i];
            ASSERTMSG(ptr->defArray[0].fieldType == MP_MSGID, "ptr->defArray[0].fieldType == MP_MSGID");
            ASSERTMSG(ptr->dispatch, "ptr->dispatch");
            MsgRecvDef* target = &channel->m_recv.Ptr()[ptr->defArray[0].param];
            ASSERTMSG(!target->defArray, "!target->defArray");
            *target = *ptr;
            // Raises the maximum that MsgChannelFind reports. Both kinds of registration share it,
            // so it covers whichever receive message is largest.
            if (ptr->defArray[0].maxSize > channel->m_maxRecvBytes)
                channel->m_maxRecvBytes = ptr->defArray[0].maxSize;
            ASSERTMSG(target->defArray[0].maxSize <= MSG_MAX_BUFFER_SIZE,
                      "target->defArray[0].maxSize <= MSG_MAX_BUFFER_SIZE");
        }
    }
}

// The same two passes for form B command lists, whose sizes are worked out here under the lock.
// The command arrays are kept by pointer and must outlive the channel.
void MsgChannelRegisterCmds(uint32_t protocolId, uint32_t side, const MsgCmdSendDef* sendDefs, uint32_t sendCount,
                            const MsgCmdRecvDef* recvDefs, uint32_t recvCount) {
    ChannelRegistry& registry = Registry();
    CCritSectLock hold(registry.lock);
    Msg::IMsgChannel* channel = GetOrCreateLocked(protocolId, side);

    if (sendCount) {
        const uint32_t maxFieldBytes = MsgMaxFieldBytes(protocolId, side, true);
        uint32_t largest = 0;
        for (uint32_t i = 0; i < sendCount; ++i) {
            // Must hold before cmds[0], the message id, is read.
            ASSERTMSG(sendDefs[i].count && sendDefs[i].cmds, "msgs[i].count");
            if (sendDefs[i].cmds[0] > largest)
                largest = sendDefs[i].cmds[0];
        }
        ASSERTMSG(largest <= MSG_MAX_WORD, "msgId <= MAX_WORD");
        GrowZeroed(channel->m_cmdSend, largest + 1);
        for (uint32_t i = 0; i < sendCount; ++i) {
            const MsgCmdSendDef* src = &sendDefs[i];
            Msg::CmdSendEntry* dst = &channel->m_cmdSend.Ptr()[src->cmds[0]];
            ASSERTMSG(!dst->count, "!dst->count");
            const uint32_t bytes = MsgCmdsStructBytes(src->cmds, src->count, maxFieldBytes);
            ASSERTMSG(bytes <= MSG_MAX_BUFFER_SIZE, "bytes <= MSG_MAX_BUFFER_SIZE");
            dst->cmds = src->cmds;
            // A nonzero count is what marks the slot as taken for GetCmdSend and for the duplicate
            // check above.
            dst->count = src->count;
            dst->structBytes = bytes;
        }
    }

    if (recvCount) {
        const uint32_t maxFieldBytes = MsgMaxFieldBytes(protocolId, side, false);
        uint32_t largest = 0;
        for (uint32_t i = 0; i < recvCount; ++i) {
            ASSERTMSG(recvDefs[i].count && recvDefs[i].cmds, "msgs[i].count");
            if (recvDefs[i].cmds[0] > largest)
                largest = recvDefs[i].cmds[0];
        }
        ASSERTMSG(largest <= MSG_MAX_WORD, "msgId <= MAX_WORD");
        GrowZeroed(channel->m_cmdRecv, largest + 1);
        for (uint32_t i = 0; i < recvCount; ++i) {
            const MsgCmdRecvDef* src = &recvDefs[i];
            Msg::CmdRecvEntry* dst = &channel->m_cmdRecv.Ptr()[src->cmds[0]];
            ASSERTMSG(!dst->count, "!dst->count");
            ASSERTMSG(src->dispatch, "src->dispatch");
            const uint32_t bytes = MsgCmdsStructBytes(src->cmds, src->count, maxFieldBytes);
            ASSERTMSG(bytes <= MSG_MAX_BUFFER_SIZE, "bytes <= MSG_MAX_BUFFER_SIZE");
            dst->cmds = src->cmds;
            dst->count = src->count;
            dst->dispatch = src->dispatch;
            dst->structBytes = bytes;
            // Form B contributes its structure size here, where form A contributes its largest
            // wire size.
            if (bytes > channel->m_maxRecvBytes)
                channel->m_maxRecvBytes = bytes;
        }
    }
}

// Finds without creating. The reference is taken under the same lock as the search, so the channel
// cannot go away in between, and the caller gives it back through MsgChannelRelease. When nothing
// is found, *maxRecvBytes is left as it was.
Msg::IMsgChannel* MsgChannelFind(uint32_t protocolId, uint32_t side, uint32_t* maxRecvBytes) {
    ChannelRegistry& registry = Registry();
    CCritSectLock hold(registry.lock);
    Msg::IMsgChannel* channel = FindLocked(protocolId, side);
    if (!channel)
        return nullptr;
    channel->AddRef();
    if (maxRecvBytes)
        *maxRecvBytes = channel->GetMaxRecvBytes();
    return channel;
}

void MsgChannelRelease(Msg::IMsgChannel* channel) {
    if (!channel)
        return;
    ChannelRegistry& registry = Registry();
    CCritSectLock hold(registry.lock);
    // After a plain find and release the count falls from 2 to 1 and the channel stays listed for
    // the next connection. Only when the last reference is about to go is it unlinked, so the list
    // never points at a destroyed channel.
    if (channel->GetRefCount() == 1 && registry.channels.IsLinked(channel))
        registry.channels.Unlink(channel);
    channel->Release();
}

//============================================================================
// MsgProp
//============================================================================

struct MsgScratchBlock {
    // Links the block into usedBlocks or freeBlocks; null while the block is the current one.
    MsgScratchBlock* next;
    // Capacity of data alone, without the header.
    uint32_t size;
    uint32_t usedBytes;
    // The array really runs for size bytes. Its alignment, with the 16-byte alignment of the
    // allocation, puts the first piece of each block on a 16-byte boundary.
    alignas(16) uint8_t data[1];
};

namespace {

// The offset and not sizeof, which would also count data[1] and the padding after it.
constexpr uint32_t SCRATCH_HEADER = offsetof(MsgScratchBlock, data);

// Initialising this constant is what installs the two functions for the slot; its value carries
// nothing.
const int s_propSlotRegistered =
    (PropSetCreateFunc(PROP_SLOT_MSG, MsgPropCreate), PropSetDestroyFunc(PROP_SLOT_MSG, MsgPropDestroy), 1);

void FreeChain(MsgScratchBlock* block) {
    while (block) {
        MsgScratchBlock* next = block->next;
        MemFree(block);
        block = next;
    }
}

}  // namespace

MsgProp::MsgProp() {
    (void)s_propSlotRegistered;
    msgConns.SetGrowStep(64);
    recvCounts.SetGrowStep(32);
    sentCounts.SetGrowStep(32);
}

MsgProp::~MsgProp() {
    // Only the scratch blocks are freed here: msgConns holds plain pointers and its connections
    // are not destroyed with it.
    MsgScratchFreeAll(this);
}

void* MsgPropCreate() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, MsgProp)();
}

void MsgPropDestroy(void* prop) {
    MemDelete(static_cast<MsgProp*>(prop));
}

MsgProp* MsgPropGet() {
    PropContext* context = PropContextGet();
    if (!context) {
        // Threads without a context (start-up, tools) share the default one.
        context = GetContextSafe();
        if (!context->slot[PROP_SLOT_MSG])
            context->slot[PROP_SLOT_MSG] = MsgPropCreate();
    }
    MsgProp* prop = static_cast<MsgProp*>(context->slot[PROP_SLOT_MSG]);
    // A thread with its own context must already have this slot filled, since only the default
    // context is filled on demand above.
    ASSERTMSG(prop, "prop");
    return prop;
}

MsgConn* MsgPropGetConn() {
    MsgProp* prop = MsgPropGet();
    MsgConn* conn = prop->msgConns.Count() ? prop->msgConns.Ptr()[0] : nullptr;
    ASSERTMSG(conn, "prop->msgConns[0]");
    return conn;
}

void MsgPropSetConn(uint32_t playerId, MsgConn* msgConn) {
    MsgProp* prop = MsgPropGet();
    // Players below this one that have no connection get null slots.
    GrowZeroed(prop->msgConns, playerId + 1);
    prop->msgConns.Ptr()[playerId] = msgConn;
}

void MsgPropRemoveConn(uint32_t playerId, MsgConn* msgConn) {
    MsgProp* prop = MsgPropGet();
    MsgConn* held = playerId < prop->msgConns.Count() ? prop->msgConns.Ptr()[playerId] : nullptr;
    ASSERTMSG(held == msgConn, "prop->msgConns[playerId] == msgConn");
    // A slot that now holds a different connection is left alone.
    if (held == msgConn && playerId < prop->msgConns.Count())
        prop->msgConns.Ptr()[playerId] = nullptr;
}

// Hands out memory by advancing through the current block. Pieces are not freed singly: they stay
// valid until MsgScratchRecycle or MsgScratchFreeAll.
void* MsgScratchAlloc(MsgProp* prop, uint32_t bytes) {
    ASSERTMSG(bytes <= MAX_ALLOC - 16, "bytes <= MAX_ALLOC");
    // Rounds up to a multiple of 8 so that the next piece stays aligned: 13 becomes 16.
    const uint32_t request = (bytes + 7u) & ~7u;
    MsgScratchBlock* blockCurr = prop->blockCurr;
    // The subtraction cannot wrap, as usedBytes grows only after this test has shown that the
    // request fits.
    if (!blockCurr || blockCurr->size - blockCurr->usedBytes < request) {
        // Retire the current block and take the first free one that fits.
        if (blockCurr) {
            blockCurr->next = prop->usedBlocks;
            prop->usedBlocks = blockCurr;
        }
        // Walks by the address of each link, so taking out the first block needs no special case.
        MsgScratchBlock** link = &prop->freeBlocks;
        while (*link && (*link)->size < request)
            link = &(*link)->next;
        blockCurr = *link;
        if (blockCurr) {
            *link = blockCurr->next;
            ASSERTMSG(!blockCurr->usedBytes, "!blockCurr->usedBytes");
        } else {
            // A request above the standard size gets a block of exactly its own size.
            const uint32_t size = request > MSG_SCRATCH_BLOCK_BYTES ? request : MSG_SCRATCH_BLOCK_BYTES;
            blockCurr = static_cast<MsgScratchBlock*>(
                MemAlloc(MEM_ARENA_DEFAULT, SCRATCH_HEADER + size, 16, 0, __FILE__, __LINE__,
                         MEM_CATEGORY_NETWORKING, 0));
            blockCurr->size = size;
            blockCurr->usedBytes = 0;
        }
        // Cuts the block off from the free list it came from. Otherwise MsgScratchFreeAll would
        // follow the link and free the rest of that list twice.
        blockCurr->next = nullptr;
        prop->blockCurr = blockCurr;
    }
    void* result = blockCurr->data + blockCurr->usedBytes;
    blockCurr->usedBytes += request;
    return result;
}

// Empties every block and moves it to the free list without returning memory to the heap. All
// pointers from MsgScratchAlloc are stale afterwards.
void MsgScratchRecycle(MsgProp* prop) {
    auto toFree = [prop](MsgScratchBlock* block) {
        block->usedBytes = 0;
        block->next = prop->freeBlocks;
        prop->freeBlocks = block;
    };
    if (prop->blockCurr) {
        toFree(prop->blockCurr);
        prop->blockCurr = nullptr;
    }
    while (MsgScratchBlock* block = prop->usedBlocks) {
        // Advances the list first, because toFree overwrites block->next.
        prop->usedBlocks = block->next;
        toFree(block);
    }
}

void MsgScratchFreeAll(MsgProp* prop) {
    if (prop->blockCurr)
        FreeChain(prop->blockCurr);
    FreeChain(prop->usedBlocks);
    FreeChain(prop->freeBlocks);
    // With the lists cleared, the prop can be allocated from again.
    prop->blockCurr = nullptr;
    prop->usedBlocks = nullptr;
    prop->freeBlocks = nullptr;
}
