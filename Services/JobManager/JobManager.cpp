// The job manager.
//
// A stage's pending count is its only synchronisation: it counts the
// stage's unfinished jobs, plus 1 while the stage is open (jobs may still be
// added), plus 1 while a later stage has not been started. Whoever brings
// the count to 0 owns the stage's end: it starts the next stage, or, at the
// last stage, sets the done signal. Nobody touches a stage after a decrement
// that left the count above 0, so the waiter may recycle the stages as soon
// as it owns the end or has seen the done signal.

#include "Services/JobManager/JobManager.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Cpu.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

struct JmGroup {
    volatile int32_t pending;
    JmJob* volatile jobs;  // most recently added first
    volatile int32_t started;
    Signal done;  // manual reset; set when the last stage has finished
    JmGroup* volatile next;
};

namespace {

constexpr uint32_t JM_DEFAULT_JOB_COUNT = 1280;
constexpr uint32_t JM_DEFAULT_GROUP_COUNT = 1024;
constexpr uint32_t JM_DEFAULT_STACK_SIZE = 8192;
constexpr uint32_t JM_THREAD_NAME_CHARS = 64;
constexpr uint32_t JM_OS_THREAD_NAME_CHARS = 16;
constexpr long JM_JOIN_POLL_NS = 10 * 1000 * 1000;

// A node of a free stack or of the work queue.
struct JmNode {
    JmNode* next;
    void* record;
};

// A preallocated block of records with a stack of the free ones.
struct JmPool {
    CCritSect lock;
    uint8_t* block = nullptr;
    JmNode* nodes = nullptr;
    JmNode* free = nullptr;
    uint32_t count = 0;
    uint32_t recordBytes = 0;
};

JmPool s_jobPool;
JmPool s_groupPool;

// The work queue: first in, first out, over job-count nodes; further nodes
// come from the heap.
CCritSect s_queueLock;
JmNode* s_queueNodes = nullptr;
uint32_t s_queueNodesCount = 0;
JmNode* s_queueFree = nullptr;
JmNode* s_queueHead = nullptr;
JmNode* s_queueTail = nullptr;

// Auto reset: one idle worker wakes. It lives for the whole run: built at
// start-up (or by the first JmStartup of a program that runs none) and
// closed at exit.
Signal s_wakeSignal;
bool s_wakeSignalMade = false;
pthread_t* s_threads = nullptr;
uint32_t s_threadsCount = 0;
volatile int32_t s_spin = 0;
volatile int32_t s_quit = 0;

// The index of a record of the pool's block, or -1 for a record from the heap.
int64_t JmPoolIndex(const JmPool& pool, const void* record) {
    const uint8_t* ptr = static_cast<const uint8_t*>(record);
    if (!pool.block || ptr < pool.block || ptr >= pool.block + uint64_t(pool.count) * pool.recordBytes)
        return -1;
    return (ptr - pool.block) / pool.recordBytes;
}

void* JmPoolPop(JmPool& pool) {
    CCritSectLock lock(pool.lock);
    JmNode* node = pool.free;
    if (!node)
        return nullptr;
    pool.free = node->next;
    return node->record;
}

// False when the record is not from the pool's block.
bool JmPoolPush(JmPool& pool, void* record) {
    const int64_t index = JmPoolIndex(pool, record);
    if (index < 0)
        return false;
    CCritSectLock lock(pool.lock);
    JmNode* node = &pool.nodes[index];
    node->next = pool.free;
    pool.free = node;
    return true;
}

void JmPoolCreate(JmPool& pool, uint32_t count, uint32_t recordBytes) {
    pool.count = count;
    pool.recordBytes = recordBytes;
    pool.free = nullptr;
    if (!count)
        return;
    pool.block = static_cast<uint8_t*>(
        MemAlloc(MEM_ARENA_DEFAULT, count * recordBytes, JM_JOB_ALIGN, 0, __FILE__, __LINE__, MEM_CATEGORY_JOBS, 0));
    pool.nodes = static_cast<JmNode*>(MEM_ALLOC(MEM_ARENA_DEFAULT, count * sizeof(JmNode), MEM_CATEGORY_JOBS));
    for (uint32_t i = count; i-- > 0;) {
        pool.nodes[i].record = pool.block + uint64_t(i) * recordBytes;
        pool.nodes[i].next = pool.free;
        pool.free = &pool.nodes[i];
    }
}

void JmPoolDestroy(JmPool& pool) {
    MemFree(pool.nodes);
    MemFree(pool.block);
    pool.nodes = nullptr;
    pool.block = nullptr;
    pool.free = nullptr;
    pool.count = 0;
}

// A stage record with its done signal clear.
JmGroup* JmGroupRecordAlloc() {
    JmGroup* group = static_cast<JmGroup*>(JmPoolPop(s_groupPool));
    if (group) {
        SignalReset(&group->done);
    } else {
        group = static_cast<JmGroup*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(JmGroup), MEM_CATEGORY_JOBS));
        SignalCreate(&group->done, 0, 0, nullptr);
    }
    group->jobs = nullptr;
    group->next = nullptr;
    return group;
}

