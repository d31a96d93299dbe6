/*
 * Runs the event loop of a context, with its handler lists, queue, timers, frame limit and
 * shutdown. EventContextCreate builds the context and queues EVENT_CREATE; EventContextStart also
 * starts a thread that calls EventContextPump until it returns 0. Unless an exit is requested, a
 * pass of a started context dispatches a tick, then the queued events, then the advance with its
 * timers. Processing EVENT_QUIT sets a flag, and the pass destroys the context at its end.
 * Registration and timers work on the current property context's slot, while the pump and the
 * report use s_interactiveContext.
 */
#include "Engine/Event/Event.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/EventOs.h"
#include "Services/TimeEvent/TimeEvent.h"
#include "Services/WorldState/WorldState.h"

#include <algorithm>
#include <cstdarg>

using namespace Event;

namespace {

EventDestroyHook s_destroyHook;
// A pass reads this but does not clear it; only EventResetForTest sets it back to 0.
volatile int s_exitRequest;
EventThreadHandler s_startHandler;
EventThreadHandler s_exitHandler;
CContext* volatile s_interactiveContext;
uint32_t s_frameRate;
// Whole milliseconds per frame; 0 means that a tick does not wait.
uint32_t s_framePeriod;
IThread* s_thread;

// Ten minutes. Limits the time a pass can report after a long stall, and is the value m_advance[2]
// is reset to.
constexpr uint32_t ELAPSED_MAX_MS = 600000;
constexpr uint32_t EVENTS_STRING_FORMAT_CHARS = 512;

// Registers the slot functions before main.
const int s_slotRegistered = (PropSetCreateFunc(PROP_SLOT_EVENT, EventContextSlotCreate),
                              PropSetDestroyFunc(PROP_SLOT_EVENT, EventContextSlotDestroy), 1);

CContext* CurrentContext() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<CContext*>(prop->slot[PROP_SLOT_EVENT]) : nullptr;
}

// A null before appends at the tail. Each conditional picks either the neighbour's link or the
// list's own end, so an empty list needs no separate case.
void ListInsertBefore(HandlerList* list, HandlerNode* before, HandlerNode* node) {
    node->next = before;
    node->prev = before ? before->prev : list->tail;
    (node->prev ? node->prev->next : list->head) = node;
    (before ? before->prev : list->tail) = node;
}

void ListUnlink(HandlerList* list, HandlerNode* node) {
    (node->prev ? node->prev->next : list->head) = node->next;
    (node->next ? node->next->prev : list->tail) = node->prev;
    node->prev = node->next = nullptr;
}

// Walks the list with a cursor node linked into it, so handlers may register or unregister while
// it runs. With handlers A and B the list goes from cursor, A, B to A, cursor, B before A is
// called; if A removes itself, cursor, B remains and B is next.
void DispatchCall(CContext* context, uint32_t flags, uint32_t id, uint32_t size, const void* data, void* extra) {
    HandlerList* list = &context->m_handler[id];
    // Handlers reach this through the info; a nonzero value keeps the handlers after them from
    // running.
    uint32_t stop = 0;
    EventInfo info = {flags, id, size, &stop, extra};
    HandlerNode cursor = {1, nullptr, 0, nullptr, nullptr};
    ListInsertBefore(list, list->head, &cursor);
    for (;;) {
        HandlerNode* node = cursor.next;
        if (!node)
            break;
        // Move the cursor behind the node, so that the node may go away.
        ListUnlink(list, &cursor);
        ListInsertBefore(list, node->next, &cursor);
        if (node->cursor)
            break;
        node->handler(&info, data);
        if (stop)
            break;
    }
    // The cursor lives on this stack frame and must leave the list before the function returns.
    ListUnlink(list, &cursor);
}

void RunTimers(CContext* context) {
    context->m_timers.Run(context->m_gameTime);
    // The advance handlers receive this array as their extra pointer, so it is put back to its
    // start values after the timers and before those handlers run.
    context->m_advance[0] = 0;
    context->m_advance[1] = 0;
    context->m_advance[2] = ELAPSED_MAX_MS;
}

