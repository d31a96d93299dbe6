// The in-process listener registry: connections accepted without a notify
// are handed to the listener that their connection header names.

#include "Core/Basics/Hash.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Lock.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/TovekSocket/TovekSocket.h"
#include "Services/TovekSocket/TovekSocketInternal.h"

#include <new>

namespace TovekSocket {

namespace {

constexpr uint32_t LISTENER_SHUTDOWN_POLL_MS = 10;

// Guards the table and s_shutdownAdded. The live count is atomic instead, because Release lowers
// it without this lock.
CLock s_listenersLock;
// Counts entries until their last reference is gone, not entries in the table: one that was
// unregistered during a dispatch still counts.
volatile uint32_t s_liveCount;
bool s_shutdownAdded;

struct ListenerRegistry {
    ListenerRegistry() { table.Init(ListLinkOffset(&CTovekListener::m_hashNode), nullptr, HASH_MIN_SLOTS); }
    THash<CTovekListener> table;
};
// Kept for the life of the process: a destructor at exit would run after
// memory has shut down, when its frees are ignored.
ListenerRegistry& Registry() {
    alignas(ListenerRegistry) static unsigned char s_storage[sizeof(ListenerRegistry)];
    // The first call may come from several threads that each hold only the read lock;
    // initialisation of a local static still runs once.
    static ListenerRegistry* const s_listeners = new (s_storage) ListenerRegistry;
    return *s_listeners;
}

// Under a reader or writer hold: the first entry of the chain that passes
// the test.
template <typename F>
CTovekListener* FindInChain(uint32_t connType, F test) {
    THash<CTovekListener>& table = Registry().table;
    // Only the type is hashed, so entries of one type with different builds and programs share a
    // chain and the test picks among them.
    const uint32_t hash = CListenerHash::KeyHash({connType, 0, 0});
    const TList<CTovekListener>& slot = table.Slot(hash & table.SlotMask());
    for (CTovekListener* entry = slot.Head(); entry; entry = slot.Next(entry)) {
        if (table.GetHash(entry) == hash && test(entry))
            return entry;
    }
    return nullptr;
}

void ListenerShutdown() {
    s_listenersLock.ReadLock();
    const bool registered = Registry().table.Head() != nullptr;
    s_listenersLock.ReadUnlock();
    ASSERTMSG(!registered, "!s_listeners.Head()");
    // Unregistered entries may still be held by a dispatch on another thread, so shutdown waits
    // until the last of them has been released.
    while (__atomic_load_n(&s_liveCount, __ATOMIC_ACQUIRE))
        ThreadSleep(LISTENER_SHUTDOWN_POLL_MS);
}

// Added at start-up, or by the first registration in a program that runs
// no start-up. Under the write lock.
void ListenerShutdownAdd() {
    if (s_shutdownAdded)
        return;
    s_shutdownAdded = true;
    PlatformAddShutdownCallback(ListenerShutdown);
}

// Takes the write lock because a registration may already have added the callback; the flag keeps
// it from being added twice.
StartupExitFn ListenerShutdownStartup() {
    s_listenersLock.WriteLock();
    ListenerShutdownAdd();
    s_listenersLock.WriteUnlock();
    return nullptr;
}
STARTUP_INIT(STARTUP_SERVICES_TOVEK_SOCKET, "Services.TovekSocket.ListenerShutdown", ListenerShutdownStartup);

}  // namespace

uint32_t CListenerHash::KeyHash(const Key& key) {
    return HashU32Bytes(&key.connType);
}

CTovekListener::CTovekListener(const Key& key, ITovekSocketNotify* notify) : m_notify(notify) {
    m_key = key;
}

// The last reference tells the notify first and lowers the count after, so ListenerShutdown cannot
// stop waiting while OnListenerClosed still runs.
void CTovekListener::Release() {
    if (RefCountDecrement(&m_refCount))
        return;
    m_notify->OnListenerClosed();
    AtomicDecrement(&s_liveCount);
    MemDelete(this);
}

void CTovekListener::AddRef() {
    RefCountIncrement(&m_refCount);
}

uint32_t CTovekListener::GetRefCount() const {
    return m_refCount.count;
}

CTovekListener* TovekListenerFind(uint32_t connType, uint32_t buildId, uint32_t programId) {
    s_listenersLock.ReadLock();
    CTovekListener* found = nullptr;
    // Type 5 is tried as 5, then as 0; type 0 is tried once. An entry of the exact type thus wins
    // over one of type 0.
    for (uint32_t type : {connType, 0u}) {
        found = FindInChain(type, [&](CTovekListener* e) { return e->KeyMatches(type, buildId, programId); });
        if (found || !type)
            break;
    }
    // Taken before the lock is let go, otherwise an unregister could destroy the entry in between.
    // The caller must Release it.
    if (found)
        found->AddRef();
    s_listenersLock.ReadUnlock();
    return found;
}

}  // namespace TovekSocket

using TovekSocket::CListenerHash;
using TovekSocket::CTovekListener;

void TovekListenerRegister(uint32_t connType, ITovekSocketNotify* notify, uint32_t buildId, uint32_t programId) {
    ASSERTMSG(notify, "notify");
    CTovekListener* entry = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CTovekListener)(
        CListenerHash::Key{connType, programId, buildId}, notify);
    // The registry's own reference, taken before other threads can find the entry and dropped by
    // TovekListenerUnregister.
    entry->AddRef();
    TovekSocket::s_listenersLock.WriteLock();
    TovekSocket::ListenerShutdownAdd();
    TovekSocket::Registry().table.Add(entry, CListenerHash::KeyHash({connType, 0, 0}));
    // Raised while the lock is still held, so no unregister can lower the count for this entry
    // first.
    AtomicIncrement(&TovekSocket::s_liveCount);
    TovekSocket::s_listenersLock.WriteUnlock();
}

void TovekListenerUnregister(uint32_t connType, ITovekSocketNotify* notify, uint32_t buildId, uint32_t programId) {
    const CListenerHash::Key key = {connType, programId, buildId};
    // Removes one entry per call, so a key registered twice needs two calls. Release waits until
    // the lock is free, because it may run the notify's OnListenerClosed.
    TovekSocket::s_listenersLock.WriteLock();
    CTovekListener* entry = TovekSocket::FindInChain(
        connType, [&](CTovekListener* e) { return e->KeyEquals(key) && e->GetNotify() == notify; });
    if (entry)
        TovekSocket::Registry().table.Remove(entry);
    TovekSocket::s_listenersLock.WriteUnlock();
    if (entry)
        entry->Release();
}

ITovekSocketNotify* TovekListenerDispatch(int* result, ITovekSocket* socket, const TovekAcceptInfo* info) {
    CTovekListener* entry = TovekSocket::TovekListenerFind(info->connType, info->buildId, info->programId);
    if (!entry) {
        *result = 0;
        return nullptr;
    }
    // Read before Release, which may destroy the entry. The reference held across OnAccept keeps
    // OnListenerClosed from running before it returns.
    ITovekSocketNotify* notify = entry->GetNotify();
    *result = notify->OnAccept(socket, info);
    entry->Release();
    return notify;
}

uint32_t TovekListenerLiveCountForTest() {
    return __atomic_load_n(&TovekSocket::s_liveCount, __ATOMIC_ACQUIRE);
}
