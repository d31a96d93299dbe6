/*
 * Carries events between threads as packed records in chained memory blocks, and runs one-shot
 * timers. A post appends a header and its data to the last block in use, under the queue's lock. A
 * reader takes over the whole chain in one step, walks it without the lock, and gives emptied
 * blocks back for reuse and unread ones back to the front of the queue. A record lies whole in one
 * block. CITimer holds its timers twice, in a priority queue by due time and in a list by age.
 */
#include "Engine/Event/EventQueue.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

// clang-format off
const uint32_t s_sizeof[EVENT_ID_COUNT] = {
    4, 4, 4, 16, EVENT_SIZE_VARIABLE, 4, 0, 16, 0, 0,                            // 0-9
    EVENT_SIZE_VARIABLE, 0, EVENT_SIZE_VARIABLE, 16, 12, EVENT_SIZE_VARIABLE,   // 10-15
    0, 12, EVENT_SIZE_VARIABLE, 4, 16, 16, 0, 24, 24, 0,                        // 16-25
    24, 24, 24, 8, EVENT_SIZE_VARIABLE, 0, 8, 0, 0, 8,                          // 26-35
    12, 12, 12, 12, 12, 4, 8,                                                   // 36-42
};
// clang-format on

namespace Event {
namespace {

constexpr uint32_t HDR_BYTES = sizeof(Hdr);
constexpr uint32_t RECORD_MAX_BYTES = 0xffff;

// Adds 3 and clears the two low bits: 5 becomes 8, and 8 stays 8.
uint32_t RoundUp4(uint32_t n) {
    return (n + 3) & ~3u;
}

// Rounds the offset within the block, not the address: 13 becomes 16. Writer and reader both step
// with it; if they differed, the reader would look for a header inside the padding.
uint8_t* AlignTerm(CIQueueNode* node, uint8_t* p) {
    const uintptr_t offset = static_cast<uintptr_t>(p - node->Data());
    return node->Data() + ((offset + 3) & ~static_cast<uintptr_t>(3));
}

uint32_t Room(CIQueueNode* node) {
    return node->dataSize - static_cast<uint32_t>(node->term - node->Data());
}

// Where a neighbour is missing, the list's own head or tail is changed instead.
void ListUnlink(CIQueueNodeList* list, CIQueueNode* node) {
    (node->prev ? node->prev->next : list->head) = node->next;
    (node->next ? node->next->prev : list->tail) = node->prev;
    node->prev = node->next = nullptr;
}

void ListAppend(CIQueueNodeList* list, CIQueueNode* node) {
    node->next = nullptr;
    node->prev = list->tail;
    (list->tail ? list->tail->next : list->head) = node;
    list->tail = node;
}

// Insertion at the head puts a reader's unread blocks before newer posts, and makes the spare
// block returned last the first one tried.
void ListPush(CIQueueNodeList* list, CIQueueNode* node) {
    node->prev = nullptr;
    node->next = list->head;
    (list->head ? list->head->prev : list->tail) = node;
    list->head = node;
}

void ListFree(CIQueueNodeList* list) {
    while (CIQueueNode* node = list->head) {
        ListUnlink(list, node);
        MemFree(node);
    }
}

// Under the queue's lock: a block with room for totalBytes, appended to the
// blocks in use.
CIQueueNode* TakeBlock(CIQueue* queue, uint32_t totalBytes) {
    CIQueueNode* ptr = queue->spare.head;
    while (ptr && ptr->dataSize < totalBytes)
        ptr = ptr->next;
    if (ptr) {
        ListUnlink(&queue->spare, ptr);
    } else {
        uint32_t dataSize = QUEUE_BLOCK_BYTES;
        // A record too big for a standard block gets a block of its own, rounded up to a multiple
        // of QUEUE_BLOCK_ROUND. The mask needs that constant to be a power of two.
        if (totalBytes > dataSize)
            dataSize = (totalBytes + QUEUE_BLOCK_ROUND - 1) & ~(QUEUE_BLOCK_ROUND - 1);
        ptr = static_cast<CIQueueNode*>(
            MEM_ALLOC(MEM_ARENA_TRANSIENT, static_cast<uint32_t>(sizeof(CIQueueNode)) + dataSize,
                      MEM_CATEGORY_SERVICES));
        ptr->prev = ptr->next = nullptr;
        ptr->dataSize = dataSize;
    }
    ASSERTMSG(ptr->dataSize >= totalBytes, "ptr->dataSize >= totalBytes");
    ptr->curr = ptr->term = ptr->Data();
    ListAppend(&queue->used, ptr);
    return ptr;
}

// Under the queue's lock.
void ReturnToSpare(CIQueue* queue, CIQueueNode* node) {
    node->curr = node->term = node->Data();
    ListPush(&queue->spare, node);
}

// A record's byte count has 16 bits. Posts carry data of other threads and
// of the servers, so a bigger record is refused and told, never fatal.
int RefuseOversize(uint32_t id, uint64_t bytes) {
    LogPrintf(LOG_ERROR, "EventQueue: a record of %llu bytes for event %u exceeds %u bytes; dropped",
              static_cast<unsigned long long>(bytes), id, RECORD_MAX_BYTES);
    // The same result as for a closed queue, so a caller cannot tell the two refusals apart.
    return 0;
}

// The reader keeps its blocks. Without a queue it can still be read to the end, and the blocks are
// then freed instead of returned.
void ReaderDetach(CIQueueReader* reader) {
    CIQueue* queue = reader->queue;
    if (!queue)
        return;
    (reader->prev ? reader->prev->next : queue->readers) = reader->next;
    if (reader->next)
        reader->next->prev = reader->prev;
    reader->prev = reader->next = nullptr;
    reader->queue = nullptr;
}

}  // namespace

CIQueue::CIQueue() {
    CriticalSectionInit(&lock);
}

CIQueue::~CIQueue() {
    CriticalSectionEnter(&lock);
    // ReaderDetach moves readers on to the next one, which ends the loop. Afterwards none of them
    // points at the dying queue.
    while (readers)
        ReaderDetach(readers);
    ListFree(&used);
    ListFree(&spare);
    CriticalSectionLeave(&lock);
    CriticalSectionDestroy(&lock);
}

// A reader dropped halfway hands its unread records back to the queue instead of losing them.
CIQueueReader::~CIQueueReader() {
    if (queue || nodes.head)
        EventQueueFinish(this);
}

}  // namespace Event

