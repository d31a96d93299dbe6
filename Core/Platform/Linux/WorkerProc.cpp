// The worker-procedure list. Links and the free list's head are 16-byte
// words {pointer, version} changed only by a 16-byte compare-exchange, so a
// node that was unlinked, recycled and linked again never satisfies a
// compare-exchange based on what a slower thread read before.

#include "Core/Platform/Common/WorkerProc.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <new>
#include <sched.h>

#if !defined(__x86_64__)
#error "The worker-procedure list needs a 16-byte compare-exchange (cmpxchg16b)."
#endif

namespace {

constexpr uintptr_t MEMORY_ALLOCATION_ALIGNMENT = 16;
// Bit 0 of a link marks the node that holds it as deleted.
constexpr uintptr_t WORKER_PROC_DELETED = 1;
constexpr uintptr_t WORKER_PROC_KEY_HEAD = 0;
constexpr uintptr_t WORKER_PROC_KEY_TAIL = ~static_cast<uintptr_t>(0);

constexpr uint32_t INIT_NONE = 0;
constexpr uint32_t INIT_RUNNING = 1;
constexpr uint32_t INIT_DONE = 2;

}  // namespace

struct alignas(16) WorkerProcLink {
    uintptr_t next;  // the next node, with WORKER_PROC_DELETED when this node is deleted
    uint64_t version;
};

struct alignas(16) WorkerProcNode {
    WorkerProcNode* freeNext;  // only while on the free list
    uint64_t reserved;
    WorkerProcLink link;
    uintptr_t proc;  // the procedure, also the sort key
};

namespace {

struct LinkValue {
    uintptr_t next;
    uint64_t version;
};

// Replaces the 16 bytes at target with {lo, hi} when they hold
// {expectedLo, expectedHi}; true when it did. A full barrier.
inline bool WorkerCas16(void* target, uint64_t expectedLo, uint64_t expectedHi, uint64_t lo, uint64_t hi) {
    struct Pair {
        uint64_t lo;
        uint64_t hi;
    };
    bool swapped;
    __asm__ __volatile__("lock cmpxchg16b %1"
                         : "=@ccz"(swapped), "+m"(*static_cast<Pair*>(target)), "+a"(expectedLo), "+d"(expectedHi)
                         : "b"(lo), "c"(hi)
                         : "memory");
    return swapped;
}

// The version is read first: when the link changes between the two reads,
// the pair is stale and a compare-exchange with it fails.
inline LinkValue LinkLoad(WorkerProcLink* link) {
    LinkValue value;
    value.version = __atomic_load_n(&link->version, __ATOMIC_ACQUIRE);
    value.next = __atomic_load_n(&link->next, __ATOMIC_ACQUIRE);
    return value;
}

inline uint64_t LinkVersion(WorkerProcLink* link) {
    return __atomic_load_n(&link->version, __ATOMIC_ACQUIRE);
}

inline bool LinkCas(WorkerProcLink* link, const LinkValue& expected, uintptr_t next) {
    return WorkerCas16(link, expected.next, expected.version, next, expected.version + 1);
}

// For a node no list reaches yet; stale compare-exchanges on it still fail.
inline void LinkSet(WorkerProcLink* link, uintptr_t next) {
    for (;;) {
        if (LinkCas(link, LinkLoad(link), next))
            return;
    }
}

inline WorkerProcNode* NodeOf(uintptr_t next) {
    return reinterpret_cast<WorkerProcNode*>(next & ~WORKER_PROC_DELETED);
}

inline uintptr_t LoadProc(const WorkerProcNode* node) {
    return __atomic_load_n(&node->proc, __ATOMIC_ACQUIRE);
}

void FreePush(WorkerProcFreeList* list, WorkerProcNode* node) {
    for (;;) {
        const uint64_t sequence = __atomic_load_n(&list->sequence, __ATOMIC_ACQUIRE);
        WorkerProcNode* top = __atomic_load_n(&list->top, __ATOMIC_ACQUIRE);
        __atomic_store_n(&node->freeNext, top, __ATOMIC_RELAXED);
        if (WorkerCas16(list, reinterpret_cast<uint64_t>(top), sequence, reinterpret_cast<uint64_t>(node),
                        sequence + 1))
            return;
    }
}

WorkerProcNode* FreePop(WorkerProcFreeList* list) {
    for (;;) {
        const uint64_t sequence = __atomic_load_n(&list->sequence, __ATOMIC_ACQUIRE);
        WorkerProcNode* top = __atomic_load_n(&list->top, __ATOMIC_ACQUIRE);
        if (!top)
            return nullptr;
        // A node popped by another thread meanwhile still reads valid
        // memory; the sequence then fails the exchange.
        WorkerProcNode* next = __atomic_load_n(&top->freeNext, __ATOMIC_RELAXED);
        if (WorkerCas16(list, reinterpret_cast<uint64_t>(top), sequence, reinterpret_cast<uint64_t>(next),
                        sequence + 1))
            return top;
    }
}

// Takes the whole free list.
WorkerProcNode* FreeFlush(WorkerProcFreeList* list) {
    for (;;) {
        const uint64_t sequence = __atomic_load_n(&list->sequence, __ATOMIC_ACQUIRE);
        WorkerProcNode* top = __atomic_load_n(&list->top, __ATOMIC_ACQUIRE);
        if (WorkerCas16(list, reinterpret_cast<uint64_t>(top), sequence, 0, sequence + 1))
            return top;
    }
}

WorkerProcNode* AllocNode() {
    void* mem = MemAlloc(MEM_ARENA_DEFAULT, sizeof(WorkerProcNode), alignof(WorkerProcNode), 1, __FILE__, __LINE__,
                         MEM_CATEGORY_UNCATEGORIZED, 0);
    WorkerProcNode* node = ::new (mem) WorkerProcNode{};
    ASSERTMSG(((unsigned_ptr)node & (MEMORY_ALLOCATION_ALIGNMENT - 1)) == 0,
              "((unsigned_ptr)node & (MEMORY_ALLOCATION_ALIGNMENT - 1)) == 0");
    return node;
}

}  // namespace

