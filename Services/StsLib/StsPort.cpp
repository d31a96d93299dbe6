/*
 * Keeps the table of TCP settings per port and the listeners that the application opens. A loaded
 * "StServer.ini" is turned into a fresh table, which ApplyTable swaps in before it passes changed
 * buffer sizes to the open listeners; the sockets are visited after that. Listeners are registered
 * first, opened with the settings their port has at that moment, and closed later. One lock guards
 * the table and another the listener arrays; code that holds both takes the listener lock first.
 */
#include "Services/StsLib/StsPort.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Lock.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Config/Config.h"
#include "Services/StsLib/StsConfigMonitor.h"
#include "Services/StsLib/StsPortInternal.h"

namespace {

CLock s_tableLock;
// Null until "StServer.ini" is loaded; replaced whole.
TFArray<StsPortSettings>* s_table;

// One registered port. listener is null while the port is closed. The two sizes are those last
// given to the listener, so ApplyTable can tell whether a new table changes them.
struct PortListener {
    uint32_t port;
    NetAddress bindAddress;
    bool hasBindAddress;
    IListenerNotify* notify;
    IListener* listener;
    uint32_t sendBufferBytes;
    uint32_t recvBufferBytes;
};

constinit CriticalSection s_listenerLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
TFArray<PortListener> s_listeners;
// Listeners already taken out of their entries but not yet closed, guarded by s_listenerLock as
// well.
TFArray<IListener*> s_closing;

void DefaultSettings(uint32_t port, StsPortSettings* out) {
    *out = {port,
            STS_PORT_DEFAULT_BUFFER_BYTES,
            STS_PORT_DEFAULT_BUFFER_BYTES,
            STS_PORT_DEFAULT_NAGLE,
            STS_PORT_DEFAULT_BUFFER_BYTES,
            STS_PORT_DEFAULT_BUFFER_BYTES,
            STS_PORT_DEFAULT_NAGLE};
}

// The result points into the array, so it is good until a row is added or the table is deleted.
StsPortSettings* FindPort(TFArray<StsPortSettings>* table, uint32_t port) {
    for (uint32_t i = 0; i < table->Count(); ++i) {
        if ((*table)[i].port == port)
            return &(*table)[i];
    }
    return nullptr;
}

void AddBuiltIn(TFArray<StsPortSettings>* table, uint32_t port, uint32_t send, uint32_t recv, uint32_t nagle) {
    table->Add({port, send, recv, nagle, send, recv, nagle});
}

void ApplyTable(TFArray<StsPortSettings>* table) {
    // The write lock covers just the pointer swap. It has to be released before the loop below,
    // where StsPortGetSettings takes the same lock for reading.
    s_tableLock.WriteLock();
    TFArray<StsPortSettings>* old = s_table;
    s_table = table;
    s_tableLock.WriteUnlock();
    // Readers are done with the old table here, because StsPortGetSettings copies its row before
    // it gives up the read lock.
    delete old;

    CriticalSectionEnter(&s_listenerLock);
    for (uint32_t i = 0; i < s_listeners.Count(); ++i) {
        PortListener& entry = s_listeners[i];
        // A closed port needs no update, as StsPortsOpen looks up its settings when it opens the
        // port.
        if (!entry.listener)
            continue;
        StsPortSettings settings;
        StsPortGetSettings(entry.port, &settings);
        if (settings.listenSendBufferBytes != entry.sendBufferBytes ||
            settings.listenRecvBufferBytes != entry.recvBufferBytes) {
            entry.sendBufferBytes = settings.listenSendBufferBytes;
            entry.recvBufferBytes = settings.listenRecvBufferBytes;
            entry.listener->SetBuffers(entry.sendBufferBytes, entry.recvBufferBytes);
        }
    }
    CriticalSectionLeave(&s_listenerLock);
}

// The port table's watcher of "StServer.ini".
class CStsPortConfigNotify final : public IStsConfigNotify {
public:
    void OnConfig(const Config::CConfigFile* config) override {
        // The new table must be in place before the sockets are visited, or they would be given
        // the old settings.
        ApplyTable(StsPortBuildTable(config));
        StsPortVisitSockets();
    }
    void OnDetached() override {
        m_monitor = nullptr;
    }
    IStsConfigMonitor* m_monitor = nullptr;
};

CStsPortConfigNotify s_portConfig;

}  // namespace

// Visiting the sockets of the managers with new settings belongs to the
// socket layer; without it there is nothing to visit.
__attribute__((weak)) void StsPortVisitSockets() {}