void ProcessEvent(CContext* context, uint32_t id, uint32_t bytes, const void* data, bool replayed, bool local) {
    EventMirrorUpdate(id, data);
    uint32_t tick = 0;
    switch (id) {
        case EVENT_TICK: {
            MemCopy(&tick, data, sizeof(tick));
            if (context->m_flags & CONTEXT_FLAG_INTERACTIVE) {
                if (s_framePeriod && tick < s_framePeriod) {
                    // The time waited belongs to this pass (a message may end
                    // the wait early), so the next pass's elapsed time starts
                    // after it.
                    const uint32_t before = TimeGetMs();
                    EventWaitOrMessage(s_framePeriod - tick);
                    // Only the time asked for is counted. With a period of 33 and a tick of 20, a
                    // wait that takes 15 ms counts as 13, and the other 2 ms fall into the next
                    // pass because m_lastPassMs moves by 13 too.
                    const uint32_t waited = std::min(TimeGetMs() - before, s_framePeriod - tick);
                    context->m_lastPassMs += waited;
                    tick += waited;
                }
                context->m_gameTime = TimeEventAdvance(tick);
                // EventContextFrame reads this back, so that the advance gets the same lengthened
                // time.
                context->m_passElapsedMs = tick;
            }
            // Handlers must see the tick with the wait added. The pointer is to a local, so it
            // holds only during the dispatch.
            data = &tick;
            break;
        }
        case EVENT_ADVANCE:
            RunTimers(context);
            break;
        case EVENT_CREATE: {
            uint64_t fileTime;
            uint32_t ms;
            // Layout as EventContextCreate writes it: file time in bytes 0 to 7, milliseconds in
            // bytes 8 to 11.
            MemCopy(&fileTime, data, sizeof(fileTime));
            MemCopy(&ms, static_cast<const uint8_t*>(data) + 8, sizeof(ms));
            TimeEventSetRealTime(ms, fileTime);
            context->m_flags |= CONTEXT_FLAG_STARTED;
            context->m_gameTime = ms;
            context->m_gameTimeStart = ms;
            break;
        }
        case EVENT_QUIT:
            // Nothing is destroyed yet: the quit handlers still run, and so do events behind it in
            // the queue being drained.
            context->m_flags |= CONTEXT_FLAG_QUITTING;
            break;
        default:
            break;
    }
    // Ids from EVENTS up have no handler list, so indexing m_handler with them would run past its
    // end.
    if (id >= EVENTS)
        return;
    // Only the two dispatch bits are restored afterwards; other flags that handlers change in the
    // meantime are kept.
    const uint32_t saved = context->m_flags & (CONTEXT_FLAG_DISPATCH_REPLAYED | CONTEXT_FLAG_DISPATCH_LOCAL);
    context->m_flags |= (replayed ? CONTEXT_FLAG_DISPATCH_REPLAYED : 0) | (local ? CONTEXT_FLAG_DISPATCH_LOCAL : 0);
    DispatchCall(context, (replayed ? EVENT_INFO_FLAG_REPLAYED : 0) | (local ? EVENT_INFO_FLAG_LOCAL : 0), id,
                 bytes, data, id == EVENT_ADVANCE ? context->m_advance : nullptr);
    context->m_flags = (context->m_flags & ~(CONTEXT_FLAG_DISPATCH_REPLAYED | CONTEXT_FLAG_DISPATCH_LOCAL)) | saved;
}

void DrainQueue(CContext* context) {
    CIQueueReader reader;
    EventQueueTake(&reader, &context->m_queue);
    uint32_t id, bytes;
    bool local;
    while (const void* data = EventQueueNext(&reader, &id, &bytes, &local))
        ProcessEvent(context, id, bytes, data, false, local);
    EventQueueFinish(&reader);
}