using namespace Event;

// Joins the two pieces into one record, so a caller can post a head and a body without copying
// them together first. Returns 1 when posted and 0 when refused.
int EventQueuePost(CIQueue* queue, uint32_t id, uint32_t bytes, const void* data, uint32_t bytes2,
                   const void* data2, bool local) {
    ASSERTMSG(!bytes || data, "!bytes || data");
    ASSERTMSG(!bytes2 || data2, "!bytes2 || data2");
    ASSERTMSG(id < SOURCE_FLAG, "hdr.id < SOURCE_FLAG");
    const uint32_t total = bytes + bytes2;
    // The first test catches a sum that wraps in 32 bits: 0xFFFFFFF0 + 0x20 gives 0x10, which is
    // small but less than bytes.
    if (total < bytes || total > RECORD_MAX_BYTES)
        return RefuseOversize(id, bytes + static_cast<uint64_t>(bytes2));
    CriticalSectionEnter(&queue->lock);
    if (queue->flags & QUEUE_FLAG_CLOSED) {
        CriticalSectionLeave(&queue->lock);
        return 0;
    }
    // The closed test is already behind, so the quit record itself still goes in and becomes the
    // last one of this queue.
    if (id == EVENT_QUIT)
        queue->flags |= QUEUE_FLAG_CLOSED;
    CIQueueNode* node = queue->used.tail;
    // A record is not split: when the last block is too short, its rest stays unused and the
    // record opens another block.
    if (!node || Room(node) < HDR_BYTES + total)
        node = TakeBlock(queue, HDR_BYTES + total);
    Hdr hdr;
    hdr.id = static_cast<uint16_t>(id | (local ? SOURCE_FLAG : 0));
    hdr.bytes = static_cast<uint16_t>(total);
    MemCopy(node->term, &hdr, HDR_BYTES);
    uint8_t* p = node->term + HDR_BYTES;
    if (bytes)
        MemCopy(p, data, bytes);
    if (bytes2)
        MemCopy(p + bytes, data2, bytes2);
    node->term = AlignTerm(node, p + total);
    CriticalSectionLeave(&queue->lock);
    return 1;
}

