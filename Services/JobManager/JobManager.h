#pragma once
// The job manager: short, independent pieces of work run on a fixed set of
// worker threads. Jobs are added to groups; a group can be divided into
// stages, and the jobs of a stage start only when every job of the earlier
// stages has finished. JmGroupWait returns when all of them have.

#include "Core/Basics/Types.h"

struct JmGroup;
struct JmJob;

using JmJobProc = void (*)(JmJob* job);

constexpr int32_t JM_THREAD_PRIORITY_NORMAL = 0;
constexpr uint32_t JM_JOB_BYTES = 256;
constexpr uint32_t JM_JOB_ALIGN = 16;

struct JmSetupData {
    uint32_t size;         // sizeof(JmSetupData)
    uint32_t jobCount;     // pooled job records, and nodes of the work queue
    uint32_t groupCount;   // pooled group records
    uint32_t threadCount;  // worker threads
    uint32_t stackSize;    // not used: workers get the process's default stack
    int32_t priority;      // not used on this system
    uint32_t spin;         // nonzero: idle workers poll the queue
};
static_assert(sizeof(JmSetupData) == 28);

// One job. The pool does not clear a record: set the callback and clear the
// queued flag before the job is added to a group.
struct alignas(JM_JOB_ALIGN) JmJob {
    JmJobProc callback;
    JmGroup* group;  // the stage it was added to
    JmJob* next;     // the next job of the same stage
    volatile int32_t queued;
    alignas(JM_JOB_ALIGN) uint8_t data[JM_JOB_BYTES - 32];  // the caller's
};
static_assert(sizeof(JmJob) == JM_JOB_BYTES);

// The default worker count for the processor counts.
uint32_t JmCalcDefaultThreadCount(uint32_t cores, uint32_t logical);
void JmGetDefaultSetup(JmSetupData* setup);
// Null starts with the defaults.
void JmStartup(const JmSetupData* setup);
void JmShutdown();
// The workers running (0 before JmStartup and after JmShutdown).
uint32_t JmGetThreadCount();

JmJob* JmJobAlloc();
void JmJobFree(JmJob* job);
void JmJobSetProc(JmJob* job, JmJobProc callback);
// Queues a job of a started stage to the workers; a job already queued is
// left alone, so it runs once.
void JmJobQueue(JmJob* job);

JmGroup* JmGroupCreate();
// Adds the job to the group's last stage.
void JmGroupAddJob(JmGroup* group, JmJob* job);
// Closes the last stage and opens a new one; nothing when it has no jobs.
void JmGroupAddStage(JmGroup* group);
// Waits until every job of every stage has finished; the group can be
// filled again afterwards. One thread at a time waits on a group.
void JmGroupWait(JmGroup* group);
void JmGroupDestroy(JmGroup* group);
// The group's stages, itself included.
uint32_t JmGroupStageCount(const JmGroup* group);
