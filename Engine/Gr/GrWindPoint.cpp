#include "Engine/Gr/GrWindPoint.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrScene.h"

namespace {

class CGrWindPoint final : public IGrWindPoint, public CIGrWindPoint {
public:
    ~CGrWindPoint() override {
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
    }

    void Submit(IGrDdi* consumer, uint32_t index) const override {
        consumer->SetWind(index, {0, {m_position.x, m_position.y, m_position.z}, m_near, m_far, m_strength});
    }

private:
    void Relink() {
        m_sceneLink.Unlink();
        if (m_enabled && m_scene)
            GrSceneAddWind(m_scene, this);
    }
    void PlaceBound() {
        const Vec3 extent = {m_far, m_far, m_far};
        const Vec3 min = {m_position.x - extent.x, m_position.y - extent.y, m_position.z - extent.z};
        const Vec3 max = {m_position.x + extent.x, m_position.y + extent.y, m_position.z + extent.z};
        GrBoundSetMinMax(&m_bound, min, max);
    }

    uint32_t m_refCount = 1;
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
