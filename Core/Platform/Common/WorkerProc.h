#pragma once
// Worker procedures: functions that every Compute pool thread calls after
// each pass over its completion queue. Each receives the thread's 1-based
// index and returns how many milliseconds may pass before it wants to be
// called again (0xFFFFFFFF: no limit).
//
// The procedures live in a lock-free list sorted by address. Removal marks
// a node and unlinks it later; unlinked nodes go to a free list and are only
// freed with the whole list, so a thread still walking one reads valid
// memory. Every link carries a version that each change bumps, so a change
// based on a stale read of a link fails and is retried.

#include "Core/Basics/Types.h"

using WorkerProcFn = uint32_t (*)(uint32_t argument);

constexpr uint32_t WORKER_PROC_NO_LIMIT = 0xFFFFFFFFu;
constexpr uint32_t WORKER_PROC_REFILL_COUNT = 64;

struct WorkerProcNode;

// The free list's head: the top node and a sequence bumped by every change,
// swapped as one 16-byte word.
struct alignas(16) WorkerProcFreeList {
    WorkerProcNode* top;
    uint64_t sequence;
};

class CWorkerProc {
public:
    // Valid before any constructor runs; the sentinels are made on first use.
    constexpr CWorkerProc() = default;
    ~CWorkerProc() { Destroy(); }
    CWorkerProc(const CWorkerProc&) = delete;
    CWorkerProc& operator=(const CWorkerProc&) = delete;

    // 1 when inserted, 0 when present already.
    uint32_t Add(WorkerProcFn workerProc);
    // 1 when found (or marked already), 0 when absent.
    uint32_t Remove(WorkerProcFn workerProc);
    // Calls every live procedure in order, each at most once; the smallest
    // result, 0xFFFFFFFF when there is none. A procedure may still be called
    // once by a walk that reached it before it was removed.
    uint32_t Run(uint32_t argument);
    // Frees every node; the list starts again empty on its next use.
    void Destroy();

private:
    struct Window;
    void Init();
    WorkerProcNode* TakeNode();
    void GiveBack(WorkerProcNode* node);
    void FindWindow(uintptr_t key, Window* window);

    WorkerProcNode* m_head = nullptr;
    WorkerProcNode* m_tail = nullptr;
    WorkerProcFreeList m_freeList{};
    uint32_t m_refillCount = WORKER_PROC_REFILL_COUNT;
    volatile uint32_t m_initState = 0;
};

// The process's list.
uint32_t WorkerProcAdd(WorkerProcFn workerProc);
uint32_t WorkerProcRemove(WorkerProcFn workerProc);
uint32_t WorkerProcRun(uint32_t argument);
// Frees the process list's nodes; part of the last step of the platform's
// shutdown, while memory still works.
void WorkerProcFreeAll();
