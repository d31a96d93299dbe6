// The overlapped I/O base.

#include "Core/Platform/Common/IoConn.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Linux/Event.h"

#include <new>

namespace {

// Zero means "no id" (RetireOp tests for it), so the step after 0xFFFFFFFF gives 1.
uint32_t IoIdNext(uint32_t id) {
    ++id;
    return id ? id : 1u;
}

}  // namespace

// Works on raw memory: the link is constructed in place and no earlier field value is read, so op
// must not be listed or still own a done event.
void IoOpInit(IoOp* op, uint32_t offsetLow, uint32_t offsetHigh, int plain, Signal event) {
    ASSERT(op);
    const unsigned_ptr link = reinterpret_cast<unsigned_ptr>(&op->link);
    ASSERTMSG(!(link & 3), "!((unsigned_ptr)this & 3)");
    ASSERTMSG(!TermCheck(link), "!TermCheck(ptr)");
    ::new (static_cast<void*>(&op->link)) TLink<IoOp>();
    op->overlapped.internal = 0;
    op->overlapped.internalHigh = 0;
    op->overlapped.offset = offsetLow;
    op->overlapped.offsetHigh = offsetHigh;
    op->overlapped.event = event;
    op->ioId = 0;
    // An operation that is not plain is a barrier: DispatchCompletion hands it to OnIoComplete
    // itself once everything ahead of it has retired.
    op->flags = plain ? IOOP_FLAG_PENDING : IOOP_FLAG_PENDING | IOOP_FLAG_BARRIER;
    op->doneEvent = nullptr;
    op->waitHandle = nullptr;
    op->ioConn = nullptr;
}

// The first call creates the event, whose initial reference belongs to op until RetireOp drops it.
// The caller gets one more and must release it. Hold the connection's lock here, since retiring
// frees op.
Platform::CIoDoneEvent* IoOpAcquireDoneEvent(IoOp* op) {
    ASSERT(op);
    if (!op->doneEvent)
        op->doneEvent = Platform::CIoDoneEvent::Create();
    op->doneEvent->AddRef();
    return op->doneEvent;
}

namespace Platform {

//============================================================================
// CIoDoneEvent
//============================================================================

CIoDoneEvent* CIoDoneEvent::Create() {
    void* mem = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CIoDoneEvent), MEM_CATEGORY_THREADING);
    auto* event = ::new (mem) CIoDoneEvent();
    event->m_refCount = 1;
    event->m_event = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_THREADING, CEvent)(false, false);
    return event;
}

void CIoDoneEvent::AddRef() {
    AtomicIncrement(&m_refCount);
}

void CIoDoneEvent::Release() {
    const int32_t count = AtomicDecrement(&m_refCount);
    ASSERTMSG(count >= 0, "m_refCount");
    if (count)
        return;
    MemDelete(m_event);
    this->~CIoDoneEvent();
    MemFree(this);
}

void CIoDoneEvent::Set() {
    m_event->Set();
}

int CIoDoneEvent::Wait(uint32_t timeoutMs) {
    return m_event->Wait(timeoutMs, false) == EVENT_WAIT_SIGNALED ? 1 : 0;
}

//============================================================================
// CIoConn
//============================================================================

CIoConn::CIoConn(int handle, uint32_t flags)
    : m_handle(handle),
      m_ioCount(0),
      m_lockCount(0),
      m_issuedIoId(0),
      m_retiredIoId(0),
      m_ops(ListLinkOffset(&IoOp::link)),
      m_flags(flags),
      m_threadPool(THREAD_POOLS) {
    CriticalSectionInit(&m_lock);
}

CIoConn::~CIoConn() {
    m_ops.UnlinkAll();
    CriticalSectionDestroy(&m_lock);
}

void CIoConn::Lock() {
    CriticalSectionEnter(&m_lock);
    // The count is guarded by the lock itself, so it goes up after entering and down before
    // leaving.
    ++m_lockCount;
}

void CIoConn::Unlock() {
    ASSERTMSG(m_lockCount, "m_lockCount");
    --m_lockCount;
    CriticalSectionLeave(&m_lock);
}

uint32_t CIoConn::NextIoId() {
    ASSERTMSG(m_lockCount, "m_lockCount");
    // Take the id and list the operation under one hold of the lock: RetireOp moves the retired id
    // one step per operation, which fits only while list order is id order.
    m_issuedIoId = IoIdNext(m_issuedIoId);
    return m_issuedIoId;
}

int CIoConn::IsIoIdRetired(uint32_t ioId) const {
    // The signed difference survives the wrap: retired 2 and id 0xFFFFFFFE differ by 4, so the id
    // is retired; retired 5 and id 6 give -1, so it is not.
    return static_cast<int32_t>(GetRetiredIoId() - ioId) >= 0 ? 1 : 0;
}