uint32_t ClientContextThreadProc(IThreadContext*, void* param) {
    CContext* context = static_cast<CContext*>(param);
    s_interactiveContext = context;
    if (s_startHandler)
        s_startHandler(context);
    while (EventContextPump()) {
    }
    ASSERTMSG(!s_interactiveContext, "!s_interactiveContext");
    if (s_exitHandler)
        s_exitHandler(context);
    return 0;
}

}  // namespace

namespace Event {

CContext::CContext() = default;

CContext::~CContext() {
    for (HandlerList& list : m_handler) {
        while (HandlerNode* node = list.head) {
            ListUnlink(&list, node);
            // A cursor here would mean that the context is being destroyed inside a dispatch, and
            // a cursor is stack memory that MemDelete must not get.
            ASSERTMSG(!node->cursor, "!node->cursor");
            MemDelete(node);
        }
    }
}

}  // namespace Event

void* EventContextSlotCreate() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CContext)();
}

void EventContextSlotDestroy(void* value) {
    CContext* context = static_cast<CContext*>(value);
    // Read now because the context is gone by the time the exit is signalled. The hook runs first,
    // while the context is still whole.
    const bool interactive = (context->m_flags & CONTEXT_FLAG_INTERACTIVE) != 0;
    if (interactive)
        EventRunDestroyHook(context);
    MemDelete(context);
    if (interactive)
        PlatformSignalExit();
}

void EventSetDestroyHook(EventDestroyHook hook) {
    s_destroyHook = hook;
}

void EventRunDestroyHook(CContext* context) {
    EventDestroyHook hook = s_destroyHook;
    // Cleared before the call, so a hook runs once per setting and may itself install another.
    s_destroyHook = nullptr;
    if (hook)
        hook(context);
}

CContext* EventContextCreate(EventHandler createHandler, uint32_t createSize, const void* createData) {
    PropContext* property = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    ASSERTMSG(property, "property");
    PropContext* previous = PropContextGet();
    // EventRegister works on the current context, so the new one is made current for the setup and
    // the previous one is restored at the end.
    PropContextSet(property);
    CContext* context = static_cast<CContext*>(property->slot[PROP_SLOT_EVENT]);
    ASSERTMSG(context, "context");
    context->m_advance[2] = ELAPSED_MAX_MS;
    context->m_mapId = 0;
    context->m_flags = CONTEXT_FLAG_INTERACTIVE;
    context->m_prop = property;
    const uint32_t now = TimeGetMs();
    context->m_createMs = context->m_lastPassMs = context->m_rotateMs = now;
    EventQueueSetLocal(&context->m_queue, true);
    if (createHandler)
        EventRegister(EVENT_CREATE, createHandler, 0);
    uint8_t head[16];
    const uint64_t fileTime = TimeGetSystemFileTime();
    MemCopy(head, &fileTime, 8);
    MemCopy(head + 8, &now, 4);
    MemCopy(head + 12, &createSize, 4);
    // Only queued here: the create handler runs in the first pass that drains the queue. Its data
    // is the 16-byte head followed by the caller's createData, whose size is in bytes 12 to 15.
    EventQueuePost(&context->m_queue, EVENT_CREATE, sizeof(head), head, createSize, createData);
    PropContextSet(previous);
    return context;
}

void EventContextStart(EventHandler createHandler, uint32_t createSize, const void* createData,
                       EventThreadHandler startHandler, EventThreadHandler exitHandler) {
    ASSERTMSG(!PropContextGet(), "!PropContextGet()");
    ASSERTMSG(createHandler, "createHandler");
    CContext* context = EventContextCreate(createHandler, createSize, createData);
    // Both handlers must be stored before the thread exists, because it reads them from these
    // globals.
    s_startHandler = startHandler;
    s_exitHandler = exitHandler;
    ThreadCreate(ClientContextThreadProc, context, u"ClientContextThreadProc", &s_thread);
}

