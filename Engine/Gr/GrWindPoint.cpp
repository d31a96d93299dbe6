/*
 * Implements a reference-counted wind source and keeps three things in step with it: its place in
 * the scene's wind list, its bounding sphere, and a compute job that stamps the frame in which it
 * was seen. Scene and enable changes go through Relink, while position and distance changes go
 * through PlaceBound. The job is made by the first SetScene and reused for later scenes.
 */
#include "Engine/Gr/GrWindPoint.h"

#include <cmath>

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrScene.h"

namespace {

// The pointer comes back from void*, so it must have been stored as CIGrWindPoint*; the concrete
// class has two bases, and a pointer to the other one would be misread.
void NoteVisible(void* userData) {
    static_cast<CIGrWindPoint*>(userData)->m_visibleStamp = GrGetFrameCounter();
}

class CGrWindPoint final : public IGrWindPoint, public CIGrWindPoint {
public:
    ~CGrWindPoint() override {
        if (m_compute) {
            // Another holder can keep the job alive past this object, so the job leaves the scene
            // first; a pass could otherwise call NoteVisible with a destroyed wind.
            GrComputeSetScene(m_compute, nullptr);
            m_compute->Release();
        }
        m_sceneLink.Unlink();
        if (m_scene)
            m_scene->Release();
    }
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount");
        if (!AtomicDecrement(&m_refCount))
            delete this;
    }
    void AddRef() override { AtomicIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount; }

    void SetDistances(float nearDist, float farDist) override {
        ASSERTMSG(nearDist < HUGE_EXTENT && farDist < HUGE_EXTENT, "nearDist < HUGE_EXTENT && farDist < HUGE_EXTENT");
        m_near = nearDist;
        m_far = farDist;
        PlaceBound();
    }
    void SetEnabled(uint32_t enabled) override {
        m_enabled = enabled != 0;
        Relink();
    }
    void SetStrength(float strength) override { m_strength = strength; }
    void SetPosition(const Vec3& position) override {
        ASSERTMSG(std::fabs(position.x) < HUGE_EXTENT && std::fabs(position.y) < HUGE_EXTENT &&
                      std::fabs(position.z) < HUGE_EXTENT,
                  "fabsf(position.x) < HUGE_EXTENT && fabsf(position.y) < HUGE_EXTENT && "
                  "fabsf(position.z) < HUGE_EXTENT");
        m_position = position;
        PlaceBound();
    }
    void SetScene(CIGrScene* scene) override {
        if (scene == m_scene)
            return;
        if (scene)
            scene->AddRef();
        if (m_scene)
            m_scene->Release();
        m_scene = scene;
        Relink();
        // The compute job is made once and kept when the scene goes; out of
        // a scene it holds none.
        if (!m_compute) {
            m_compute = GrComputeCreate(NoteVisible, static_cast<CIGrWindPoint*>(this), 0);
            GrComputeSetSphere(m_compute, m_position, m_far);
        }
        GrComputeSetScene(m_compute, scene);
    }

    void Submit(IGrDdi* consumer, uint32_t index) const override {
        consumer->SetWind(index, {0, {m_position.x, m_position.y, m_position.z}, m_near, m_far, m_strength});
    }

private:
    void Relink() {
        // Unlinking first lets this be called repeatedly: enabling twice still leaves one entry in
        // the list.
        m_sceneLink.Unlink();
        if (m_enabled && m_scene)
            GrSceneAddWind(m_scene, this);
    }
    void PlaceBound() {
        const float sphere[4] = {m_position.x, m_position.y, m_position.z, m_far};
        GrBoundSetSphere(&m_bound, sphere);
        // No job exists before the first SetScene, which gives the new one the sphere of that
        // moment.
        if (m_compute)
            GrComputeSetSphere(m_compute, m_position, m_far);
    }

    // The creator owns this first reference.
    uint32_t m_refCount = 1;
    CIGrCompute* m_compute = nullptr;
    CIGrScene* m_scene = nullptr;
    Vec3 m_position = {};
    float m_near = 0;
    float m_far = 0;
    float m_strength = 0;
    bool m_enabled = true;
};

}  // namespace

IGrWindPoint* GrWindPointCreate() {
    return new CGrWindPoint;
}

CIGrWindPoint* GrWindPointFrom(IGrWindPoint* wind) {
    return static_cast<CGrWindPoint*>(wind);
}