struct CWorkerProc::Window {
    WorkerProcNode* prev;
    LinkValue prevLink;  // prev's link when the window was found
    WorkerProcNode* next;
    LinkValue nextLink;  // next's link then
    uintptr_t nextProc;
};

// Walks take one step at a time: read the next node's link and key, then
// check that the previous node's link has not changed since it was read.
// When it has not, the previous node was still in the list (a node leaves
// only after its link is marked), the next node was still its successor, and
// what was read of it belongs to the node as it is linked now, not to an
// earlier or later use of its memory. Otherwise the walk starts again.

void CWorkerProc::Init() {
    if (__atomic_load_n(&m_initState, __ATOMIC_ACQUIRE) == INIT_DONE)
        return;
    uint32_t expected = INIT_NONE;
    if (__atomic_compare_exchange_n(&m_initState, &expected, INIT_RUNNING, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE)) {
        WorkerProcNode* head = TakeNode();
        WorkerProcNode* tail = TakeNode();
        head->proc = WORKER_PROC_KEY_HEAD;
        tail->proc = WORKER_PROC_KEY_TAIL;
        LinkSet(&tail->link, 0);
        LinkSet(&head->link, reinterpret_cast<uintptr_t>(tail));
        m_head = head;
        m_tail = tail;
        __atomic_store_n(&m_initState, INIT_DONE, __ATOMIC_RELEASE);
        return;
    }
    while (__atomic_load_n(&m_initState, __ATOMIC_ACQUIRE) != INIT_DONE)
        sched_yield();
}

void CWorkerProc::Destroy() {
    if (m_initState != INIT_DONE)
        return;
    for (uintptr_t next = reinterpret_cast<uintptr_t>(m_head); next;) {
        WorkerProcNode* node = NodeOf(next);
        next = node->link.next & ~WORKER_PROC_DELETED;
        FreePush(&m_freeList, node);
    }
    for (WorkerProcNode* node = FreeFlush(&m_freeList); node;) {
        WorkerProcNode* next = node->freeNext;
        MemFree(node);
        node = next;
    }
    ASSERTMSG(!FreePop(&m_freeList), "InterlockedPopEntrySList(&m_head) == NULL");
    m_head = nullptr;
    m_tail = nullptr;
    m_initState = INIT_NONE;
}

WorkerProcNode* CWorkerProc::TakeNode() {
    if (WorkerProcNode* node = FreePop(&m_freeList))
        return node;
    for (uint32_t i = 0; i < m_refillCount; ++i)
        FreePush(&m_freeList, AllocNode());
    return AllocNode();
}

void CWorkerProc::GiveBack(WorkerProcNode* node) {
    FreePush(&m_freeList, node);
}

