// The completion port: a growable ring of packets under a critical section,
// with an auto-reset event on which the waiters sleep. Waiting on the event
// (not on a condition variable of our own) lets an alertable wait end when a
// call is queued to the waiting thread.

#include "Core/Platform/Common/CompletionPort.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Linux/Event.h"

#include <ctime>

namespace {

constexpr uint32_t COMPLETION_PORT_INITIAL_CAPACITY = 64;

// The real clock: timeouts hold while a test clock is set.
uint32_t CompletionPortNowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

}  // namespace

namespace Platform {

CCompletionPort::CCompletionPort() : m_ring(nullptr), m_capacity(0), m_head(0), m_count(0) {
    CriticalSectionInit(&m_lock);
    m_ready = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_THREADING, CEvent)(false, true);
}

CCompletionPort::~CCompletionPort() {
    MemDelete(m_ready);
    if (m_ring)
        MemFree(m_ring);
    CriticalSectionDestroy(&m_lock);
}

int CCompletionPort::Post(uintptr_t key, IoOverlapped* overlapped, uint32_t bytes) {
    CriticalSectionEnter(&m_lock);
    if (m_count == m_capacity) {
        const uint32_t capacity = m_capacity ? m_capacity * 2 : COMPLETION_PORT_INITIAL_CAPACITY;
        ASSERT(capacity > m_capacity && capacity <= MAX_ALLOC / sizeof(CompletionPacket));
        auto* ring = static_cast<CompletionPacket*>(MEM_ALLOC(
            MEM_ARENA_DEFAULT, capacity * static_cast<uint32_t>(sizeof(CompletionPacket)), MEM_CATEGORY_THREADING));
        for (uint32_t i = 0; i < m_count; ++i)
            ring[i] = m_ring[(m_head + i) % m_capacity];
        if (m_ring)
            MemFree(m_ring);
        m_ring = ring;
        m_capacity = capacity;
        m_head = 0;
    }
    CompletionPacket& packet = m_ring[(m_head + m_count) % m_capacity];
    packet.key = key;
    packet.overlapped = overlapped;
    packet.bytes = bytes;
    ++m_count;
    CriticalSectionLeave(&m_lock);
    m_ready->Set();
    return 1;
}

uint32_t CCompletionPort::Take(CompletionPacket* packets, uint32_t count, bool* more) {
    CriticalSectionEnter(&m_lock);
    uint32_t taken = 0;
    while (taken < count && m_count) {
        packets[taken++] = m_ring[m_head];
        m_head = (m_head + 1) % m_capacity;
        --m_count;
    }
    *more = m_count != 0;
    CriticalSectionLeave(&m_lock);
    return taken;
}

ECompletionWait CCompletionPort::GetEx(CompletionPacket* packets, uint32_t count, uint32_t* removed,
                                       uint32_t timeoutMs, bool alertable) {
    ASSERT(packets && count && removed);
    *removed = 0;
    const uint32_t start = timeoutMs == SIGNAL_INFINITE ? 0 : CompletionPortNowMs();
    uint32_t waitMs = timeoutMs;
    for (;;) {
        bool more = false;
        const uint32_t taken = Take(packets, count, &more);
        if (taken) {
            // Hand what is left to the next waiter.
            if (more)
                m_ready->Set();
            *removed = taken;
            return COMPLETION_WAIT_OK;
        }
        const EEventWait result = m_ready->Wait(waitMs, alertable);
        if (result == EVENT_WAIT_APC)
            return COMPLETION_WAIT_APC;
        if (result == EVENT_WAIT_TIMEOUT) {
            // A last look: a packet may have come as the time ran out.
            const uint32_t late = Take(packets, count, &more);
            if (!late)
                return COMPLETION_WAIT_TIMEOUT;
            if (more)
                m_ready->Set();
            *removed = late;
            return COMPLETION_WAIT_OK;
        }
        // Signalled, but another thread may have taken the packets: wait
        // again for what is left of the time.
        if (timeoutMs != SIGNAL_INFINITE) {
            const uint32_t elapsed = CompletionPortNowMs() - start;
            waitMs = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        }
    }
}

int CCompletionPort::Get(CompletionPacket* packet, uint32_t timeoutMs) {
    ASSERT(packet);
    uint32_t removed = 0;
    if (GetEx(packet, 1, &removed, timeoutMs, false) == COMPLETION_WAIT_OK && removed)
        return 1;
    packet->key = 0;
    packet->overlapped = nullptr;
    packet->bytes = 0;
    return 0;
}

uint32_t CCompletionPort::GetQueuedCount() {
    CriticalSectionEnter(&m_lock);
    const uint32_t count = m_count;
    CriticalSectionLeave(&m_lock);
    return count;
}

}  // namespace Platform
