#pragma once
// The socket object and the in-process listener registry, shared by the
// library's source files.

#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Services/TovekSocket/TovekSocket.h"

namespace TovekSocket {

class CTovekSocket final : public ITovekSocket, public ISocketNotify {
public:
    // One reference, the platform's. With a platform socket (an accepted
    // connection) a reference is taken on it.
    CTovekSocket(ITovekSocketNotify* notify, uint32_t connType, ISocket* platformSocket, uint32_t listenerValue,
                 const NetAddress* addresses);
    ~CTovekSocket() override;
    CTovekSocket(const CTovekSocket&) = delete;
    CTovekSocket& operator=(const CTovekSocket&) = delete;

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    // ITovekSocket
    void Disconnect() override;
    void SetDelay(int delay) override;
    int WriteV(uint32_t count, const TovekSocketBuffer* buffers) override;
    int Write(uint32_t bytes, const void* data) override;
    int WriteQueued(ISocketSendNotify* notify, uint32_t bytes, const void* data) override;
    int Duplicate(TSocketByteArray* out, uint32_t processId) override;
    void Close() override;
    void SetNotify(ITovekSocketNotify* notify) override;
    int SetFilter(ITovekSocketFilter* filter) override;
    // ISocketNotify
    int OnConnect(ISocket* socket, const NetAddress* addresses) override;
    void OnConnectFailed(const NetAddress* addresses) override;
    void OnClose(ISocket* socket) override;
    int OnRead(ISocket* socket, uint32_t bytes, const void* data, uint32_t* consumed) override;

    void FillAcceptInfo(TovekAcceptInfo* info, const TovekHeader& header, uint32_t bytes, const uint8_t* data,
                        uint32_t* consumed) const;
    uint32_t GetCreateTime() const { return m_createTime; }
    ITovekSocketNotify* GetNotify() const { return m_notify; }

    RefCount m_refCount;
    // Linked only while an accepted connection waits for its header.
    TLink<CTovekSocket> m_noDataLink;

private:
    int ReadThrough(ITovekSocketNotify* notify, uint32_t bytes, const void* data, uint32_t* consumed);
    int OnFirstRead(uint32_t bytes, const uint8_t* data, uint32_t* consumed);

    ISocket* m_socket = nullptr;
    uint32_t m_listenerValue;
    // Remote, then local.
    NetAddress m_addresses[2];
    uint32_t m_createTime;
    ITovekSocketNotify* m_notify;
    uint32_t m_connType;
    ITovekSocketFilter* m_filter = nullptr;
    // Counts SetFilter calls, so that a read learns a filter came in during it.
    uint32_t m_filterSets = 0;
};

// The key of an in-process listener: the hash is of the connection type
// alone, so that entries with wildcard ids share a chain with exact ones.
class CListenerHash {
public:
    struct Key {
        uint32_t connType;
        uint32_t programId;
        uint32_t buildId;
    };
    using KeyArg = Key;

    static uint32_t KeyHash(const Key& key);
    // Exact equality: 0 only matches 0.
    bool KeyEquals(const Key& key) const {
        return m_key.connType == key.connType && m_key.programId == key.programId && m_key.buildId == key.buildId;
    }
    // 0 in the entry matches any id.
    bool KeyMatches(uint32_t connType, uint32_t buildId, uint32_t programId) const {
        return m_key.connType == connType && (!m_key.programId || m_key.programId == programId) &&
               (!m_key.buildId || m_key.buildId == buildId);
    }
    virtual ~CListenerHash() = default;

protected:
    Key m_key = {};
};

class CTovekListener final : public CListenerHash, public IRefCount {
public:
    CTovekListener(const Key& key, ITovekSocketNotify* notify);
    CTovekListener(const CTovekListener&) = delete;
    CTovekListener& operator=(const CTovekListener&) = delete;

    // IRefCount: the last release calls the notify's OnListenerClosed.
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    ITovekSocketNotify* GetNotify() const { return m_notify; }

    RefCount m_refCount;
    THashNode<CTovekListener> m_hashNode;

private:
    ITovekSocketNotify* m_notify;
};

// The entry for the connection, with a reference for the caller; failing
// that, one for connection type 0; else null.
CTovekListener* TovekListenerFind(uint32_t connType, uint32_t buildId, uint32_t programId);

void NoDataListAdd(CTovekSocket* socket);
uint32_t NoDataListCount();

}  // namespace TovekSocket

// Test seams: the accepted sockets now waiting for their header, and the
// live in-process listener entries.
uint32_t TovekSocketNoDataCountForTest();
uint32_t TovekListenerLiveCountForTest();