void CWorkerProc::FindWindow(uintptr_t key, Window* window) {
    for (;;) {
        WorkerProcNode* prev = m_head;
        LinkValue prevLink = LinkLoad(&prev->link);
        if (!prevLink.next) {
            ErrorFatalf(__FILE__, __LINE__, "CWorkerProc::FindWindow");
            *window = {prev, prevLink, m_tail, {}, WORKER_PROC_KEY_TAIL};
            return;
        }
        for (;;) {
            WorkerProcNode* next = NodeOf(prevLink.next);
            const LinkValue nextLink = LinkLoad(&next->link);
            const uintptr_t nextProc = LoadProc(next);
            if (LinkVersion(&prev->link) != prevLink.version)
                break;
            if (nextLink.next & WORKER_PROC_DELETED) {
                // Unlink the deleted node on the way.
                const uintptr_t successor = nextLink.next & ~WORKER_PROC_DELETED;
                if (!LinkCas(&prev->link, prevLink, successor))
                    break;
                GiveBack(next);
                prevLink = {successor, prevLink.version + 1};
                continue;
            }
            if (nextProc >= key) {
                *window = {prev, prevLink, next, nextLink, nextProc};
                return;
            }
            prev = next;
            prevLink = nextLink;
        }
    }
}

uint32_t CWorkerProc::Add(WorkerProcFn workerProc) {
    ASSERTMSG(workerProc, "workerProc");
    Init();
    const uintptr_t key = reinterpret_cast<uintptr_t>(workerProc);
    for (;;) {
        Window window;
        FindWindow(key, &window);
        if (window.nextProc == key)
            return 0;
        WorkerProcNode* node = TakeNode();
        __atomic_store_n(&node->proc, key, __ATOMIC_RELEASE);
        LinkSet(&node->link, reinterpret_cast<uintptr_t>(window.next));
        if (LinkCas(&window.prev->link, window.prevLink, reinterpret_cast<uintptr_t>(node)))
            return 1;
        GiveBack(node);
    }
}

uint32_t CWorkerProc::Remove(WorkerProcFn workerProc) {
    ASSERTMSG(workerProc, "workerProc");
    Init();
    const uintptr_t key = reinterpret_cast<uintptr_t>(workerProc);
    for (;;) {
        Window window;
        FindWindow(key, &window);
        if (window.nextProc != key)
            return 0;
        const uintptr_t successor = window.nextLink.next;
        if (!LinkCas(&window.next->link, window.nextLink, successor | WORKER_PROC_DELETED)) {
            // Marked by another thread just now: found all the same.
            const LinkValue now = LinkLoad(&window.next->link);
            if (now.next == (successor | WORKER_PROC_DELETED) && now.version == window.nextLink.version + 1)
                return 1;
            continue;
        }
        // One try to unlink it; a later walk does it otherwise.
        if (LinkCas(&window.prev->link, window.prevLink, successor))
            GiveBack(window.next);
        return 1;
    }
}

uint32_t CWorkerProc::Run(uint32_t argument) {
    Init();
    uint32_t result = WORKER_PROC_NO_LIMIT;
    // The list is sorted, so a walk that starts again skips what it called.
    uintptr_t calledUpTo = WORKER_PROC_KEY_HEAD;
    for (;;) {
        WorkerProcNode* prev = m_head;
        LinkValue prevLink = LinkLoad(&prev->link);
        for (;;) {
            WorkerProcNode* next = NodeOf(prevLink.next);
            const LinkValue nextLink = LinkLoad(&next->link);
            const uintptr_t nextProc = LoadProc(next);
            if (LinkVersion(&prev->link) != prevLink.version)
                break;
            if (!nextLink.next)
                return result;
            if (nextLink.next & WORKER_PROC_DELETED) {
                const uintptr_t successor = nextLink.next & ~WORKER_PROC_DELETED;
                if (!LinkCas(&prev->link, prevLink, successor))
                    break;
                GiveBack(next);
                prevLink = {successor, prevLink.version + 1};
                continue;
            }
            if (nextProc > calledUpTo) {
                const uint32_t value = reinterpret_cast<WorkerProcFn>(nextProc)(argument);
                if (value < result)
                    result = value;
                calledUpTo = nextProc;
            }
            prev = next;
            prevLink = nextLink;
        }
    }
}

namespace {

constinit CWorkerProc s_workerProc;

}  // namespace

uint32_t WorkerProcAdd(WorkerProcFn workerProc) {
    return s_workerProc.Add(workerProc);
}

uint32_t WorkerProcRemove(WorkerProcFn workerProc) {
    return s_workerProc.Remove(workerProc);
}

void WorkerProcFreeAll() {
    s_workerProc.Destroy();
}

uint32_t WorkerProcRun(uint32_t argument) {
    return s_workerProc.Run(argument);
}
