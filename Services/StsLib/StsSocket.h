#pragma once
// The Sts socket layer: long-lived Tovek connections to a list of servers
// (client managers) or accepted connections of one connection type
// (listening managers). Connecting, reconnecting, failing over, pinging and
// idle disconnects happen here; bytes go to and come from a per-socket
// IStsSocketNotify that the protocol layer supplies. Every timing decision
// runs on the Sts timers.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/StsLib/StsServerEntry.h"
#include "Services/StsLib/StsTimer.h"
#include "Services/TovekSocket/TovekSocket.h"

class IStsConfigMonitor;

// Manager states.
constexpr uint32_t STS_MGR_STATE_RUNNING = 0;
constexpr uint32_t STS_MGR_STATE_STOPPING = 1;
constexpr uint32_t STS_MGR_STATE_STOPPED = 2;

// Option flags, set at run time ("StServer.ini").
constexpr uint32_t STS_MGR_OPTION_DISABLE_TRANS_TIMEOUT = 0x1;
constexpr uint32_t STS_MGR_OPTION_DISABLE_IDLE_DISCONNECT = 0x2;
constexpr uint32_t STS_MGR_OPTION_DISABLE_TRANS_TIMEOUT_LOGGING = 0x4;

// Manager flags, fixed at construction.
constexpr uint32_t STS_MGR_FLAG_SINGLE_SERVER = 0x1;
constexpr uint32_t STS_MGR_FLAG_ENABLE_TRANS_ROUTING = 0x100;
constexpr uint32_t STS_MGR_FLAG_DELIVER_ADDRESSED = 0x200;
constexpr uint32_t STS_MGR_FLAG_QUEUE_TRANSACTIONS = 0x400;
constexpr uint32_t STS_MGR_FLAG_MANAGER_TRANS = 0x800;
constexpr uint32_t STS_MGR_FLAG_CONNTYPE_PREFIX = 0x1000;

constexpr uint32_t STS_SOCKET_DEFAULT_IDLE_TIMEOUT_MS = 60000;
constexpr uint32_t STS_SOCKET_DEFAULT_PING_INTERVAL_MS = 30000;
// Connect attempts to one server are at least this far apart.
constexpr uint32_t STS_SOCKET_RECONNECT_SPACING_MS = 5000;
// A connection that lasted longer than this counts as established.
constexpr uint32_t STS_SOCKET_ESTABLISHED_MS = 10000;
constexpr uint32_t STS_SOCKET_TABLE_SLOTS = 128;
constexpr uint32_t STS_MGR_NAME_CHARS = 64;
// The listen program that stands for the program's own program id.
constexpr uint32_t STS_PROGRAM_OWN = 0xFFFFFFFEu;

// States reported by GetInfo.
enum EStsSocketState : uint32_t {
    STS_SOCKET_STATE_CLOSED = 0,
    STS_SOCKET_STATE_DEACTIVATED = 1,
    STS_SOCKET_STATE_WAITING_CONNECT_DATA = 2,
    STS_SOCKET_STATE_CONNECTED = 3,
    STS_SOCKET_STATE_NOT_CONNECTED = 4,
};

struct StsSocketInfo {
    const wchar* managerName;
    uint32_t listening;
    uint32_t state;  // EStsSocketState
    uint32_t lastReceiveMs;
    uint64_t connectedFileTime;
    // Filled by the protocol layer.
    uint32_t connType;
    StsServerEntry identity;
    uint32_t programId;
    uint32_t buildId;
};

// The bytes handed to a notify's OnData: it stores in *used how many it took.
struct StsSocketData {
    uint32_t bytes;
    const void* data;
    uint32_t* used;
};

