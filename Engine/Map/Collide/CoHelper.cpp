/*
 * Brings the physics kit up and down by reference count, keeps a flag record for each thread,
 * turns kit reports into log lines and dumps a world to a text file. A start-up hook registers a
 * notifier that forwards process start and shutdown to the global and per-thread steps. Calls must
 * come in matching pairs, since the first start initialises the kit and the last shutdown ends it.
 * One lock guards this set-up, and a separate one is held through a scoped guard for kit worlds.
 */
#include "Engine/Map/Collide/CoHelper.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Map/Collide/CoScene.h"
#include "Kits/Physics/Physics.h"
#include "Services/TlsResource/TlsResource.h"

#include <cstdio>
#include <pthread.h>
#include <unistd.h>

namespace MapCollide {

namespace {

CCritSect& WorldLock() {
    static CCritSect s_lock;
    return s_lock;
}

CCritSect& InitLock() {
    static CCritSect s_lock;
    return s_lock;
}

struct KitThreadData {
    uint32_t threadFlags;
};

// Null until this thread makes the first set-up or starts with bit 0 of the flags set.
thread_local KitThreadData* t_threadLocalData = nullptr;
// Read and changed only under InitLock.
uint32_t s_initCount = 0;

// Platform points through the current scene's platforms.
class CPointConverter final : public Point3f::IConverter {
public:
    // Without a current scene the point's own coordinates go out unchanged.
    float* ToPosition(float* out, const Point3f& point) override {
        Point3f world = point;
        if (ICollideScene* scene = MapCollideScene())
            world = scene->ToMapPosition(point);
        out[0] = world.x;
        out[1] = world.y;
        out[2] = world.z;
        return out;
    }
    // Goes to kit space, through the scene's section transform, and back as a point of section 0.
    // With no scene, or one that is not a CCollideScene, it falls back to ToPosition.
    float* ToPositionInterpolated(float* out, const Point3f& point) override {
        ICollideScene* scene = MapCollideScene();
        CCollideScene* own = scene ? scene->AsCollideScene() : nullptr;
        if (!own)
            return ToPosition(out, point);
        const Point3f world = CollideToMapPoint(own->ToKitWorld(CollideToKit(point), point.section, 1), 0);
        out[0] = world.x;
        out[1] = world.y;
        out[2] = world.z;
        return out;
    }
};
CPointConverter s_pointConverter;

// A thread that already has data may enter only as the system thread becoming a client. A second
// client start without a teardown between them trips the last assertion.
void ThreadSetup(uint32_t flags) {
    if (t_threadLocalData) {
        ASSERTMSG(flags & THREAD_FLAG_CLIENT, "threadFlags & THREAD_FLAG_CLIENT");
        ASSERTMSG(t_threadLocalData->threadFlags & THREAD_FLAG_SYSTEM,
                  "t_threadLocalData->threadFlags.TestBits(THREAD_FLAG_SYSTEM)");
        ASSERTMSG(!(t_threadLocalData->threadFlags & THREAD_FLAG_SERVER),
                  "!t_threadLocalData->threadFlags.TestBits(THREAD_FLAG_SERVER)");
        ASSERTMSG(!(t_threadLocalData->threadFlags & THREAD_FLAG_CLIENT),
                  "!t_threadLocalData->threadFlags.TestBits(THREAD_FLAG_CLIENT)");
    }
    CCritSectLock lock(InitLock());
    if (!t_threadLocalData)
        t_threadLocalData = new KitThreadData{0};
    t_threadLocalData->threadFlags |= flags;
    // The system thread keeps its own name. Others are named after their kernel thread id, so id 7
    // gives "Thread07"; snprintf cuts anything past 15 characters.
    if (!(t_threadLocalData->threadFlags & THREAD_FLAG_SYSTEM)) {
        // Linux names hold 15 characters.
        char name[16];
        snprintf(name, sizeof(name), "Thread%02d", int(gettid()));
        pthread_setname_np(pthread_self(), name);
    }
}

void ThreadTeardown() {
    if (!t_threadLocalData)
        return;
    CCritSectLock lock(InitLock());
    // The system thread's record must outlive its client role, so only the extra flags are
    // dropped. It can then start as a client again without tripping the assertions in ThreadSetup.
    if (t_threadLocalData->threadFlags & THREAD_FLAG_SYSTEM) {
        t_threadLocalData->threadFlags = THREAD_FLAG_SYSTEM;
        return;
    }
    delete t_threadLocalData;
    t_threadLocalData = nullptr;
}

// The thread that raises the count from 0 becomes the system thread; later callers only add to the
// count. The error handler goes in after KitInit.
void GlobalSetup() {
    CCritSectLock lock(InitLock());
    if (s_initCount++)
        return;
    if (!t_threadLocalData)
        t_threadLocalData = new KitThreadData{0};
    t_threadLocalData->threadFlags |= THREAD_FLAG_SYSTEM;
    Physics::KitInit();
    Physics::KitSetErrorHandler(CollideKitErrorMessage);
    Point3fSetConverter(&s_pointConverter);
}

void GlobalTeardown() {
    CCritSectLock lock(InitLock());
    // An unmatched call at count 0 is ignored, which keeps the unsigned count from wrapping. With
    // two starts, the first shutdown takes 2 to 1 and returns, and the second reaches 0 and goes
    // on to end the kit.
    if (!s_initCount || --s_initCount)
        return;
    delete t_threadLocalData;
    t_threadLocalData = nullptr;
    Physics::KitSetErrorHandler(nullptr);
    Physics::KitShutdown();
}

class CHavokInitializer final : public ITlsResourceNotify {
public:
    void ProcessStartup(uint32_t flags) override { CollideKitProcessStartup(flags); }
    void ProcessShutdown(uint32_t flags) override { CollideKitProcessShutdown(flags); }
    void ThreadStartup(uint32_t) override {}
    void ThreadShutdown(uint32_t) override {}
};
CHavokInitializer s_initializer;

StartupExitFn CollideKitStartup() {
    // Calling both accessors builds their static locks before the notifier is registered, so they
    // exist by the first notification.
    InitLock();
    WorldLock();
    TlsResourceRegister(&s_initializer);
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_MAP, "Engine.MapCollide", CollideKitStartup);

}  // namespace

CKitWorldLock::CKitWorldLock() {
    WorldLock().Enter();
}

CKitWorldLock::~CKitWorldLock() {
    WorldLock().Leave();
}

// The global step comes first because it may mark this thread as the system thread, which
// ThreadSetup checks before renaming it. Bit 0 of the flags asks for the client role as well.
void CollideKitProcessStartup(uint32_t flags) {
    GlobalSetup();
    if (flags & 1)
        ThreadSetup(THREAD_FLAG_CLIENT);
}

// Reverse order of start-up: the thread gives up its client role before the count drops. On the
// system thread the record survives the first step and goes with the last release.
void CollideKitProcessShutdown(uint32_t flags) {
    if (flags & 1)
        ThreadTeardown();
    GlobalTeardown();
}

uint32_t CollideKitThreadFlags() {
    return t_threadLocalData ? t_threadLocalData->threadFlags : 0;
}

bool CollideKitThreadHasData() {
    return t_threadLocalData != nullptr;
}

uint32_t CollideKitInitCount() {
    CCritSectLock lock(InitLock());
    return s_initCount;
}

// Type 0 is dropped silently. The buffer holds 255 characters plus the terminator, so longer
// reports are cut. Type 3 is logged before the assertion handler runs, so the line is already out
// if the program stops there.
uint32_t CollideKitErrorMessage(uint32_t type, uint32_t id, const char* text, const char* file, int line) {
    (void)id;
    if (type == 0)
        return 0;
    const char* name = type == 1 ? "WARNING" : type == 2 ? "ASSERT" : type == 3 ? "ERROR" : "UNKNOWN";
    char buffer[256];
    snprintf(buffer, sizeof(buffer), "HAVOK %s %s (%d): %s", name, file ? file : "", line, text ? text : "");
    LogPrintf(LOG_DEBUG, "%s", buffer);
    if (type == 3)
        AssertFail(buffer, __FILE__, __LINE__);
    return type == 2 ? 1 : 0;
}

// The debug viewer ------------------------------------------------------------

CDebugViewer::~CDebugViewer() {
    CaptureStop();
    ServeStop();
}

uint32_t CDebugViewer::CaptureStart(const wchar* path) {
    // One capture at a time: opening another here would lose the handle of the first.
    if (m_flags & FLAG_CAPTURE)
        return 0;
    char utf8[260];
    StrUtf16ToUtf8(utf8, path, sizeof(utf8));
    // Mode "w" empties an existing file of that name.
    FILE* file = fopen(utf8, "w");
    if (!file) {
        LogPrintf(LOG_ERROR, "Collision capture: cannot open %s", utf8);
        return 0;
    }
    // The handle and the flag are set and cleared together, which lets CaptureStop close the file
    // on the flag alone.
    m_file = file;
    m_flags |= FLAG_CAPTURE;
    return 1;
}

void CDebugViewer::CaptureStop() {
    if (!(m_flags & FLAG_CAPTURE))
        return;
    fclose(static_cast<FILE*>(m_file));
    m_file = nullptr;
    m_flags &= ~FLAG_CAPTURE;
}

uint32_t CDebugViewer::ServeStart(uint32_t port) {
    // The kit's viewer protocol is not ours to speak, and the world is never
    // served to the network.
    LogPrintf(LOG_ERROR, "Collision debug viewer: serving on port %u is not available",
              port ? port : DEBUG_VIEWER_DEFAULT_PORT);
    return 0;
}

void CDebugViewer::ServeStop() {
    m_flags &= ~FLAG_SERVE;
}

void CDebugViewer::SetCamera(const Vec3& from, const Vec3& to, const Vec3& up) {
    (void)from, (void)to, (void)up;
}

void CDebugViewer::SetTimers(bool on) {
    m_flags = on ? (m_flags | FLAG_TIMERS) : (m_flags & ~FLAG_TIMERS);
}

// Time adds up only while the viewer is active, so the printed time is not the age of the world.
// Steps of 0.08 and 0.04 print as 0.080 and 0.120.
void CDebugViewer::Step(float seconds) {
    if (!(m_flags & (FLAG_CAPTURE | FLAG_SERVE)))
        return;
    m_totalTime += seconds;
    FILE* file = static_cast<FILE*>(m_file);
    if (!file)
        return;
    const Physics::WorldStats stats = m_world->GetStats();
    fprintf(file, "step %.3f bodies %u phantoms %u steps %u\n", m_totalTime, stats.bodies, stats.phantoms,
            stats.steps);
    for (Physics::CBody* body : m_world->GetBodies()) {
        Vec3 lo, hi;
        body->GetAabb(&lo, &hi);
        // Layer, debug colour as eight hex digits, then the low and high corners of the bounding
        // box.
        fprintf(file, "body %u %08X %.3f %.3f %.3f %.3f %.3f %.3f\n", body->GetLayer(),
                body->GetProperty(Physics::PROPERTY_DEBUG_COLOUR), lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
    }
    // Flushing at each step keeps the finished lines in the file even if the program dies later.
    fflush(file);
}

}  // namespace MapCollide
