#pragma once
// The client event context: the thread's module-slot table, its handlers per
// event id, its post queue, timers and clocks, and the client thread that
// runs it.

#include "Core/Basics/StrBuf.h"
#include "Core/Basics/Types.h"
#include "Engine/Event/EventQueue.h"

struct PropContext;
class IErrorCustomReport;
class IThread;

namespace Event {

struct HandlerNode {
    uint32_t cursor;  // 0 handler, 1 dispatch cursor
    EventHandler handler;
    int32_t priority;
    HandlerNode* prev;
    HandlerNode* next;
};

struct HandlerList {
    HandlerNode* head = nullptr;
    HandlerNode* tail = nullptr;
};

constexpr uint32_t CONTEXT_FLAG_INTERACTIVE = 0x01;
constexpr uint32_t CONTEXT_FLAG_REPLAY = 0x04;
constexpr uint32_t CONTEXT_FLAG_STARTED = 0x40;
constexpr uint32_t CONTEXT_FLAG_QUITTING = 0x80;
constexpr uint32_t CONTEXT_FLAG_DISPATCH_REPLAYED = 0x100;
constexpr uint32_t CONTEXT_FLAG_DISPATCH_LOCAL = 0x200;

class CContext {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    TStrBuf<wchar> m_events;
    uint32_t m_mapId = 0;
    uint32_t m_flags = 0;
    PropContext* m_prop = nullptr;
    HandlerList m_handler[EVENTS];
    CIQueue m_queue;
    CITimer m_timers;
    uint32_t m_advance[3] = {0, 0, 600000};
    uint32_t m_lastPassMs = 0;
    // The current pass's elapsed time, the frame period's wait included.
    uint32_t m_passElapsedMs = 0;
    uint32_t m_createMs = 0;
    uint32_t m_gameTime = 0;
    uint32_t m_gameTimeStart = 0;
    uint64_t m_passTicks[3] = {};
    uint32_t m_passIndex = 0;
    uint32_t m_rotateMs = 0;
};

}  // namespace Event

// Module slot 5: creates an event context (arena 2); the destroy function acts
// on interactive contexts only (destroy hook, free, wake the main thread).
void* EventContextSlotCreate();
void EventContextSlotDestroy(void* value);

// Called once, with the context, just before the client event context is
// destroyed.
using EventDestroyHook = void (*)(Event::CContext* context);

// Stores the destroy hook; a later call replaces it.
void EventSetDestroyHook(EventDestroyHook hook);

// The context's destruction: calls the stored hook, if any, with the
// context and forgets it.
void EventRunDestroyHook(Event::CContext* context);

using EventThreadHandler = void (*)(Event::CContext* context);

// Creates the client's event context on the calling thread (which must have no
// module-slot table) and starts "ClientContextThreadProc" to run it.
void EventContextStart(EventHandler createHandler, uint32_t createSize, const void* createData,
                       EventThreadHandler startHandler, EventThreadHandler exitHandler);
// Creates an interactive context whose EVENT_CREATE waits in its queue; the
// calling thread's module-slot table is left as it was.
Event::CContext* EventContextCreate(EventHandler createHandler, uint32_t createSize, const void* createData);
// One pass of the interactive context; 0 once it has ended.
int EventContextPump();
int EventContextFrame(uint32_t now, Event::CContext* context);
// Asks the client thread to stop, waits for it and lets it go.
void EventContextJoin();

Event::HandlerNode* EventRegister(uint32_t id, EventHandler handler, int32_t priority);
void EventUnregister(uint32_t id, EventHandler handler);
void EventRequestExit();
// Whether the process was asked to end (a modal loop stops then).
bool EventIsExitRequested();
void EventPostQuit();
int EventPostToContext(Event::CContext* context, uint32_t word, uint32_t code, uint32_t size, const void* data);
int EventPostToContext(Event::CContext* context, uint32_t word, uint32_t code, uint32_t count,
                       const void* const* data, const uint32_t* sizes);
Event::CContext* EventContextGetActive();
int EventContextHasFlag4();
void EventSetMapId(uint32_t mapId);
void EventSetFrameRate(uint32_t fps);
uint32_t EventGetFrameRate();
uint32_t EventGetFramePeriod();
void EventAppendEventsString(const wchar* prefix, const wchar* text);
void EventAppendEventsStringF(const wchar* format, ...);
void EventSetBit(Event::CContext* context, uint32_t bit);

// Timers of the calling thread's context.
Event::CITimer::Timer* EventTimerCreate(EventHandler handler, uint32_t param, float seconds);
void EventTimerDestroy(EventHandler handler, uint32_t param);

// The crash sections "Game Context" and "World State" of the interactive context.
void EventContextWriteReport(IErrorCustomReport* report);

// Test seam: forgets the exit request and the frame-rate limit.
void EventResetForTest();