class IStsSocket : public IRefCount {
public:
    // Cancels a pending connect and disconnects; the socket reconnects.
    virtual void Disconnect() = 0;
    // Leaves broadcasts and may move the manager to another server.
    virtual void Suspend() = 0;
    // 0 when not connected or when the platform refuses.
    virtual int Duplicate(TSocketByteArray* out, uint32_t processId) = 0;
    // Cancels the connect and closes the connection at once.
    virtual void Abort() = 0;
    // Takes over the caller's reference on the filter.
    virtual int SetFilter(ITovekSocketFilter* filter) = 0;
    // Writes the buffers in one call when connected; drops them otherwise.
    virtual void Send(uint32_t count, const TovekSocketBuffer* buffers) = 0;
    virtual void Send(uint32_t bytes, const void* data) = 0;
    // The connect data asked for by the notify's ConnectNeeded.
    virtual void Continue(uint32_t bytes, const void* data) = 0;
    virtual void GetRemoteAddress(NetAddress* out) = 0;
    virtual void GetServerEntry(StsServerEntry* out) = 0;
    // Caller holds the manager lock.
    virtual void Close() = 0;
    virtual int HasTransactions() { return 0; }
    virtual void GetInfo(StsSocketInfo* out) = 0;
};

// The protocol layer's object per socket. It owns a reference on its socket
// (m_socket), dropped by its destructor.
class IStsSocketNotify {
public:
    // Whether the connection may go on.
    virtual int OnData(const StsSocketData& data) {
        *data.used = data.bytes;
        return 1;
    }
    virtual void OnDisconnected() {}
    // The socket is finished: the notify goes, and its reference with it.
    virtual void OnClosed() { delete this; }
    // Whether the accepted connection is taken.
    virtual int OnAccept(const TovekAcceptInfo* accept) {
        (void)accept;
        return 1;
    }
    virtual void OnConnected() {}
    virtual void OnConnectFailed() {}
    virtual void Ping() {}
    // Must call the socket's Continue before returning.
    virtual void ConnectNeeded() {}
    virtual ~IStsSocketNotify();

    IStsSocket* m_socket = nullptr;
};

// The listening manager's gatekeeper.
class IStsAcceptMethod {
public:
    // 0 refuses the connection.
    virtual int OnAccept(const TovekAcceptInfo* accept) = 0;
    // An accepted socket is gone.
    virtual void OnSocketGone(const StsServerEntry& entry) = 0;
    virtual ~IStsAcceptMethod() = default;
};

class IStsSocketEnum {
public:
    virtual void OnSocket(const NetAddress& remote, IStsSocketNotify* notify, IStsSocket* socket) = 0;
    virtual ~IStsSocketEnum() = default;
};

class IStsSocketManager {
public:
    virtual void Stop() = 0;
    virtual int QueryStopped() = 0;
    virtual void SetOptionFlags(uint32_t flags) = 0;
    virtual void SetIdleTimeout(uint32_t timeoutMs) = 0;
    virtual void SetPingInterval(uint32_t intervalMs) = 0;
    virtual void ConnectServers(uint32_t count, const StsServerEntry* entries, uint32_t keep) = 0;
    virtual void ConnectAddresses(uint32_t count, const NetAddress* addresses, uint32_t keep) = 0;
    virtual void SendFirst(uint32_t count, const TovekSocketBuffer* buffers) = 0;
    virtual void SendFirst(uint32_t bytes, const void* data) = 0;
    virtual void SendAll(uint32_t count, const TovekSocketBuffer* buffers) = 0;
    virtual void SendAll(uint32_t bytes, const void* data) = 0;
    virtual uint32_t Enum(IStsSocketEnum* enumerator, int all, uint32_t maximum) = 0;
    virtual void DisconnectAll() = 0;
    virtual ~IStsSocketManager() = default;
};

class CStsSocketManager;

class CStsSocket : public IStsSocket, public ITovekSocketNotify, public IStsTimerNotify {
public:
    // With conn (an accepted connection) a reference is taken on it.
    CStsSocket(CStsSocketManager* manager, const StsServerEntry& entry, ITovekSocket* conn);
    ~CStsSocket() override;
    CStsSocket(const CStsSocket&) = delete;
    CStsSocket& operator=(const CStsSocket&) = delete;

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    // IStsSocket
    void Disconnect() override;
    void Suspend() override;
    int Duplicate(TSocketByteArray* out, uint32_t processId) override;
    void Abort() override;
    int SetFilter(ITovekSocketFilter* filter) override;
    void Send(uint32_t count, const TovekSocketBuffer* buffers) override;
    void Send(uint32_t bytes, const void* data) override;
    void Continue(uint32_t bytes, const void* data) override;
    void GetRemoteAddress(NetAddress* out) override;
    void GetServerEntry(StsServerEntry* out) override;
    void Close() override;
    void GetInfo(StsSocketInfo* out) override;
    // ITovekSocketNotify
    int OnConnect(ITovekSocket* socket, const TovekConnectInfo* info) override;
    void OnConnectFailed(const TovekConnectInfo* info) override;
    void OnDisconnect(ITovekSocket* socket) override;
    int OnRead(ITovekSocket* socket, uint32_t bytes, const void* data, uint32_t* consumed) override;
    // IStsTimerNotify
    int32_t OnTimer() override;

