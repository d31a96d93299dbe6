#include "Services/IoAddress/IoAddress.h"

#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Lookup.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

#include <new>

namespace {

// Re-entrant: a numeric address completes inside the start call, which holds
// it.
constinit CriticalSection s_addressLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

}  // namespace

// One pending lookup, keyed by its callback.
class IoAddressLookup final : public THashKeyVal<IoAddressLookupCallback>, public IAddressNotify {
public:
    IoAddressLookup(IoAddressLookupCallback callback, void* userData)
        : THashKeyVal<IoAddressLookupCallback>(callback), m_userData(userData) {}

    void OnLookup(const wchar* name, uint32_t addressCount, const NetAddress* addresses) override;

    THashNode<IoAddressLookup> m_hashNode;
    uint32_t m_lookupId = 0;

private:
    void* m_userData;
};

namespace {

// The table holds storage only while a lookup is pending, so that none is
// left when the program ends (the memory system is shut down before the
// exit-time destructors run). It is never destroyed: a lookup still pending
// at exit completes on a pool thread, which must find the table alive.
struct PendingLookups {
    THash<IoAddressLookup> table;
};
PendingLookups& Pending() {
    alignas(PendingLookups) static unsigned char s_storage[sizeof(PendingLookups)];
    static PendingLookups* s_pending = new (s_storage) PendingLookups;
    return *s_pending;
}

}  // namespace

void IoAddressLookup::OnLookup(const wchar* name, uint32_t addressCount, const NetAddress* addresses) {
    CriticalSectionEnter(&s_addressLock);
    THash<IoAddressLookup>& table = Pending().table;
    table.Remove(this);
    if (!table.Head())
        table.Destroy();
    CriticalSectionLeave(&s_addressLock);
    GetValue()(m_userData, name, addressCount, addressCount ? addresses : nullptr);
    MemDelete(this);
}

uint32_t IoAddressToString(const NetAddress* address, wchar* buffer, uint32_t chars, uint32_t format) {
    switch (format) {
        case IO_ADDRESS_FORMAT_ADDRESS:
        case IO_ADDRESS_FORMAT_WITH_PORT:
            return AddressToString(address, chars, buffer, format);
        default:
            DEFAULT_FATAL(format);
            return 0;
    }
}

int IoAddressParse(NetAddress* address, const wchar* text, uint16_t defaultPort) {
    return AddressParse(address, text, defaultPort);
}

uint16_t IoAddressGetPort(const NetAddress* address) {
    return AddressGetPort(address);
}

void IoAddressSetPort(NetAddress* address, uint16_t port) {
    AddressSetPort(port, address);
}

void IoAddressLookupStart(uint32_t* lookupId, IoAddressLookupCallback callback, const wchar* hostText,
                          uint16_t defaultPort, void* userData) {
    ASSERTMSG(callback, "callback");
    IoAddressLookup* lookup =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, IoAddressLookup)(callback, userData);
    CCritSectLock lock(&s_addressLock);
    THash<IoAddressLookup>& table = Pending().table;
    if (!table.SlotCount())
        table.Init(ListLinkOffset(&IoAddressLookup::m_hashNode), nullptr, HASH_MIN_SLOTS);
    table.Add(lookup, IoAddressLookup::KeyHash(callback));
    uint32_t id = 0;
    AddressLookupAsync(&id, hostText, defaultPort, lookup);
    // A numeric address has completed (and freed the record) by now and
    // left no id; any other lookup waits for this lock to complete.
    if (id)
        lookup->m_lookupId = id;
    if (lookupId)
        *lookupId = id;
}

void IoAddressLookupCancel(IoAddressLookupCallback callback, uint32_t lookupId) {
    CCritSectLock lock(&s_addressLock);
    THash<IoAddressLookup>& table = Pending().table;
    if (!table.SlotCount())
        return;
    const uint32_t hash = IoAddressLookup::KeyHash(callback);
    const TList<IoAddressLookup>& slot = table.Slot(hash & table.SlotMask());
    // The cancel completes each lookup later, on the platform's thread, so
    // the chain does not change under this walk.
    for (IoAddressLookup* lookup = slot.Head(); lookup; lookup = slot.Next(lookup)) {
        if (table.GetHash(lookup) != hash || !lookup->KeyEquals(callback))
            continue;
        if (lookupId && lookup->m_lookupId != lookupId)
            continue;
        if (lookup->m_lookupId)
            AddressLookupCancel(lookup->m_lookupId);
    }
}
