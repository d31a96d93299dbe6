#pragma once
// The event records, the post queue and the timer set of an event context.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/PriQ/PriQ.h"

//============================================================================
// Event ids and records
//============================================================================

constexpr uint32_t EVENT_ACTIVATE = 0;
constexpr uint32_t EVENT_TICK = 1;
constexpr uint32_t EVENT_ADVANCE = 2;
constexpr uint32_t EVENT_CHAR = 3;
constexpr uint32_t EVENT_CREATE = 4;
constexpr uint32_t EVENT_CAPTURE = 5;
constexpr uint32_t EVENT_QUIT = 6;
constexpr uint32_t EVENT_DRIVER_ERROR = 8;
constexpr uint32_t EVENT_KEY_DOWN = 20;
constexpr uint32_t EVENT_KEY_UP = 21;
constexpr uint32_t EVENT_WINDOW_MOVED = 29;
constexpr uint32_t EVENT_MESSAGE = 30;
constexpr uint32_t EVENT_TIMER = 35;
// Gamepad buttons and axes: EventPadData.
constexpr uint32_t EVENT_PAD_DOWN = 37;
constexpr uint32_t EVENT_PAD_UP = 38;
constexpr uint32_t EVENT_PAD_AXIS = 39;
// Ids 0 to EVENTS - 1 can have handlers; 41 and 42 stay inside the context.
constexpr uint32_t EVENTS = 41;
constexpr uint32_t EVENT_ID_COUNT = 43;
constexpr uint32_t EVENT_SIZE_VARIABLE = 0xffffffffu;

// Fixed data size of each id, EVENT_SIZE_VARIABLE for variable sizes.
extern const uint32_t s_sizeof[EVENT_ID_COUNT];

// Flags of EventInfo.
constexpr uint32_t EVENT_INFO_FLAG_REPLAYED = 1u << 0;
constexpr uint32_t EVENT_INFO_FLAG_LOCAL = 1u << 1;

struct EventInfo {
    uint32_t flags;
    uint32_t id;
    uint32_t bytes;
    uint32_t* stop;  // set nonzero to end the dispatch after this handler; null for timers
    void* extra;
};

using EventHandler = void (*)(const EventInfo* info, const void* data);

// Head of an EVENT_MESSAGE record, followed by the payload.
struct EventMessageHead {
    uint32_t code;
    uint32_t word;
    uint32_t bytes;
};

// Data of an EVENT_TIMER call.
struct EventTimerData {
    uint32_t param;
    float elapsedSeconds;
};

//============================================================================
// Post queue
//============================================================================

namespace Event {

struct Hdr {
    uint16_t id;
    uint16_t bytes;
};
constexpr uint16_t SOURCE_FLAG = 0x8000;

constexpr uint32_t QUEUE_BLOCK_BYTES = 8192;
constexpr uint32_t QUEUE_BLOCK_ROUND = 1024;
constexpr uint32_t QUEUE_FLAG_CLOSED = 1u << 0;
constexpr uint32_t QUEUE_FLAG_LOCAL = 1u << 1;

struct CIQueueNode {
    CIQueueNode* prev;
    CIQueueNode* next;
    uint8_t* curr;
    uint8_t* term;
    uint32_t dataSize;
    uint8_t* Data() {
        return reinterpret_cast<uint8_t*>(this + 1);
    }
};

struct CIQueueNodeList {
    CIQueueNode* head = nullptr;
    CIQueueNode* tail = nullptr;
};

struct CIQueue;

struct CIQueueReader {
    CIQueue* queue = nullptr;
    CIQueueNodeList nodes;
    CIQueueReader* prev = nullptr;
    CIQueueReader* next = nullptr;
    ~CIQueueReader();
};

struct CIQueue {
    uint32_t flags = 0;
    CIQueueReader* readers = nullptr;
    CIQueueNodeList used;
    CIQueueNodeList spare;
    CriticalSection lock;

    CIQueue();
    ~CIQueue();
    CIQueue(const CIQueue&) = delete;
    CIQueue& operator=(const CIQueue&) = delete;
};

}  // namespace Event

// Any thread. Returns 0 when the queue is closed; posting EVENT_QUIT closes it.
// A record of more than 65,535 bytes (a message's 12-byte head included) is
// refused with an Error line: the post returns 0 and the queue goes on.
int EventQueuePost(Event::CIQueue* queue, uint32_t id, uint32_t bytes, const void* data, uint32_t bytes2,
                   const void* data2, bool local);
int EventQueuePost(Event::CIQueue* queue, uint32_t id, uint32_t bytes, const void* data);
int EventQueuePost(Event::CIQueue* queue, uint32_t id, uint32_t bytes, const void* data, uint32_t bytes2,
                   const void* data2);
int EventQueuePost(Event::CIQueue* queue, uint32_t id, uint32_t bytes, const void* data, bool local);
int EventQueuePostMessage(Event::CIQueue* queue, uint32_t word, uint32_t code, uint32_t count,
                          const void* const* pieces, const uint32_t* sizes);
uint32_t EventQueueBytes(Event::CIQueue* queue);
int EventQueueIsEmpty(Event::CIQueue* queue);
void EventQueueSetLocal(Event::CIQueue* queue, bool local);

// Client thread.
void EventQueueTake(Event::CIQueueReader* reader, Event::CIQueue* queue);
const void* EventQueueNext(Event::CIQueueReader* reader, uint32_t* id, uint32_t* bytes, bool* local);
void EventQueueUnread(Event::CIQueueReader* reader, uint32_t id, uint32_t bytes, bool local);
void EventQueueFinish(Event::CIQueueReader* reader);

//============================================================================
// Timers
//============================================================================

namespace Event {

class CITimer {
public:
    struct Timer {
        EventHandler handler;
        uint32_t param;
        uint32_t created;
        TPriorityTime<Timer> priority;
        Timer* prev;  // every live timer, for the search by handler
        Timer* next;
    };

    CITimer();
    ~CITimer();
    CITimer(const CITimer&) = delete;
    CITimer& operator=(const CITimer&) = delete;

    Timer* Create(EventHandler handler, uint32_t param, float seconds, uint32_t now);
    void Destroy(EventHandler handler, uint32_t param);
    // Calls and frees every timer due at now, in due order.
    void Run(uint32_t now);
    uint32_t Count() const {
        return m_queue.Count();
    }

private:
    void Free(Timer* timer);

    TPriQ<Timer> m_queue;
    Timer* m_all = nullptr;
};

}  // namespace Event