    // Send without taking the lock (caller holds it).
    void SendLocked(uint32_t count, const TovekSocketBuffer* buffers);
    void Lock();
    void Unlock();
    // Re-files the socket under a new entry (same address; expectation words
    // only filled in). Returns whether the entry was taken.
    int ChangeServerEntry(const StsServerEntry& entry);

    CStsSocketManager* GetManager() const { return m_manager; }
    IStsSocketNotify* GetNotify() const { return m_notify; }
    void SetNotify(IStsSocketNotify* notify) { m_notify = notify; }
    bool IsClosed() const { return m_closed; }
    bool IsSuspended() const { return m_suspended; }
    bool IsDeactivated() const { return m_deactivated; }
    bool IsConnected() const { return m_conn != nullptr; }
    const StsServerEntry& Entry() const { return m_entry; }

    // Table key.
    using KeyArg = const StsServerEntry&;
    static uint32_t KeyHash(KeyArg key) { return StsServerEntryHash(&key); }
    bool KeyEquals(KeyArg key) const { return StsServerEntryEqual(&m_entry, &key) != 0; }

    RefCount m_refCount;
    TLink<CStsSocket> m_connectedLink;
    THashNode<CStsSocket> m_hashNode;

protected:
    friend class CStsSocketManager;
    void ScheduleReconnect();  // under the lock
    // Under the lock: ms until the server may be tried again (0: now), from
    // this socket's last attempt and the manager's last attempt to the server.
    uint32_t SpacingLeft() const;

    StsServerEntry m_entry;
    volatile uint32_t m_lastReceive = 0;
    uint64_t m_connectedFileTime = 0;
    bool m_closed = false;
    bool m_suspended = false;
    ITovekSocket* m_conn = nullptr;
    volatile int m_needContinue = 0;
    uint32_t m_sendBufferBytes = 0;
    uint32_t m_recvBufferBytes = 0;
    uint32_t m_nagle = 0;
    uint32_t m_connectId = 0;
    uint32_t m_connectOutcomes = 0;
    uint32_t m_connectedAt = 0;
    uint32_t m_lastAttempt = 0;
    NetAddress m_remote;
    CStsSocketManager* m_manager;
    IStsSocketNotify* m_notify = nullptr;
    bool m_deactivated = false;
};

class CStsSocketManager : public ITovekSocketNotify, public IStsSocketManager {
public:
    CStsSocketManager(const wchar* name, uint32_t managerFlags);
    ~CStsSocketManager() override;
    CStsSocketManager(const CStsSocketManager&) = delete;
    CStsSocketManager& operator=(const CStsSocketManager&) = delete;

    // IStsSocketManager
    void Stop() override;
    int QueryStopped() override;
    void SetOptionFlags(uint32_t flags) override;
    void SetIdleTimeout(uint32_t timeoutMs) override;
    void SetPingInterval(uint32_t intervalMs) override;
    void ConnectServers(uint32_t count, const StsServerEntry* entries, uint32_t keep) override;
    void ConnectAddresses(uint32_t count, const NetAddress* addresses, uint32_t keep) override;
    void SendFirst(uint32_t count, const TovekSocketBuffer* buffers) override;
    void SendFirst(uint32_t bytes, const void* data) override;
    void SendAll(uint32_t count, const TovekSocketBuffer* buffers) override;
    void SendAll(uint32_t bytes, const void* data) override;
    uint32_t Enum(IStsSocketEnum* enumerator, int all, uint32_t maximum) override;
    void DisconnectAll() override;

    // ITovekSocketNotify: accepted connections and the listener's end.
    int OnAccept(ITovekSocket* socket, const TovekAcceptInfo* info) override;
    void OnListenerClosed() override;

