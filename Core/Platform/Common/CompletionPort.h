#pragma once
// The I/O completion port: a first-in first-out queue of completion packets
// {key, operation, bytes} that the pool threads remove. Whoever finishes an
// operation posts its packet: the socket reactor, the File pool's workers, or
// any thread with a message for the pool.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Sync.h"

// The record an overlapped operation starts with, the Linux form of the OS's
// OVERLAPPED: the outcome (0 or an errno value), the bytes transferred, the
// 64-bit file offset and an optional event set when the operation ends.
struct IoOverlapped {
    uintptr_t internal;
    uintptr_t internalHigh;
    uint32_t offset;
    uint32_t offsetHigh;
    Signal event;
};

struct CompletionPacket {
    uintptr_t key;
    IoOverlapped* overlapped;
    uint32_t bytes;
};

enum ECompletionWait : uint32_t {
    COMPLETION_WAIT_OK = 0,
    COMPLETION_WAIT_TIMEOUT = 1,
    // An alertable wait ran calls queued to the thread and removed nothing.
    COMPLETION_WAIT_APC = 2,
};

namespace Platform {

class CEvent;

class CCompletionPort {
public:
    CCompletionPort();
    ~CCompletionPort();
    CCompletionPort(const CCompletionPort&) = delete;
    CCompletionPort& operator=(const CCompletionPort&) = delete;

    // Appends a packet and wakes one waiter; 1.
    int Post(uintptr_t key, IoOverlapped* overlapped, uint32_t bytes);
    // Removes the oldest packet, waiting up to timeoutMs (0xFFFFFFFF without
    // limit; not alertable). 1 when one was removed; on timeout 0 and a
    // packet with a null operation.
    int Get(CompletionPacket* packet, uint32_t timeoutMs);
    // Removes up to count packets at once, oldest first, into packets;
    // removed receives how many. An alertable wait runs the thread's queued
    // calls (Apc.h) and then returns COMPLETION_WAIT_APC when no packet came.
    ECompletionWait GetEx(CompletionPacket* packets, uint32_t count, uint32_t* removed, uint32_t timeoutMs,
                          bool alertable);
    // Packets not yet removed.
    uint32_t GetQueuedCount();

private:
    // Moves up to count packets out under the lock and returns how many;
    // more tells whether any are left.
    uint32_t Take(CompletionPacket* packets, uint32_t count, bool* more);

    CriticalSection m_lock;
    // Set while packets may be waiting; each waiter that takes packets and
    // leaves some behind sets it again for the next one.
    CEvent* m_ready;
    CompletionPacket* m_ring;
    uint32_t m_capacity;
    uint32_t m_head;
    uint32_t m_count;
};

}  // namespace Platform