int EventQueuePost(CIQueue* queue, uint32_t id, uint32_t bytes, const void* data) {
    return EventQueuePost(queue, id, bytes, data, 0, nullptr, (queue->flags & QUEUE_FLAG_LOCAL) != 0);
}

int EventQueuePost(CIQueue* queue, uint32_t id, uint32_t bytes, const void* data, uint32_t bytes2,
                   const void* data2) {
    return EventQueuePost(queue, id, bytes, data, bytes2, data2, (queue->flags & QUEUE_FLAG_LOCAL) != 0);
}

int EventQueuePost(CIQueue* queue, uint32_t id, uint32_t bytes, const void* data, bool local) {
    return EventQueuePost(queue, id, bytes, data, 0, nullptr, local);
}

// Builds one EVENT_MESSAGE record out of count pieces, directly in the queue. The sizes are added
// up before the lock is taken, so a message that is too big leaves the queue untouched.
int EventQueuePostMessage(CIQueue* queue, uint32_t word, uint32_t code, uint32_t count, const void* const* pieces,
                          const uint32_t* sizes) {
    uint64_t payload = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERTMSG(!sizes[i] || pieces[i], "!bytes || data");
        payload += sizes[i];
    }
    if (payload > RECORD_MAX_BYTES - sizeof(EventMessageHead))
        return RefuseOversize(EVENT_MESSAGE, payload + sizeof(EventMessageHead));
    CriticalSectionEnter(&queue->lock);
    if (queue->flags & QUEUE_FLAG_CLOSED) {
        CriticalSectionLeave(&queue->lock);
        return 0;
    }
    const uint32_t headBytes = HDR_BYTES + static_cast<uint32_t>(sizeof(EventMessageHead));
    CIQueueNode* node = queue->used.tail;
    if (!node || Room(node) < headBytes)
        node = TakeBlock(queue, headBytes);
    ASSERTMSG(node->dataSize >= headBytes, "node->dataSize >= totalBytes");
    uint8_t* record = node->term;
    Hdr hdr;
    hdr.id = static_cast<uint16_t>(EVENT_MESSAGE | ((queue->flags & QUEUE_FLAG_LOCAL) ? SOURCE_FLAG : 0));
    // Both byte counts start at 0 and are filled in at the end, when the record has reached its
    // final place. The lock hides the half-built record from readers.
    hdr.bytes = 0;
    EventMessageHead head = {code, word, 0};
    MemCopy(record, &hdr, HDR_BYTES);
    MemCopy(record + HDR_BYTES, &head, sizeof(head));
    node->term = record + headBytes;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t bytes = sizes[i];
        if (!bytes)
            continue;
        if (Room(node) < bytes) {
            // Move the partial record whole into a block that holds it and the piece.
            const uint32_t msgSize = static_cast<uint32_t>(node->term - record);
            CIQueueNode* nextNode = TakeBlock(queue, msgSize + bytes);
            ASSERTMSG(nextNode->dataSize >= msgSize + bytes, "nextNode->dataSize >= msgSize + bytes");
            MemCopy(nextNode->term, record, msgSize);
            // Winding term back removes the partial copy; otherwise a reader would meet a cut-off
            // record before the whole one.
            node->term = record;
            // The record was alone in the old block. An empty block must not stay in use, because
            // EventQueueIsEmpty looks at blocks and not at records.
            if (node->term == node->Data()) {
                ListUnlink(&queue->used, node);
                ReturnToSpare(queue, node);
            }
            node = nextNode;
            record = node->term;
            node->term = record + msgSize;
        }
        ASSERTMSG(node->term + bytes <= node->Data() + node->dataSize,
                  "node->term + bytes <= node->data + node->dataSize");
        MemCopy(node->term, pieces[i], bytes);
        node->term += bytes;
    }
    // The two counts differ by the message head: pieces of 10 and 20 bytes give 30 here and 30 +
    // sizeof(EventMessageHead) in the header.
    reinterpret_cast<EventMessageHead*>(record + HDR_BYTES)->bytes = static_cast<uint32_t>(payload);
    hdr.bytes = static_cast<uint16_t>(payload + sizeof(EventMessageHead));
    MemCopy(record, &hdr, HDR_BYTES);
    node->term = AlignTerm(node, node->term);
    CriticalSectionLeave(&queue->lock);
    return 1;
}