void JmGroupRecordFree(JmGroup* group) {
    if (JmPoolPush(s_groupPool, group))
        return;
    SignalDestroy(&group->done);
    MemFree(group);
}

// Links that the owner writes while workers walk them.
template <typename T>
T* JmLoad(T* volatile* slot) {
    return __atomic_load_n(slot, __ATOMIC_SEQ_CST);
}
template <typename T>
void JmStore(T* volatile* slot, T* value) {
    __atomic_store_n(slot, value, __ATOMIC_SEQ_CST);
}

JmGroup* JmGroupLastStage(JmGroup* group) {
    while (JmGroup* next = JmLoad(&group->next))
        group = next;
    return group;
}

bool JmQueueNodePooled(const JmNode* node) {
    return s_queueNodes && node >= s_queueNodes && node < s_queueNodes + s_queueNodesCount;
}

// The first queued job, or null. more tells whether others are waiting.
JmJob* JmQueuePop(bool* more) {
    JmNode* node;
    {
        CCritSectLock lock(s_queueLock);
        node = s_queueHead;
        *more = false;
        if (!node)
            return nullptr;
        s_queueHead = node->next;
        if (!s_queueHead)
            s_queueTail = nullptr;
        *more = s_queueHead != nullptr;
        if (JmQueueNodePooled(node)) {
            node->next = s_queueFree;
            s_queueFree = node;
            return static_cast<JmJob*>(node->record);
        }
    }
    JmJob* job = static_cast<JmJob*>(node->record);
    MemFree(node);
    return job;
}

// The stage's count came to 0: start the stages after it that are ready,
// or set the done signal after the last one.
void JmStageFinished(JmGroup* stage) {
    for (;;) {
        JmGroup* nextGroup = JmLoad(&stage->next);
        if (!nextGroup) {
            SignalSet(&stage->done);
            return;
        }
        const int32_t success = AtomicCompareExchange(&nextGroup->started, 0, 1);
        ASSERT(success);
        for (JmJob* job = JmLoad(&nextGroup->jobs); job;) {
            JmJob* following = job->next;
            JmJobQueue(job);
            job = following;
        }
        // Drop the hold that kept the stage from ending before it started.
        if (AtomicDecrement(&nextGroup->pending) != 0)
            return;
        stage = nextGroup;
    }
}

void JmJobRun(JmJob* job) {
    JmGroup* stage = job->group;
    job->callback(job);
    if (AtomicDecrement(&stage->pending) == 0)
        JmStageFinished(stage);
}

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    sched_yield();
#endif
}

void JmWakeSignalMake() {
    if (s_wakeSignalMade)
        return;
    SignalCreate(&s_wakeSignal, 0, 1, nullptr);
    s_wakeSignalMade = true;
}

StartupExitFn JmWakeSignalStartup() {
    JmWakeSignalMake();
    return [] {
        if (!s_wakeSignalMade)
            return;
        SignalDestroy(&s_wakeSignal);
        s_wakeSignalMade = false;
    };
}
STARTUP_INIT(STARTUP_SERVICES_JOB_MANAGER, "Services.JobManager.WakeSignal", JmWakeSignalStartup);

void* JmWorkerProc(void*) {
    while (!s_quit) {
        bool more;
        if (JmJob* job = JmQueuePop(&more)) {
            // A set of the wake signal wakes one worker; pass it on while
            // jobs are left, so each queued job finds an idle worker.
            if (more && !s_spin)
                SignalSet(&s_wakeSignal);
            JmJobRun(job);
        } else if (s_spin) {
            CpuRelax();
        } else {
            SignalWait(&s_wakeSignal);
        }
    }
    // A worker that quits wakes the next, so that shutdown's one wake
    // reaches every idle worker.
    if (!s_spin)
        SignalSet(&s_wakeSignal);
    return nullptr;
}

}  // namespace