void CIoConn::SetIoIds(uint32_t issued, uint32_t retired) {
    ASSERTMSG(m_lockCount, "m_lockCount");
    m_issuedIoId = issued;
    __atomic_store_n(&m_retiredIoId, retired, __ATOMIC_RELEASE);
}

void CIoConn::AddOp(IoOp* op) {
    ASSERTMSG(m_lockCount, "m_lockCount");
    // A listed operation holds one reference, which keeps the object from going idle until
    // DispatchCompletion has retired it.
    AtomicIncrement(&m_ioCount);
    m_ops.InsertTail(op);
}

void CIoConn::InsertOpBefore(IoOp* op, IoOp* existing) {
    ASSERTMSG(m_lockCount, "m_lockCount");
    ASSERTMSG(op != existing, "node != existingNode");
    AtomicIncrement(&m_ioCount);
    m_ops.InsertBefore(op, existing);
}

void CIoConn::AddIoRef() {
    AtomicIncrement(&m_ioCount);
}

void CIoConn::ReleaseIoRef() {
    const int32_t count = AtomicDecrement(&m_ioCount);
    ASSERTMSG(count >= 0, "m_ioCount");
    // OnIoIdle may delete the object, so nothing here or in a caller may touch it after the last
    // release.
    if (!count)
        OnIoIdle();
}

void CIoConn::SetThreadPool(uint32_t pool) {
    // THREAD_POOLS stands for "not chosen yet"; the pool can be set once.
    ASSERTMSG(m_threadPool == THREAD_POOLS, "m_threadPool == THREAD_POOLS");
    m_threadPool = pool;
}

int CIoConn::AttachOp(IoOp* op) {
    ASSERT(op);
    // A connection with this flag refuses and leaves op untouched. Otherwise attaching again to
    // the same object is harmless.
    if (m_flags & IOCONN_FLAG_WAIT_REGISTRATION)
        return 0;
    if (!op->ioConn)
        op->ioConn = this;
    ASSERTMSG(op->ioConn == this, "op->ioConn == this");
    return 1;
}

void CIoConn::DetachOp(IoOp* op) {
    ASSERT(op);
    if (!op->ioConn)
        return;
    ASSERTMSG(op->ioConn == this, "op->ioConn == this");
    op->ioConn = nullptr;
}

int CIoConn::PostCompletion(IoOp* op, uint32_t bytes) {
    return ThreadPoolPost(m_threadPool, reinterpret_cast<uintptr_t>(this), &op->overlapped, bytes);
}

// Runs under the lock and frees op, but leaves its m_ioCount reference for the caller to drop.
void CIoConn::RetireOp(IoOp* op) {
    // The id advances before the event is set, so a woken waiter already finds its operation
    // retired.
    if (op->ioId)
        __atomic_store_n(&m_retiredIoId, IoIdNext(m_retiredIoId), __ATOMIC_RELEASE);
    DetachOp(op);
    if (op->doneEvent) {
        // Set comes before Release because this may be the last reference, which frees the event.
        op->doneEvent->Set();
        op->doneEvent->Release();
        op->doneEvent = nullptr;
    }
    m_ops.Unlink(op);
    MemFree(op);
}

void CIoConn::DispatchCompletion(IoOp* op, uint32_t bytes) {
    while (op) {
        // Called without the lock. Zero means the operation goes on: it stays listed and pending
        // until it is dispatched again.
        if (!OnIoComplete(op, bytes))
            return;
        IoOp* next = nullptr;
        bool retired = false;
        Lock();
        // Operations retire from the head only. With A, B, C listed, completing C and then B just
        // clears their pending flags; completing A retires all three.
        if (m_ops.Head() != op) {
            // An earlier operation is outstanding: this one retires with it.
            op->flags &= ~IOOP_FLAG_PENDING;
        } else {
            RetireOp(op);
            retired = true;
            while (IoOp* following = m_ops.Head()) {
                if (following->flags & IOOP_FLAG_PENDING) {
                    // A barrier that reaches the head is run by the next pass, with the same byte
                    // count. Any other pending operation ends the sweep and waits for its own
                    // completion.
                    if (following->flags & IOOP_FLAG_BARRIER)
                        next = following;
                    break;
                }
                RetireOp(following);
                // The first operation's reference is still held: never idle here.
                const int32_t count = AtomicDecrement(&m_ioCount);
                ASSERTMSG(count > 0, "m_ioCount");
            }
        }
        Unlock();
        // This comes after Unlock because it may end the object. If a barrier is next, its own
        // reference keeps the object alive for another pass.
        if (retired)
            ReleaseIoRef();
        op = next;
    }
}

}  // namespace Platform