// Counts headers and padding too. Blocks that a reader has taken are left out until it hands them
// back.
uint32_t EventQueueBytes(CIQueue* queue) {
    CriticalSectionEnter(&queue->lock);
    uint32_t bytes = 0;
    for (CIQueueNode* node = queue->used.head; node; node = node->next)
        bytes += static_cast<uint32_t>(node->term - node->curr);
    CriticalSectionLeave(&queue->lock);
    return bytes;
}

int EventQueueIsEmpty(CIQueue* queue) {
    CriticalSectionEnter(&queue->lock);
    const int empty = queue->used.head == nullptr;
    CriticalSectionLeave(&queue->lock);
    return empty;
}

void EventQueueSetLocal(CIQueue* queue, bool local) {
    CriticalSectionEnter(&queue->lock);
    if (local)
        queue->flags |= QUEUE_FLAG_LOCAL;
    else
        queue->flags &= ~QUEUE_FLAG_LOCAL;
    CriticalSectionLeave(&queue->lock);
}

// Appends the blocks behind those the reader still holds, so order is kept over several takes.
// Just links move, no data, and the next post opens another block because none is left in use.
void EventQueueTake(CIQueueReader* reader, CIQueue* queue) {
    CriticalSectionEnter(&queue->lock);
    if (reader->queue != queue) {
        ReaderDetach(reader);
        reader->queue = queue;
        reader->prev = nullptr;
        reader->next = queue->readers;
        if (queue->readers)
            queue->readers->prev = reader;
        queue->readers = reader;
    }
    while (CIQueueNode* node = queue->used.head) {
        ListUnlink(&queue->used, node);
        ListAppend(&reader->nodes, node);
    }
    CriticalSectionLeave(&queue->lock);
}

namespace {

// Gives an emptied block back to the queue's spare list, or frees it when the
// reader no longer belongs to a queue.
void ReaderDropHead(CIQueueReader* reader) {
    CIQueueNode* node = reader->nodes.head;
    ListUnlink(&reader->nodes, node);
    if (CIQueue* queue = reader->queue) {
        CriticalSectionEnter(&queue->lock);
        // The queue may have been destroyed in between only when the owner
        // misuses it; reader->queue is cleared under this lock.
        ReturnToSpare(queue, node);
        CriticalSectionLeave(&queue->lock);
    } else {
        MemFree(node);
    }
}

}  // namespace

// The result points into the reader's block. It holds until a later call here, or
// EventQueueFinish, gives that block back.
const void* EventQueueNext(CIQueueReader* reader, uint32_t* id, uint32_t* bytes, bool* local) {
    ASSERTMSG(id, "id");
    ASSERTMSG(bytes, "bytes");
    for (;;) {
        CIQueueNode* node = reader->nodes.head;
        if (!node)
            return nullptr;
        ASSERTMSG(node->curr != nullptr, "node->curr != NULL");
        // An exhausted block is dropped on the following call, not with its last record: the
        // caller is still using that record, and EventQueueUnread may step back over it.
        if (node->curr >= node->term) {
            ReaderDropHead(reader);
            continue;
        }
        Hdr hdr;
        MemCopy(&hdr, node->curr, HDR_BYTES);
        const uint8_t* data = node->curr + HDR_BYTES;
        ASSERTMSG(data + hdr.bytes <= node->term, "data");
        node->curr = AlignTerm(node, node->curr + HDR_BYTES + hdr.bytes);
        *id = hdr.id & ~static_cast<uint32_t>(SOURCE_FLAG);
        *bytes = hdr.bytes;
        if (local)
            *local = (hdr.id & SOURCE_FLAG) != 0;
        return data;
    }
}

