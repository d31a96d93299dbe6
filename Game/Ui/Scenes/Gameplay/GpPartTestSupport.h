#pragma once
// Test support for the gameplay parts: a scene frame (test proc 0) under the
// frame harness, whose messages the test routes to the part it checks.

#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Gr/GrTestDevice.h"

namespace GpTest {

class CSceneFixture {
public:
    CSceneFixture() { m_scene = FrameCreate(0, 0x8, 8, FrTest::CProcs::Proc(0), nullptr); }
    ~CSceneFixture() { DestroyScene(); }
    // Tests call it while the part that the scene's hooks reach still lives.
    void DestroyScene() {
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        m_scene = 0;
    }
    FrameId Child(uint32_t code) const { return FrameGetChild(m_scene, static_cast<int32_t>(code)); }

    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    FrTest::CProcs m_procs;
    FrameId m_scene = 0;
};

}  // namespace GpTest
