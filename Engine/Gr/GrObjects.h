#pragma once
// The graphics object layer as the view drives it: named performance zones
// and counters, the model cache's frame steps, scenes, the font list and
// the font manager. The built-in objects time the zones, read the counters,
// make scenes and load and stop the font manager's table; the layer keeps
// no model cache, font list or switch of these steps, so those do nothing.
// The operations' own forms are what tests' objects inherit.

#include "Core/Basics/Types.h"
#include "Engine/Gr/GrPerf.h"

// The performance counter that is nonzero while textures still load.
constexpr uint32_t GR_PERF_COUNTER_LOADING = 31;

namespace Gr {

class IObjects {
public:
    virtual ~IObjects() = default;
    virtual void PerfTaskBegin(const char* zone) { GrPerfTaskRecordBegin(zone); }
    virtual void PerfTaskEnd() { GrPerfTaskRecordEnd(); }
    // A counter of the last frame.
    virtual uint32_t PerfCounterFrameDelta(uint32_t counter) {
        return counter < GR_COUNTERS ? GrPerfCounterGet(counter, GR_PERIOD_LAST_FRAME) : 0;
    }
    // A counter over the sample window (the last second).
    virtual uint32_t PerfCounterWindow(uint32_t counter) {
        return counter < GR_COUNTERS ? GrPerfCounterGet(counter, GR_PERIOD_WINDOW) : 0;
    }
    virtual void ModelCacheAdvance() {}
    virtual void ModelCacheEndFrame() {}
    // Destroys every font of the font list.
    virtual void FontListDestroy() {}
    // A new scene for a map load (one reference for the caller); null when
    // none can be made.
    virtual void* SceneCreate() { return nullptr; }
    // The switch that a special render's mode 0x04 turns off and on.
    virtual void SetSwitch(uint32_t value) { (void)value; }
    // The font manager: its table read from the file at the path, and
    // its fonts let go.
    virtual void FontMgrSetPath(const wchar* path) { (void)path; }
    virtual void FontMgrStop() {}
};

}  // namespace Gr

Gr::IObjects* GrObjects();
// Installs the objects in place of the built-in ones (null: built-in again).
void GrObjectsSet(Gr::IObjects* objects);

inline void GrPerfTaskBegin(const char* zone) {
    GrObjects()->PerfTaskBegin(zone);
}
inline void GrPerfTaskEnd() {
    GrObjects()->PerfTaskEnd();
}
inline uint32_t GrPerfCounterFrameDelta(uint32_t counter) {
    return GrObjects()->PerfCounterFrameDelta(counter);
}
inline uint32_t GrPerfCounterWindow(uint32_t counter) {
    return GrObjects()->PerfCounterWindow(counter);
}