int EventContextPump() {
    CContext* context = s_interactiveContext;
    if (!context)
        return 0;
    // A crash or an assertion inside the pass ends the process from the core's
    // error path, after the report with the context's sections is written.
    const ErrorCustomReportFn previous = ErrorSetThreadCustomReport(EventContextWriteReport);
    const int running = EventContextFrame(TimeGetMs(), context);
    ErrorSetThreadCustomReport(previous);
    if (!running) {
        // The frame has destroyed the context, so the pointer is dropped; later pumps and the
        // report writer then return early.
        s_interactiveContext = nullptr;
        return 0;
    }
    return 1;
}

int EventContextFrame(uint32_t now, CContext* context) {
    // Pass times go into a ring of three slots, moving on once more than a second has passed; the
    // slot entered is zeroed first.
    if (now - context->m_rotateMs > 1000) {
        context->m_passIndex = (context->m_passIndex + 1) % 3;
        context->m_passTicks[context->m_passIndex] = 0;
        context->m_rotateMs = now;
    }
    const uint64_t start = TimeGetPerfCounter();
    // The signed difference turns a clock that reads earlier than the last pass into 0 instead of
    // a huge time. It also survives the counter's wrap: from 0xFFFFFFFB to 5 gives 10.
    const int32_t diff = static_cast<int32_t>(now - context->m_lastPassMs);
    uint32_t elapsed = diff <= 0 ? 0 : static_cast<uint32_t>(diff);
    if (elapsed > ELAPSED_MAX_MS - 1)
        elapsed = ELAPSED_MAX_MS;
    context->m_lastPassMs = now;
    PropContextSet(context->m_prop);
    if (context->m_flags & CONTEXT_FLAG_INTERACTIVE)
        EventPumpOs(&context->m_queue);
    if (s_exitRequest) {
        EventQueuePost(&context->m_queue, EVENT_QUIT, 0, nullptr);
        // Processed directly, so the quitting flag is set in this pass even though the queue is
        // not drained on this path.
        ProcessEvent(context, EVENT_QUIT, 0, nullptr, false, true);
    } else if (context->m_flags & CONTEXT_FLAG_STARTED) {
        context->m_passElapsedMs = elapsed;
        ProcessEvent(context, EVENT_TICK, sizeof(elapsed), &elapsed, false, true);
        // The advance sees the pass's time as the tick counted it.
        elapsed = context->m_passElapsedMs;
        // A quit among the queued events makes the pass skip the advance.
        DrainQueue(context);
        // The advance's processing runs the due timers first.
        if (!(context->m_flags & CONTEXT_FLAG_QUITTING))
            ProcessEvent(context, EVENT_ADVANCE, sizeof(elapsed), &elapsed, false, true);
    } else {
        // Before EVENT_CREATE has been processed there is no tick or advance, and the first tick
        // comes in the pass after it.
        DrainQueue(context);
    }
    if (context->m_flags & CONTEXT_FLAG_QUITTING) {
        // Destroys this context through its slot and wakes the main thread.
        PropContextDestroy(context->m_prop);
        PropContextSet(nullptr);
        return 0;
    }
    // The measured time includes the frame-limit wait, which happens inside the tick.
    context->m_passTicks[context->m_passIndex] += TimeGetPerfCounter() - start;
    return 1;
}

void EventContextJoin() {
    IThread* thread = s_thread;
    if (!thread)
        return;
    // Cleared first, so a second call finds nothing to stop or release.
    s_thread = nullptr;
    thread->Stop();
    thread->Release();
}

// Keeps the list in falling priority, with equal priorities in order of registration: adding 3 to
// 5, 3, 1 gives 5, 3, 3, 1. Cursors are passed over because their priority means nothing. A
// handler added during a dispatch of the same id is called in it only if it lands behind the
// cursor. EVENT_TIMER is refused; timers go through EventTimerCreate.
HandlerNode* EventRegister(uint32_t id, EventHandler handler, int32_t priority) {
    CContext* context = CurrentContext();
    ASSERTMSG(context, "context");
    ASSERTMSG(id < EVENTS, "id < EVENTS");
    ASSERTMSG(id != EVENT_TIMER, "id != EVENT_TIMER");
    ASSERTMSG(handler, "handler");
    if (!context || id >= EVENTS || id == EVENT_TIMER || !handler)
        return nullptr;
    HandlerNode* node = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, HandlerNode)();
    node->cursor = 0;
    node->handler = handler;
    node->priority = priority;
    HandlerList* list = &context->m_handler[id];
    HandlerNode* before = list->head;
    while (before && (before->cursor || before->priority >= priority))
        before = before->next;
    ListInsertBefore(list, before, node);
    return node;
}

