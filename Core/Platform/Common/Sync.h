#pragma once
// Critical sections (recursive, like the OS's) and signals (OS events).

#include "Core/Basics/Types.h"

#include <pthread.h>

struct CriticalSection {
    pthread_mutex_t mutex;
};

CriticalSection* CriticalSectionInit(CriticalSection* section);
void CriticalSectionDestroy(CriticalSection* section);
void CriticalSectionEnter(CriticalSection* section);
void CriticalSectionLeave(CriticalSection* section);
// Nonzero when entered.
int CriticalSectionTryEnter(CriticalSection* section);

// A critical section owned by value, with scoped entry.
class CCritSect {
public:
    CCritSect() { CriticalSectionInit(&m_section); }
    ~CCritSect() { CriticalSectionDestroy(&m_section); }
    CCritSect(const CCritSect&) = delete;
    CCritSect& operator=(const CCritSect&) = delete;
    void Enter() { CriticalSectionEnter(&m_section); }
    void Leave() { CriticalSectionLeave(&m_section); }
    bool TryEnter() { return CriticalSectionTryEnter(&m_section) != 0; }
    CriticalSection* Get() { return &m_section; }

private:
    CriticalSection m_section;
};

class CCritSectLock {
public:
    explicit CCritSectLock(CriticalSection* section) : m_section(section) { CriticalSectionEnter(m_section); }
    explicit CCritSectLock(CCritSect& section) : CCritSectLock(section.Get()) {}
    ~CCritSectLock() { CriticalSectionLeave(m_section); }
    CCritSectLock(const CCritSectLock&) = delete;
    CCritSectLock& operator=(const CCritSectLock&) = delete;

private:
    CriticalSection* m_section;
};

namespace Platform {
class CEvent;
}

// One OS event. Waits are alertable: callbacks queued to the waiting thread
// run while it waits.
struct Signal {
    Platform::CEvent* handle = nullptr;
};

constexpr uint32_t SIGNAL_INFINITE = 0xFFFFFFFFu;

void SignalCreate(Signal* signal, int initiallySet, int autoReset, const wchar* name);
void SignalDestroy(Signal* signal);
int SignalSet(Signal* signal);
int SignalReset(Signal* signal);
// 1 when the event was signalled, else 0.
int SignalWait(Signal* signal);
// 1 when signalled, 0 on timeout or failure.
int SignalWaitTimeout(Signal* signal, uint32_t timeoutMs);
