#pragma once
// The thread pools: Compute (queued callbacks and the worker procedures),
// Socket and File (completions of sockets and files), each fed by one
// completion port. A packet's key is the CIoConn it belongs to, or 0 for a
// pool message (wake-up, wake-all, callback) that the pool handles itself.
// The "ThreadPoolComputeWakeUpAndAPC" thread wakes one Compute thread every
// 40 ms, publishes the pool statistics every second and runs the calls
// queued with ThreadQueueApc.

#include "Core/Basics/Types.h"

namespace Platform {
class CIoConn;
}
struct IoOverlapped;
struct ThreadPool;

enum EThreadPool : uint32_t {
    THREAD_POOL_COMPUTE = 0,
    THREAD_POOL_SOCKET = 1,
    THREAD_POOL_FILE = 2,
};
constexpr uint32_t THREAD_POOLS = 3;
constexpr uint32_t THREAD_POOL_MAX_THREAD_COUNT = 64;

enum EPoolMsg : uint32_t {
    POOL_MSG_WAKE_UP = 0,
    POOL_MSG_WAKE_ALL = 1,
    POOL_MSG_CALLBACK = 2,
};

// Performance counters of the pools.
constexpr uint32_t PERF_THREAD_POOL_COMPUTE_THREADS = 9;
constexpr uint32_t PERF_THREAD_POOL_COMPUTE_STARTED = 10;
constexpr uint32_t PERF_THREAD_POOL_COMPUTE_BUSY = 11;
constexpr uint32_t PERF_THREAD_POOL_COMPUTE_PEAK_BUSY = 12;
constexpr uint32_t PERF_THREAD_POOL_COMPUTE_COMPLETIONS = 13;
constexpr uint32_t PERF_THREAD_POOL_COMPUTE_LONGEST_MS = 14;
constexpr uint32_t PERF_THREAD_POOL_SOCKET_THREADS = 15;
constexpr uint32_t PERF_THREAD_POOL_SOCKET_STARTED = 16;
constexpr uint32_t PERF_THREAD_POOL_SOCKET_COMPLETIONS = 17;
constexpr uint32_t PERF_THREAD_POOL_FILE_THREADS = 18;
constexpr uint32_t PERF_THREAD_POOL_FILE_STARTED = 19;
constexpr uint32_t PERF_THREAD_POOL_FILE_COMPLETIONS = 20;
constexpr uint32_t PERF_THREAD_POOL_COMPUTE_QUEUED = 28;
constexpr uint32_t PERF_THREAD_POOL_SOCKET_QUEUED = 29;

using ThreadPoolCallback = void (*)(void* data);
using ThreadApcCallback = void (*)(uintptr_t data);

// Before the platform starts, once per pool. Above 64 logs an Error line
// and stores 64.
void ThreadPoolSetThreadPoolCount(uint32_t pool, uint32_t count);
// Called by PlatformInit and the platform's shutdown.
void ThreadPoolsInit();
void ThreadPoolsShutdown();

// These start the platform when it has not started.
void ThreadPoolQueueCompute(ThreadPoolCallback callback, void* data);
void ThreadPoolQueueSocket(ThreadPoolCallback callback, void* data);
// Runs callback(data) once on every Compute thread.
void ThreadPoolRunOnComputeThreads(ThreadPoolCallback callback, void* data);
uint32_t ThreadPoolGetComputeThreadCount();
// Queues callback(data) to the "ThreadPoolComputeWakeUpAndAPC" thread.
void ThreadQueueApc(ThreadApcCallback callback, uintptr_t data);

// The processors the process may run on; computed once.
uint32_t ThreadGetProcessorCount();
// The thread count a pool gets: the requested count (0 = none) or the
// pool's default for the processor count, between 1 and 64.
uint32_t ThreadPoolCalcThreadCount(uint32_t pool, uint32_t requested, uint32_t processors);
const char* ThreadPoolGetName(uint32_t pool);

// Null when the pool does not exist (before the start, after shutdown).
ThreadPool* ThreadPoolGet(uint32_t pool);
uint32_t ThreadPoolGetThreadCount(uint32_t pool);
// Gives the object its pool; 1 on success, 0 when the pool does not exist.
int ThreadPoolAssociate(uint32_t pool, Platform::CIoConn* ioConn);
// Posts a packet to the pool's port; 1 when posted, 0 when the pool does not
// exist.
int ThreadPoolPost(uint32_t pool, uintptr_t key, IoOverlapped* overlapped, uint32_t bytes);

// Run-on-every-Compute-thread records not yet run by every thread.
uint32_t ThreadPoolGetRunOnComputeRecordCount();

// Test seams: forget the requested counts, so that a test that reset the
// platform can set them again; how long shutdown waits for threads to end
// (10,000 ms).
void ThreadPoolResetCountsForTest();
void ThreadPoolSetShutdownWaitMsForTest(uint32_t ms);