// Removes only the first match in list order, so a handler registered twice needs two calls. The
// loop has to end there, since the node it stands on is deleted.
void EventUnregister(uint32_t id, EventHandler handler) {
    CContext* context = CurrentContext();
    ASSERTMSG(context, "context");
    ASSERTMSG(id < EVENTS, "id < EVENTS");
    ASSERTMSG(id != EVENT_TIMER, "id != EVENT_TIMER");
    ASSERTMSG(handler, "handler");
    if (!context || id >= EVENTS || id == EVENT_TIMER || !handler)
        return;
    HandlerList* list = &context->m_handler[id];
    for (HandlerNode* node = list->head; node; node = node->next) {
        if (!node->cursor && node->handler == handler) {
            ListUnlink(list, node);
            MemDelete(node);
            return;
        }
    }
}

void EventRequestExit() {
    CContext* context = CurrentContext();
    // A replaying context ignores exit requests; a caller without a context can still make one.
    if (context && (context->m_flags & CONTEXT_FLAG_REPLAY))
        return;
    s_exitRequest = 1;
    PlatformSignalExit();
}

bool EventIsExitRequested() {
    return s_exitRequest != 0;
}

// Unlike EventRequestExit, this reaches only the current context and takes effect once its queue
// is drained.
void EventPostQuit() {
    CContext* context = CurrentContext();
    ASSERTMSG(context, "context");
    if (context)
        EventQueuePost(&context->m_queue, EVENT_QUIT, 0, nullptr);
}

int EventPostToContext(CContext* context, uint32_t word, uint32_t code, uint32_t size, const void* data) {
    return EventPostToContext(context, word, code, 1, &data, &size);
}

int EventPostToContext(CContext* context, uint32_t word, uint32_t code, uint32_t count, const void* const* data,
                       const uint32_t* sizes) {
    if (!context)
        return 0;
    return EventQueuePostMessage(&context->m_queue, word, code, count, data, sizes);
}

CContext* EventContextGetActive() {
    ASSERTMSG(PropContextGet(), "PropContextGet()");
    return CurrentContext();
}

// The flag tested is CONTEXT_FLAG_REPLAY; having no context counts as not set.
int EventContextHasFlag4() {
    CContext* context = CurrentContext();
    return context && (context->m_flags & CONTEXT_FLAG_REPLAY) ? 1 : 0;
}

void EventSetMapId(uint32_t mapId) {
    CContext* context = CurrentContext();
    ASSERTMSG(context, "context");
    if (!context)
        return;
    context->m_mapId = mapId;
    // Restarts the elapsed time shown in the report, which then counts from the map change.
    context->m_createMs = TimeGetMs();
}

void EventSetFrameRate(uint32_t fps) {
    s_frameRate = fps;
    // Integer division: 60 frames a second give 16 ms and 30 give 33. A rate above 1000 gives 0,
    // which turns the wait off just as a rate of 0 does.
    s_framePeriod = fps ? 1000 / fps : 0;
}

uint32_t EventGetFrameRate() {
    return s_frameRate;
}

uint32_t EventGetFramePeriod() {
    return s_framePeriod;
}