uint32_t JmCalcDefaultThreadCount(uint32_t cores, uint32_t logical) {
    const uint32_t count = logical > cores ? cores : (cores > 1 ? cores - 1 : 1);
    return count ? count : 1;
}

void JmGetDefaultSetup(JmSetupData* setup) {
    ASSERT(setup);
    uint32_t logical = 0;
    const uint32_t cores = CpuCountCores(&logical);
    setup->size = sizeof(JmSetupData);
    setup->jobCount = JM_DEFAULT_JOB_COUNT;
    setup->groupCount = JM_DEFAULT_GROUP_COUNT;
    setup->threadCount = JmCalcDefaultThreadCount(cores, logical);
    setup->stackSize = JM_DEFAULT_STACK_SIZE;
    setup->priority = JM_THREAD_PRIORITY_NORMAL;
    setup->spin = 0;
}

void JmStartup(const JmSetupData* setup) {
    JmSetupData defaults;
    if (!setup) {
        JmGetDefaultSetup(&defaults);
        setup = &defaults;
    }
    ASSERT(setup->size == sizeof(JmSetupData));

    s_spin = setup->spin ? 1 : 0;
    s_quit = 0;
    JmWakeSignalMake();

    JmPoolCreate(s_jobPool, setup->jobCount, sizeof(JmJob));
    JmPoolCreate(s_groupPool, setup->groupCount, sizeof(JmGroup));
    for (uint32_t i = 0; i < s_groupPool.count; ++i)
        SignalCreate(&reinterpret_cast<JmGroup*>(s_groupPool.block)[i].done, 0, 0, nullptr);

    {
        CCritSectLock lock(s_queueLock);
        s_queueHead = s_queueTail = s_queueFree = nullptr;
        s_queueNodesCount = setup->jobCount;
        if (setup->jobCount) {
            s_queueNodes = static_cast<JmNode*>(
                MEM_ALLOC(MEM_ARENA_DEFAULT, setup->jobCount * sizeof(JmNode), MEM_CATEGORY_JOBS));
            for (uint32_t i = setup->jobCount; i-- > 0;) {
                s_queueNodes[i].next = s_queueFree;
                s_queueNodes[i].record = nullptr;
                s_queueFree = &s_queueNodes[i];
            }
        }
    }

    // The stack size and the priority are not used: workers get the
    // process's default stack and the normal priority.
    s_threadsCount = 0;
    if (setup->threadCount)
        s_threads = static_cast<pthread_t*>(
            MEM_ALLOC(MEM_ARENA_DEFAULT, setup->threadCount * sizeof(pthread_t), MEM_CATEGORY_JOBS));
    for (uint32_t i = 0; i < setup->threadCount; ++i) {
        char name[JM_THREAD_NAME_CHARS];
        std::snprintf(name, sizeof(name), "%s_%d", "JobWorker", static_cast<int>(i));
        pthread_t thread;
        const int result = pthread_create(&thread, nullptr, JmWorkerProc, nullptr);
        if (result) {
            LogPrintf(LOG_ERROR, "Failed to create thread %s: (%d)", name, result);
            ASSERTMSG(false, "JmStartup");
            continue;
        }
        // The OS keeps 15 characters of a name.
        char osName[JM_OS_THREAD_NAME_CHARS] = {};
        std::memcpy(osName, name, std::min<size_t>(std::strlen(name), sizeof(osName) - 1));
        pthread_setname_np(thread, osName);
        s_threads[s_threadsCount++] = thread;
    }
}

void JmShutdown() {
    s_quit = 1;
    // Wake sets made before a worker waits are not counted, so keep waking
    // until the worker being joined has ended.
    for (uint32_t i = 0; i < s_threadsCount; ++i) {
        for (;;) {
            if (!s_spin)
                SignalSet(&s_wakeSignal);
            timespec deadline;
            clock_gettime(CLOCK_REALTIME, &deadline);
            deadline.tv_nsec += JM_JOIN_POLL_NS;
            if (deadline.tv_nsec >= 1000000000L) {
                deadline.tv_nsec -= 1000000000L;
                ++deadline.tv_sec;
            }
            const int result = pthread_timedjoin_np(s_threads[i], nullptr, &deadline);
            if (result == 0)
                break;
            ASSERTMSG(result == ETIMEDOUT, "result != WAIT_FAILED");
            if (result != ETIMEDOUT)
                break;
        }
    }
    MemFree(s_threads);
    s_threads = nullptr;
    s_threadsCount = 0;

    {
        CCritSectLock lock(s_queueLock);
        while (JmNode* node = s_queueHead) {
            s_queueHead = node->next;
            if (!JmQueueNodePooled(node))
                MemFree(node);
        }
        MemFree(s_queueNodes);
        s_queueNodes = s_queueFree = s_queueHead = s_queueTail = nullptr;
        s_queueNodesCount = 0;
    }
    for (uint32_t i = 0; i < s_groupPool.count; ++i)
        SignalDestroy(&reinterpret_cast<JmGroup*>(s_groupPool.block)[i].done);
    JmPoolDestroy(s_groupPool);
    JmPoolDestroy(s_jobPool);
    // No wake is left over for the workers of a later start.
    SignalReset(&s_wakeSignal);
    s_spin = 0;
}

