#pragma once
// The overlapped I/O base: an OS handle with a lock and the list of its
// outstanding operations in issue order. Completions come in any order on
// pool threads and go to the subclass at once; the base retires operations
// (frees them, releases their waiters, advances the retired I/O id, drops
// their I/O reference) strictly in issue order. A barrier reaches the
// subclass only once every operation issued before it has retired.

#include "Core/Basics/Types.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/CompletionPort.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/ThreadPool.h"

namespace Platform {
class CIoConn;
class CIoDoneEvent;
}  // namespace Platform

constexpr int IO_INVALID_HANDLE = -1;

// IoOp flags.
constexpr uint32_t IOOP_FLAG_PENDING = 1u << 0;
constexpr uint32_t IOOP_FLAG_BARRIER = 1u << 1;
// Set by subclasses once the outcome was delivered.
constexpr uint32_t IOOP_FLAG_DELIVERED = 1u << 2;

// CIoConn flags: wait registration in place of the completion port. Linux
// has no wait registration, so operations of such an object cannot attach.
constexpr uint32_t IOCONN_FLAG_WAIT_REGISTRATION = 1u << 0;

// The header of every operation record; subclasses append their own fields.
// Records are plain memory from MemAlloc, set up with IoOpInit; the base
// frees them with MemFree when they retire.
struct IoOp {
    IoOverlapped overlapped;
    TLink<IoOp> link;
    uint32_t ioId;
    uint32_t flags;
    Platform::CIoDoneEvent* doneEvent;
    void* waitHandle;
    Platform::CIoConn* ioConn;
};

// The operation a completion packet carries.
inline IoOp* IoOpFromOverlapped(IoOverlapped* overlapped) {
    static_assert(offsetof(IoOp, overlapped) == 0, "the OVERLAPPED starts the record");
    return reinterpret_cast<IoOp*>(overlapped);
}

// plain nonzero: a plain operation (pending); 0: a pending barrier.
void IoOpInit(IoOp* op, uint32_t offsetLow, uint32_t offsetHigh, int plain, Signal event);

// Under the owner's lock: the operation's done event, created on first use,
// with a reference for the caller, who waits on it after leaving the lock
// and then releases it. The event is set when the operation retires.
Platform::CIoDoneEvent* IoOpAcquireDoneEvent(IoOp* op);

namespace Platform {

// A manual-reset event counted so that a waiter keeps it after the
// operation that set it has gone.
class CIoDoneEvent {
public:
    static CIoDoneEvent* Create();
    void AddRef();
    void Release();
    void Set();
    // 1 when set within timeoutMs (0xFFFFFFFF without limit), else 0.
    int Wait(uint32_t timeoutMs);

private:
    CIoDoneEvent() = default;

    volatile int32_t m_refCount;
    CEvent* m_event;
};

class CIoConn {
public:
    CIoConn(int handle, uint32_t flags);
    virtual ~CIoConn();
    CIoConn(const CIoConn&) = delete;
    CIoConn& operator=(const CIoConn&) = delete;

    // Nonzero when the operation is finished and may retire, 0 when it goes
    // on (it was only started, or was issued again). Called without the lock.
    virtual int OnIoComplete(IoOp* op, uint32_t bytes) = 0;
    // The last I/O reference went; subclasses destroy themselves here.
    virtual void OnIoIdle() = 0;

    void Lock();
    void Unlock();
    // Under the lock: the next I/O id, never 0.
    uint32_t NextIoId();
    int IsIoIdRetired(uint32_t ioId) const;
    // Under the lock: takes an I/O reference for the operation and appends it.
    void AddOp(IoOp* op);
    // The same, before existing (at the end when existing is null).
    void InsertOpBefore(IoOp* op, IoOp* existing);
    IoOp* FirstOp() const { return m_ops.Head(); }
    IoOp* LastOp() const { return m_ops.Tail(); }
    IoOp* NextOp(const IoOp* op) const { return m_ops.Next(op); }
    void AddIoRef();
    void ReleaseIoRef();
    void SetThreadPool(uint32_t pool);
    // 1 when the operation belongs to this object from now on; 0 in the
    // wait-registration mode.
    int AttachOp(IoOp* op);
    void DetachOp(IoOp* op);
    // Posts a packet for the operation to this object's pool; 1 when posted.
    int PostCompletion(IoOp* op, uint32_t bytes);
    // Called by pool threads for each packet of this object.
    void DispatchCompletion(IoOp* op, uint32_t bytes);

    int GetHandle() const { return m_handle; }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetThreadPool() const { return m_threadPool; }
    int32_t GetIoCount() const { return __atomic_load_n(&m_ioCount, __ATOMIC_SEQ_CST); }
    uint32_t GetIssuedIoId() const { return m_issuedIoId; }
    uint32_t GetRetiredIoId() const { return __atomic_load_n(&m_retiredIoId, __ATOMIC_ACQUIRE); }

protected:
    // Test seam and the subclasses' own use: sets the ids (under the lock).
    void SetIoIds(uint32_t issued, uint32_t retired);

    int m_handle;
    CriticalSection m_lock;
    volatile int32_t m_ioCount;
    int32_t m_lockCount;
    uint32_t m_issuedIoId;
    uint32_t m_retiredIoId;
    TList<IoOp> m_ops;
    uint32_t m_flags;
    uint32_t m_threadPool;

private:
    // Under the lock: frees a finished operation that is first in the list.
    void RetireOp(IoOp* op);
};

}  // namespace Platform