// Undoes the latest EventQueueNext. The arguments must be the values that call gave, since the
// step back is computed from bytes and the header found there is compared with them.
void EventQueueUnread(CIQueueReader* reader, uint32_t id, uint32_t bytes, bool local) {
    CIQueueNode* node = reader->nodes.head;
    ASSERTMSG(node, "node");
    const uint32_t step = RoundUp4(bytes + HDR_BYTES);
    ASSERTMSG(static_cast<intptr_t>(bytes + sizeof(Hdr)) <= node->curr - node->Data(),
              "(int)(bytes + sizeof(Hdr)) <= node->curr - node->data");
    node->curr -= step;
    Hdr hdr;
    MemCopy(&hdr, node->curr, HDR_BYTES);
    ASSERTMSG(hdr.id == (id | (local ? SOURCE_FLAG : 0)) && hdr.bytes == bytes,
              "((Hdr *)node->curr)->id == source ? id & SOURCE_FLAG : id");
}

void EventQueueFinish(CIQueueReader* reader) {
    CIQueue* queue = reader->queue;
    if (!queue) {
        // With no queue to return to, unread records are discarded with their blocks.
        ListFree(&reader->nodes);
        return;
    }
    CriticalSectionEnter(&queue->lock);
    // Going from the tail and pushing at the head keeps the order: unread blocks B and C end up as
    // B, C, ahead of anything posted meanwhile. Their curr is kept, so reading resumes at the
    // first unread record.
    while (CIQueueNode* node = reader->nodes.tail) {
        ListUnlink(&reader->nodes, node);
        if (node->curr >= node->term)
            ReturnToSpare(queue, node);
        else
            ListPush(&queue->used, node);
    }
    ReaderDetach(reader);
    CriticalSectionLeave(&queue->lock);
}

//============================================================================
// Timers
//============================================================================

namespace Event {

CITimer::CITimer() {
    m_queue.SetLinkOffset(ListLinkOffset(&Timer::priority));
}

// Timers still waiting are freed without a call to their handlers.
CITimer::~CITimer() {
    while (Timer* timer = m_queue.Pop())
        Free(timer);
}

// The timer must already be out of m_queue, which would otherwise keep a pointer to freed memory.
void CITimer::Free(Timer* timer) {
    (timer->prev ? timer->prev->next : m_all) = timer->next;
    if (timer->next)
        timer->next->prev = timer->prev;
    MemDelete(timer);
}

CITimer::Timer* CITimer::Create(EventHandler handler, uint32_t param, float seconds, uint32_t now) {
    Timer* timer = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, Timer)();
    timer->handler = handler;
    timer->param = param;
    timer->created = now;
    const double ms = static_cast<double>(seconds) * 1000.0;
    // At now = 1000, 1.5 seconds gives 2500. The signed step lets a negative time land before now,
    // so that timer is due at the next Run.
    timer->priority.SetTime(now + static_cast<uint32_t>(static_cast<int32_t>(ms)));
    timer->prev = nullptr;
    timer->next = m_all;
    if (m_all)
        m_all->prev = timer;
    m_all = timer;
    m_queue.Add(timer);
    return timer;
}

// Removes at most one timer per call, and does nothing when none matches.
void CITimer::Destroy(EventHandler handler, uint32_t param) {
    // The oldest first: the list is pushed at its head.
    Timer* found = nullptr;
    for (Timer* timer = m_all; timer; timer = timer->next)
        if (timer->handler == handler && timer->param == param)
            found = timer;
    if (!found)
        return;
    m_queue.Remove(found->priority.GetIndex());
    Free(found);
}

// The top is read afresh on each round, so a timer that a handler creates with a due time not
// after now still runs in this call.
void CITimer::Run(uint32_t now) {
    while (Timer* timer = m_queue.Top()) {
        // The signed difference survives the wrap of the millisecond count: due at 0xFFFFFFFB with
        // now at 5 gives -10, which counts as due.
        if (static_cast<int32_t>(timer->priority.GetTime() - now) > 0)
            break;
        m_queue.Remove(0);
        EventTimerData data;
        data.param = timer->param;
        data.elapsedSeconds = static_cast<float>(now - timer->created) / 1000.0f;
        EventHandler handler = timer->handler;
        // Freed before the handler runs, so the handler can create or destroy timers with its own
        // handler and param. To repeat, it has to create a new one.
        Free(timer);
        ASSERTMSG(handler, "handler");
        EventInfo info = {0, EVENT_TIMER, sizeof(EventTimerData), nullptr, nullptr};
        handler(&info, &data);
    }
}

}  // namespace Event