// Adds one entry to a list separated by '~', written as prefix(text) or as the bare text. A '~'
// inside the entry becomes '>', so that it cannot pass for a separator: "a" plus prefix "P" and
// text "x~y" gives "a~P(x>y)".
void EventAppendEventsString(const wchar* prefix, const wchar* text) {
    CContext* context = CurrentContext();
    ASSERTMSG(context, "context");
    if (!context)
        return;
    TStrBuf<wchar>& events = context->m_events;
    const uint32_t start = events.Count() ? events.Count() - 1 : 0;
    const bool empty = start == 0;
    if (!empty)
        events.AppendSubstring(u"~", 1, 0);
    // Taken after the separator is added, so the replacement below spares it and the earlier
    // entries.
    const uint32_t mark = events.Count() ? events.Count() - 1 : 0;
    if (prefix) {
        events.AppendSubstring(prefix, StrLen(prefix), 0);
        events.AppendSubstring(u"(", 1, 0);
    }
    if (text)
        events.AppendSubstring(text, StrLen(text), 0);
    if (prefix)
        events.AppendSubstring(u")", 1, 0);
    wchar* chars = events.Ptr();
    for (uint32_t i = mark; i + 1 < events.Count(); ++i)
        if (chars[i] == u'~')
            chars[i] = u'>';
}

void EventAppendEventsStringF(const wchar* format, ...) {
    wchar buffer[EVENTS_STRING_FORMAT_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(buffer, EVENTS_STRING_FORMAT_CHARS, format, args);
    va_end(args);
    EventAppendEventsString(nullptr, buffer);
}

void EventSetBit(CContext* context, uint32_t bit) {
    // Only queues the bit number; the context itself is not changed here.
    if (context)
        EventQueuePost(&context->m_queue, 41, sizeof(bit), &bit);
}

CITimer::Timer* EventTimerCreate(EventHandler handler, uint32_t param, float seconds) {
    CContext* context = CurrentContext();
    ASSERTMSG(context, "context");
    ASSERTMSG(handler, "handler");
    if (!context || !handler)
        return nullptr;
    // The start is the context's game time, the same clock RunTimers passes on, and not the system
    // time at the call.
    return context->m_timers.Create(handler, param, seconds, context->m_gameTime);
}

void EventTimerDestroy(EventHandler handler, uint32_t param) {
    CContext* context = CurrentContext();
    ASSERTMSG(context, "context");
    if (context)
        context->m_timers.Destroy(handler, param);
}

void EventContextWriteReport(IErrorCustomReport* report) {
    CContext* context = s_interactiveContext;
    if (!context)
        return;
    const uint32_t seconds = (TimeGetMs() - context->m_createMs) / 1000;
    report->ErrorReportSection("Game Context");
    report->ErrorReportPrintf("MapId: %u\r\nFlags: 0x%x\r\nElapsedTime: %02u:%02u:%02u\r\n", context->m_mapId,
                              context->m_flags, seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (context->m_events.Count() > 1) {
        // The report takes 8-bit text; characters outside ASCII become '?'.
        char line[EVENTS_STRING_FORMAT_CHARS];
        const wchar* src = context->m_events.Str();
        uint32_t i = 0;
        for (; src[i] && i + 1 < EVENTS_STRING_FORMAT_CHARS; ++i)
            line[i] = src[i] < 0x80 ? static_cast<char>(src[i]) : '?';
        line[i] = 0;
        report->ErrorReportPrintf("CurrentEventsString: %s\r\n", line);
    }
    report->ErrorReportPrintf("\r\n");
    report->ErrorReportSection("World State");
    TFArray<wchar> text;
    WorldStateWrite(~0u, &text);
    char line[EVENTS_STRING_FORMAT_CHARS * 4];
    uint32_t i = 0;
    // The count is checked as well as the terminator, and one place is kept for the closing zero,
    // so at most 2047 characters are copied.
    for (; i < text.Count() && text[i] && i + 1 < sizeof(line); ++i)
        line[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    line[i] = 0;
    report->ErrorReportPrintf("%s\r\n", line);
}

// The destroy hook, the thread and its handlers keep their values.
void EventResetForTest() {
    s_exitRequest = 0;
    EventSetFrameRate(0);
}