    // The socket of a new entry (conn: an accepted connection, or null);
    // *notify gets the socket's notify.
    virtual void CreateSocket(const StsServerEntry& entry, ITovekSocket* conn, CStsSocket** socket,
                              IStsSocketNotify** notify) = 0;
    virtual void OpenListener(uint32_t connType, uint32_t buildId, uint32_t programId, const wchar* address);
    virtual void CloseListener(uint32_t connType, uint32_t buildId, uint32_t programId, const wchar* address);
    // 1 reconnects the same socket; 0 when another server takes over.
    virtual uint32_t QueryReconnect(CStsSocket* socket, int established);

    // programId STS_PROGRAM_OWN: the program's own id. address may be null.
    void Listen(IStsAcceptMethod* acceptMethod, uint32_t connType, uint32_t buildId, uint32_t programId,
                const wchar* address);
    struct ListenParams {
        uint32_t connType;
        uint32_t buildId;
        uint32_t programIdGiven;
        uint32_t programId;
        wchar address[STS_SERVER_ENTRY_ADDRESS_CHARS + 1];
    };
    int QueryListening(ListenParams* out = nullptr);
    int QueryRunning() const { return m_state == STS_MGR_STATE_RUNNING; }
    uint32_t OptionFlags() const { return m_managerFlags; }
    uint32_t GetOptions() const { return m_options; }
    const wchar* GetName() const { return m_name; }
    uint32_t GetIdleTimeout() const { return m_idleTimeoutMs; }
    uint32_t GetPingInterval() const { return m_pingIntervalMs; }
    uint32_t GetState() const { return m_state; }

    void Lock() { m_lock.Enter(); }
    void Unlock() { m_lock.Leave(); }

    // The first connected socket that is not suspended (under the lock).
    CStsSocket* FirstConnected() const;
    // Connected sockets, in connection order (under the lock).
    TList<CStsSocket>& Connected() { return m_socketsConnected; }
    THash<CStsSocket>& Table() { return m_connsByAddress; }
    // Re-files a socket after its entry changed (under the lock).
    void Refile(CStsSocket* socket);
    void ConnectTo(uint32_t count, const StsServerEntry* entries, uint32_t keep);
    // Called by a socket that left the connected list (under the lock).
    virtual void OnSocketUnlinked(CStsSocket* socket) { (void)socket; }
    // Socket destructor: unlinks it and tells the accept method.
    void SocketGone(CStsSocket* socket);

    // Every socket of every manager, at most maximum (0: all).
    static uint32_t EnumAll(IStsSocketEnum* enumerator, uint32_t maximum);

    TLink<CStsSocketManager> m_managerLink;

protected:
    void StopLocked();
    // "StServer.ini" keys for this manager.
    void LoadOptions(const void* config);
    friend class CStsManagerConfigWatch;

    IStsAcceptMethod* volatile m_acceptMethod = nullptr;
    volatile uint32_t m_state = STS_MGR_STATE_RUNNING;
    volatile uint32_t m_options = 0;
    uint32_t m_idleTimeoutMs = STS_SOCKET_DEFAULT_IDLE_TIMEOUT_MS;
    uint32_t m_pingIntervalMs = STS_SOCKET_DEFAULT_PING_INTERVAL_MS;
    ListenParams m_listen = {};
    wchar m_name[STS_MGR_NAME_CHARS + 1];
    uint32_t m_managerFlags;
    class CStsManagerConfigWatch* m_configWatch = nullptr;
    THash<CStsSocket> m_connsByAddress;
    TList<CStsSocket> m_socketsConnected;
    TFArray<StsServerEntry> m_servers;
    // The last connect attempt to each server, so that a socket made anew
    // for a server (failing over around the list) keeps the spacing.
    struct ServerAttempt {
        StsServerEntry entry;
        uint32_t time;
    };
    TFArray<ServerAttempt> m_attempts;
    friend class CStsSocket;
    void NoteAttempt(const StsServerEntry& entry, uint32_t time);  // under the lock
    uint32_t LastAttempt(const StsServerEntry& entry) const;       // under the lock
    CCritSect m_lock;
};

// Fisher-Yates over count elements of elementBytes each, driven by the
// MINSTD generator seeded with seed.
void StsShuffle(uint32_t seed, uint32_t count, uint32_t elementBytes, void* data);
