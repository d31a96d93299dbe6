#include "Services/Log/LogQueue.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

// A node of the queue: a line (kind 0 to 4, its severity) or a reader
// (kind LOG_NUM_LOGTYPES). The text follows the node.
struct LogQueueNode {
    TLink<LogQueueNode> link;
    uint32_t kind;

    wchar* Text() { return reinterpret_cast<wchar*>(this + 1); }
};

using LogQueueList = TList<LogQueueNode>;

}  // namespace

struct LogQueue {
    LogQueueNode node;
    wchar empty;  // the reader's text
    // Set when the line right after the reader is the one it returned last.
    uint32_t skip;
};

namespace {

constinit CriticalSection s_queueLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
// Created on first use under the queue lock.
alignas(LogQueueList) unsigned char s_queueStorage[sizeof(LogQueueList)];
LogQueueList* s_queue = nullptr;
uint32_t s_readerCount = 0;
std::atomic<LogQueueValidationProc> s_validationProc{nullptr};

LogQueueList* Queue() {
    if (!s_queue)
        s_queue = ::new (s_queueStorage) LogQueueList(ListLinkOffset(&LogQueueNode::link));
    return s_queue;
}

bool IsReader(const LogQueueNode* node) {
    return node->kind == LOG_NUM_LOGTYPES;
}

void FreeLine(LogQueueNode* node) {
    node->~LogQueueNode();
    MemFree(node);
}

// Under the queue lock: frees the lines that no reader has in front of it.
void LogQueuePurge() {
    LogQueueList* queue = Queue();
    while (LogQueueNode* head = queue->Head()) {
        if (IsReader(head))
            break;
        FreeLine(head);
    }
}

}  // namespace

LogQueue* LogQueueCreate(uint32_t flags) {
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(LogQueue), MEM_CATEGORY_STRING);
    LogQueue* reader = ::new (block) LogQueue;
    reader->node.kind = LOG_NUM_LOGTYPES;
    reader->empty = 0;
    reader->skip = 0;
    CCritSectLock lock(&s_queueLock);
    if (flags & LOG_QUEUE_FLAG_FROM_HEAD)
        Queue()->InsertHead(&reader->node);
    else
        Queue()->InsertTail(&reader->node);
    if (s_readerCount++ == 0)
        LogAddCallback(LogQueueAddLine);
    return reader;
}

const wchar* LogQueueRead(LogQueue* reader, int* severity) {
    if (!reader) {
        ASSERTMSG(reader, "logQ");
        return nullptr;
    }
    CCritSectLock lock(&s_queueLock);
    LogQueueList* queue = Queue();
    LogQueueNode* taken = nullptr;
    for (LogQueueNode* node = queue->Next(&reader->node); node; node = queue->Next(node)) {
        if (IsReader(node))
            continue;
        if (reader->skip) {
            // Returned by the previous read.
            reader->skip = 0;
            continue;
        }
        taken = node;
        break;
    }
    if (taken)
        queue->InsertBefore(&reader->node, taken);
    else
        queue->InsertTail(&reader->node);
    LogQueuePurge();
    if (!taken) {
        reader->skip = 0;
        if (severity)
            *severity = LOG_NUM_LOGTYPES;
        return nullptr;
    }
    reader->skip = 1;
    if (severity)
        *severity = static_cast<int>(taken->kind);
    return taken->Text();
}

void LogQueueDestroy(LogQueue* reader) {
    if (!reader) {
        ASSERTMSG(reader, "logQ");
        return;
    }
    CCritSectLock lock(&s_queueLock);
    reader->~LogQueue();
    MemFree(reader);
    LogQueuePurge();
    if (--s_readerCount == 0)
        LogRemoveCallback(LogQueueAddLine);
}

void LogQueueSetValidationProc(LogQueueValidationProc proc) {
    s_validationProc.store(proc, std::memory_order_release);
}

void LogQueueAddLine(int severity, const wchar* text) {
    ASSERTMSG(severity >= 0 && severity < LOG_NUM_LOGTYPES, "severity >= 0 && severity < LOG_NUM_LOGTYPES");
    if (!text)
        text = u"";
    const LogQueueValidationProc proc = s_validationProc.load(std::memory_order_acquire);
    // Lines carry outside text (arguments, server data): a line the check
    // refuses has its control characters below 10, the text layer's markers,
    // shown as '?' instead of ending the process; one still refused is dropped.
    TFArray<wchar> cleaned;
    if (proc && !proc(text)) {
        const uint32_t chars = StrLen(text);
        cleaned.SetCount(chars + 1);
        for (uint32_t i = 0; i <= chars; ++i)
            cleaned[i] = text[i] && text[i] < 10 ? u'?' : text[i];
        text = cleaned.Ptr();
        if (!proc(text))
            return;
    }
    const uint32_t bytes = StrBytes(text);
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(LogQueueNode)) + bytes,
                            MEM_CATEGORY_STRING);
    LogQueueNode* node = ::new (block) LogQueueNode;
    node->kind = static_cast<uint32_t>(severity);
    memcpy(node->Text(), text, bytes);
    {
        CCritSectLock lock(&s_queueLock);
        // A line that arrives after the last reader went is not kept.
        if (s_readerCount) {
            Queue()->InsertTail(node);
            node = nullptr;
        }
    }
    if (node)
        FreeLine(node);
}