uint32_t JmGetThreadCount() {
    return s_threadsCount;
}

JmJob* JmJobAlloc() {
    if (void* record = JmPoolPop(s_jobPool))
        return static_cast<JmJob*>(record);
    return static_cast<JmJob*>(
        MemAlloc(MEM_ARENA_DEFAULT, sizeof(JmJob), JM_JOB_ALIGN, 0, __FILE__, __LINE__, MEM_CATEGORY_JOBS, 0));
}

void JmJobFree(JmJob* job) {
    if (!job || JmPoolPush(s_jobPool, job))
        return;
    MemFree(job);
}

void JmJobSetProc(JmJob* job, JmJobProc callback) {
    job->callback = callback;
}

void JmJobQueue(JmJob* job) {
    if (!AtomicCompareExchange(&job->queued, 0, 1))
        return;
    // With every pooled node in use, take one from the heap: the queuer may
    // be a worker, and waiting for a node could leave no worker to free one.
    JmNode* spare = nullptr;
    for (;;) {
        {
            CCritSectLock lock(s_queueLock);
            JmNode* node = s_queueFree;
            if (node) {
                s_queueFree = node->next;
            } else {
                node = spare;
                spare = nullptr;
            }
            if (node) {
                node->next = nullptr;
                node->record = job;
                if (s_queueTail)
                    s_queueTail->next = node;
                else
                    s_queueHead = node;
                s_queueTail = node;
                break;
            }
        }
        spare = static_cast<JmNode*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(JmNode), MEM_CATEGORY_JOBS));
    }
    MemFree(spare);
    if (!s_spin)
        SignalSet(&s_wakeSignal);
}

JmGroup* JmGroupCreate() {
    ASSERT(s_threadsCount != 0);
    JmGroup* group = JmGroupRecordAlloc();
    group->pending = 1;
    group->started = 1;
    return group;
}

void JmGroupAddJob(JmGroup* group, JmJob* job) {
    ASSERT(group);
    ASSERT(job);
    JmGroup* stage = JmGroupLastStage(group);
    job->group = stage;
    job->next = stage->jobs;
    // Count the job before it is listed: once listed, the worker that starts
    // the stage may queue and run it, and its decrement must not come first.
    AtomicIncrement(&stage->pending);
    JmStore(&stage->jobs, job);
    if (__atomic_load_n(&stage->started, __ATOMIC_SEQ_CST))
        JmJobQueue(job);
}

void JmGroupAddStage(JmGroup* group) {
    ASSERT(group);
    JmGroup* last = JmGroupLastStage(group);
    if (!last->jobs)
        return;
    JmGroup* stage = JmGroupRecordAlloc();
    stage->pending = 2;  // open, and not started
    stage->started = 0;
    JmStore(&last->next, stage);
    // Close the old last stage; when its jobs are all done already, this
    // starts the new one.
    if (AtomicDecrement(&last->pending) == 0)
        JmStageFinished(last);
}

void JmGroupWait(JmGroup* group) {
    ASSERT(group);
    JmGroup* last = JmGroupLastStage(group);
    // Closing the last stage: 0 means every stage has finished already and
    // nobody else will set the done signal.
    if (AtomicDecrement(&last->pending) != 0) {
        while (!SignalWait(&last->done)) {
        }
        SignalReset(&last->done);
    }
    JmGroup* stage = group->next;
    while (stage) {
        JmGroup* next = stage->next;
        JmGroupRecordFree(stage);
        stage = next;
    }
    group->next = nullptr;
    group->jobs = nullptr;
    group->pending = 1;
}

void JmGroupDestroy(JmGroup* group) {
    if (!group)
        return;
    JmGroupWait(group);
    JmGroupRecordFree(group);
}

uint32_t JmGroupStageCount(const JmGroup* group) {
    uint32_t count = 0;
    for (; group; group = group->next)
        ++count;
    return count;
}
