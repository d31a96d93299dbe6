/*
 * Reports each message as handled and logs only the first of each id.
 */
#include "Game/Net/MsgNotBuilt.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Log.h"

int32_t CMsgNotBuilt::Handle(const void* msg) {
    uint32_t msgId = 0;
    MemCopy(&msgId, msg, sizeof(msgId));
    msgId &= 0xFFFF;
    const uint64_t bit = uint64_t{1} << (msgId & 63);
    // fetch_or yields the old word, so of two racing threads only one logs.
    if (!(__atomic_fetch_or(&m_logged[msgId >> 6], bit, __ATOMIC_RELAXED) & bit))
        LogPrintf(LOG_ERROR, "%s: message %u received, but its handler is not built", m_module, msgId);
    return 1;
}