TFArray<StsPortSettings>* StsPortBuildTable(const Config::CConfigFile* config) {
    auto* table = new TFArray<StsPortSettings>;
    // The built-in rows come first, so a config line for one of these ports finds the row and
    // changes just the fields it gives.
    AddBuiltIn(table, 80, 65535, 0, 0);
    AddBuiltIn(table, 6112, 65535, 0, 0);
    AddBuiltIn(table, 6124, 262140, 262140, 1);
    uint32_t line = 0;
    for (const Config::CConfigOccurrence* occ = ConfigFileFind(config, u"Tcpip", u"Port", &line); occ;
         occ = ConfigFileFindNext(occ, &line)) {
        const wchar* portText = ConfigFileGetString(occ, 0, u"");
        const wchar* end = nullptr;
        const uint32_t port = StrToUnsigned(portText, &end, 0);
        // The text must be a number from start to end and lie in 1 to 65535. "80x" leaves end on
        // the x, and the whole line is dropped.
        if (!portText[0] || (end && *end) || port < 1 || port > 65535) {
            LogPrintf(LOG_ERROR, "StsPort: invalid port value in section '%S' line %d", u"Tcpip", line);
            continue;
        }
        StsPortSettings* settings = FindPort(table, port);
        if (!settings) {
            StsPortSettings fresh;
            DefaultSettings(port, &fresh);
            table->Add(fresh);
            settings = &table->Top();
        }
        // Items 1 to 6 of the line map onto the six words behind port, so the order of the
        // struct's fields is also the order in the file. The pointer leads into the table, so no
        // row may be added while it is in use.
        uint32_t* words = &settings->listenSendBufferBytes;
        for (uint32_t item = 1; item <= 6; ++item) {
            const wchar* text = ConfigFileGetString(occ, item, nullptr);
            // An empty item keeps the row's value: for port 6112, the items 32768, empty and 1 set
            // the send size and the Nagle flag and leave the receive size at 0.
            if (!text || !text[0])
                continue;
            const uint32_t value = StrToUnsigned(text, nullptr, 0);
            // Items 3 and 6 are flags of 0 or 1, the others sizes for which 0 is accepted besides
            // the range. A bad item is logged and skipped while the rest of the line still counts.
            const bool nagle = item == 3 || item == 6;
            if (nagle) {
                if (value > 1) {
                    LogPrintf(LOG_ERROR, "StsPort: Tcpip nagling on line %d arg %d not in range [0..1]", line,
                              item + 1);
                    continue;
                }
            } else if (value && (value < STS_PORT_MIN_BUFFER_BYTES || value > STS_PORT_MAX_BUFFER_BYTES)) {
                LogPrintf(LOG_ERROR, "StsPort: Tcpip buffer on line %d arg %d not in range [%u..%u]", line, item + 1,
                          STS_PORT_MIN_BUFFER_BYTES, STS_PORT_MAX_BUFFER_BYTES);
                continue;
            }
            words[item - 1] = value;
        }
    }
    return table;
}

void StsPortGetSettings(uint32_t port, StsPortSettings* out) {
    s_tableLock.ReadLock();
    const StsPortSettings* found = s_table ? FindPort(s_table, port) : nullptr;
    if (found)
        *out = *found;
    s_tableLock.ReadUnlock();
    // The table may already be deleted by another thread here, so found is compared with null and
    // no longer read through.
    if (!found)
        DefaultSettings(port, out);
}

void StsPortConfigStart() {
    if (!s_portConfig.m_monitor)
        s_portConfig.m_monitor = StsConfigMonitorAdd(u"StServer.ini", &s_portConfig);
}

void StsPortConfigStop() {
    if (IStsConfigMonitor* monitor = s_portConfig.m_monitor)
        monitor->Remove();
    s_portConfig.m_monitor = nullptr;
}

void StsPortResetForTest() {
    s_tableLock.WriteLock();
    TFArray<StsPortSettings>* old = s_table;
    s_table = nullptr;
    s_tableLock.WriteUnlock();
    delete old;
}

void StsPortSetTableForTest(const Config::CConfigFile* config) {
    ApplyTable(StsPortBuildTable(config));
}

void StsPortRegister(uint32_t port, const NetAddress* bindAddress, IListenerNotify* notify) {
    PortListener entry{};
    entry.port = port;
    if (bindAddress) {
        entry.bindAddress = *bindAddress;
        entry.hasBindAddress = true;
    }
    entry.notify = notify;
    CriticalSectionEnter(&s_listenerLock);
    s_listeners.Add(entry);
    CriticalSectionLeave(&s_listenerLock);
}

void StsPortsOpen() {
    CriticalSectionEnter(&s_listenerLock);
    for (uint32_t i = 0; i < s_listeners.Count(); ++i) {
        PortListener& entry = s_listeners[i];
        // Ports that are open are skipped, so the call can be repeated after more have been
        // registered.
        if (entry.listener)
            continue;
        StsPortSettings settings;
        StsPortGetSettings(entry.port, &settings);
        entry.sendBufferBytes = settings.listenSendBufferBytes;
        entry.recvBufferBytes = settings.listenRecvBufferBytes;
        if (!SocketListen(entry.port, entry.notify, &entry.listener, entry.sendBufferBytes, entry.recvBufferBytes,
                          entry.hasBindAddress ? &entry.bindAddress : nullptr, 0)) {
            entry.listener = nullptr;
            ErrorFatalf(__FILE__, __LINE__, "StsPort: can't open port %u", entry.port);
        }
    }
    CriticalSectionLeave(&s_listenerLock);
}

void StsPortsStart() {
    CriticalSectionEnter(&s_listenerLock);
    const uint32_t count = s_listeners.Count();
    // The lock is released first because StsPortsOpen takes it itself.
    CriticalSectionLeave(&s_listenerLock);
    if (!count)
        ErrorFatalf(__FILE__, __LINE__, "Sts: no ports listed in StServer.ini");
    StsPortsOpen();
}

void StsPortsCloseAll() {
    CriticalSectionEnter(&s_listenerLock);
    for (uint32_t i = 0; i < s_listeners.Count(); ++i) {
        if (IListener* listener = s_listeners[i].listener) {
            // Cleared under the lock, so ApplyTable no longer reaches this listener. The entry
            // itself stays registered, and StsPortsOpen can open the port again.
            s_listeners[i].listener = nullptr;
            s_closing.Add(listener);
        }
    }
    CriticalSectionLeave(&s_listenerLock);
    // The platform's close returns once the socket is gone.
    for (;;) {
        // One listener is popped per turn and closed without the lock, so a slow close does not
        // hold up code that needs the listener arrays.
        CriticalSectionEnter(&s_listenerLock);
        IListener* listener = s_closing.Count() ? s_closing.Pop() : nullptr;
        CriticalSectionLeave(&s_listenerLock);
        if (!listener)
            break;
        listener->Close();
        listener->Release();
    }
}
