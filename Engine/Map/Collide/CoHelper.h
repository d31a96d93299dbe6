#pragma once
// The physics kit's set-up per process and per thread, its error reports,
// the one lock around creating and destroying kit worlds, and the debug
// viewer of a scene.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

namespace Physics {
class CWorld;
}

namespace MapCollide {

// The global kit-world lock (recursive).
class CKitWorldLock {
public:
    CKitWorldLock();
    ~CKitWorldLock();
    CKitWorldLock(const CKitWorldLock&) = delete;
    CKitWorldLock& operator=(const CKitWorldLock&) = delete;
};

constexpr uint32_t THREAD_FLAG_SYSTEM = 0x1;
constexpr uint32_t THREAD_FLAG_CLIENT = 0x2;
constexpr uint32_t THREAD_FLAG_SERVER = 0x4;

// The thread-resource notifications of the kit (registered at start-up).
void CollideKitProcessStartup(uint32_t flags);
void CollideKitProcessShutdown(uint32_t flags);
// The calling thread's kit thread flags; 0 without kit thread data.
uint32_t CollideKitThreadFlags();
bool CollideKitThreadHasData();
uint32_t CollideKitInitCount();

// The kit's error report: "HAVOK %s %s (%d): %s" at severity 0; type 3 ends
// in the assertion handler, type 2 answers 1.
uint32_t CollideKitErrorMessage(uint32_t type, uint32_t id, const char* text, const char* file, int line);

constexpr uint32_t DEBUG_VIEWER_DEFAULT_PORT = 25001;

// The debug viewer: a per-step line dump of the world to a file. Serving
// the world on a port is not available.
class CDebugViewer {
public:
    explicit CDebugViewer(Physics::CWorld* world) : m_world(world) {}
    ~CDebugViewer();
    CDebugViewer(const CDebugViewer&) = delete;
    CDebugViewer& operator=(const CDebugViewer&) = delete;

    uint32_t CaptureStart(const wchar* path);
    void CaptureStop();
    uint32_t ServeStart(uint32_t port);
    void ServeStop();
    void SetCamera(const Vec3& from, const Vec3& to, const Vec3& up);
    void SetTimers(bool on);
    void Step(float seconds);

private:
    static constexpr uint32_t FLAG_CAPTURE = 0x1;
    static constexpr uint32_t FLAG_SERVE = 0x2;
    static constexpr uint32_t FLAG_TIMERS = 0x4;
    Physics::CWorld* m_world;
    void* m_file = nullptr;
    uint32_t m_flags = 0;
    double m_totalTime = 0.0;
};

}  // namespace MapCollide
