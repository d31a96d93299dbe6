// Per-thread queues of asynchronous procedure calls, found by thread id.

#include "Core/Platform/Linux/Apc.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Linux/Event.h"

#include <pthread.h>
#include <unistd.h>

namespace {

struct ApcNode {
    ApcNode* next;
    PlatformApcProc proc;
    uintptr_t data;
};

// One per registered thread: any thread may add calls, only the owner takes them out. The registry
// lock guards next, the mutex guards the list and waitingOn, and pending is also read without a
// lock.
struct ApcQueue {
    ApcQueue* next;  // in the registry
    uint32_t threadId;
    pthread_mutex_t mutex;
    ApcNode* head;
    ApcNode* tail;
    volatile int32_t pending;
    Platform::CEvent* waitingOn;
};

// Lock order: registry, then a queue, then the event a thread waits on.
pthread_mutex_t s_registryLock = PTHREAD_MUTEX_INITIALIZER;
ApcQueue* s_queues = nullptr;

void ApcUnregister(ApcQueue* queue);

// The destructor runs as the thread ends, which takes its queue out of the registry.
struct ApcThreadSlot {
    ApcQueue* queue = nullptr;
    ~ApcThreadSlot() {
        if (queue)
            ApcUnregister(queue);
    }
};

thread_local ApcThreadSlot t_apc;

void ApcUnregister(ApcQueue* queue) {
    // PlatformQueueApc holds this lock for as long as it uses a queue. Once the queue is unlinked
    // here, no other thread can reach it, so the rest needs no mutex.
    pthread_mutex_lock(&s_registryLock);
    for (ApcQueue** link = &s_queues; *link; link = &(*link)->next) {
        if (*link == queue) {
            *link = queue->next;
            break;
        }
    }
    pthread_mutex_unlock(&s_registryLock);
    // Calls still queued to an ended thread never run.
    for (ApcNode* node = queue->head; node;) {
        ApcNode* next = node->next;
        MemFree(node);
        node = next;
    }
    pthread_mutex_destroy(&queue->mutex);
    MemFree(queue);
}

}  // namespace

void PlatformApcRegisterThread() {
    if (t_apc.queue)
        return;
    auto* queue = static_cast<ApcQueue*>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(ApcQueue), MEM_CATEGORY_THREADING));
    queue->threadId = static_cast<uint32_t>(gettid());
    pthread_mutex_init(&queue->mutex, nullptr);
    // The queue is filled in before it is linked, so a sender never finds it half made.
    pthread_mutex_lock(&s_registryLock);
    queue->next = s_queues;
    s_queues = queue;
    pthread_mutex_unlock(&s_registryLock);
    t_apc.queue = queue;
}

int PlatformQueueApc(uint32_t threadId, PlatformApcProc proc, uintptr_t data) {
    if (!proc)
        return 0;
    // Allocated before the locks are taken, and freed after they are released when no thread has
    // that id.
    auto* node = static_cast<ApcNode*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(ApcNode), MEM_CATEGORY_THREADING));
    node->next = nullptr;
    node->proc = proc;
    node->data = data;
    pthread_mutex_lock(&s_registryLock);
    ApcQueue* queue = s_queues;
    while (queue && queue->threadId != threadId)
        queue = queue->next;
    if (!queue) {
        pthread_mutex_unlock(&s_registryLock);
        MemFree(node);
        return 0;
    }
    pthread_mutex_lock(&queue->mutex);
    if (queue->tail)
        queue->tail->next = node;
    else
        queue->head = node;
    queue->tail = node;
    AtomicIncrement(&queue->pending);
    // Done under the mutex, so the owner cannot withdraw the event between the test and the wake.
    if (queue->waitingOn)
        queue->waitingOn->WakeWaiters();
    pthread_mutex_unlock(&queue->mutex);
    pthread_mutex_unlock(&s_registryLock);
    return 1;
}

// Runs calls until the queue is empty, including those queued meanwhile by the calls themselves,
// and returns how many ran.
uint32_t PlatformRunApcs() {
    ApcQueue* queue = t_apc.queue;
    if (!queue)
        return 0;
    uint32_t count = 0;
    for (;;) {
        pthread_mutex_lock(&queue->mutex);
        ApcNode* node = queue->head;
        if (node) {
            queue->head = node->next;
            if (!queue->head)
                queue->tail = nullptr;
            AtomicDecrement(&queue->pending);
        }
        pthread_mutex_unlock(&queue->mutex);
        if (!node)
            return count;
        // Called with no lock held, so the procedure may queue further calls, even to its own
        // thread.
        node->proc(node->data);
        MemFree(node);
        ++count;
    }
}

namespace Platform {

// Set the event before testing ApcPending: a call queued earlier then shows in the count, and a
// later one wakes the event. Null means there is nothing to wake.
void ApcSetWaitingEvent(CEvent* event) {
    ApcQueue* queue = t_apc.queue;
    if (!queue)
        return;
    pthread_mutex_lock(&queue->mutex);
    queue->waitingOn = event;
    pthread_mutex_unlock(&queue->mutex);
}

bool ApcPending() {
    ApcQueue* queue = t_apc.queue;
    return queue && __atomic_load_n(&queue->pending, __ATOMIC_SEQ_CST) > 0;
}

}  // namespace Platform
