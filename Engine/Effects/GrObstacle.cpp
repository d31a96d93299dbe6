/*
 * Keeps the collision data of obstacles and, for planes and spheres, an entry in the scene's tree.
 * Setters write into one data block, which effects read through GrObstacleGetData; SetTransform
 * also saves the earlier position, recomputes the inverse and refreshes the entry. An entry needs
 * both a scene and a transform; SetScene and SetTransform may come in either order, and the later
 * one makes it. A set of placed obstacles is kept in step with the tree, so that GrObstacleQuery
 * can tell obstacles from the other objects there.
 */
#include "Engine/Effects/GrObstacle.h"

#include <cmath>
#include <unordered_set>

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Effects/GrEffectsMath.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrScene.h"

namespace {

// The obstacles that have an entry in a scene's tree, which holds other
// objects too.
std::unordered_set<const void*>& PlacedObstacles() {
    // Shared by all scenes; Place and RemoveNode change it together with the tree.
    static std::unordered_set<const void*> s_placed;
    return s_placed;
}

using EffectsMath::Translation;

class CIGrObstacle final : public IGrObstacle {
public:
    ~CIGrObstacle() override {
        // The tree and the set hold this object's raw address, so the entry must go before the
        // memory does.
        LeaveScene();
    }
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (!AtomicDecrement(&m_refCount))
            delete this;
    }
    void AddRef() override { AtomicIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount; }

    uint32_t GetAffinity() const override { return m_data.affinity; }
    void GetSphere(Vec3* center, float* radius) const override {
        const float* e = m_data.transform.m;
        *center = Translation(m_data.transform);
        *radius = m_data.shape.radius * std::sqrt(e[0] * e[0] + e[4] * e[4] + e[8] * e[8]);
    }
    uint32_t IsEnabled() const override { return (m_data.flags & GR_OBSTACLE_FLAG_DISABLED) ? 0 : 1; }
    uint32_t GetFlags() const override { return m_data.flags; }
    void GetPreviousPosition(Vec3* out) const override { *out = m_data.previous; }
    uint32_t GetType() const override { return m_data.type; }
    void SetAffinity(uint32_t affinity) override { m_data.affinity = affinity; }
    void SetDragCoef(float dragCoef) override { m_data.dragCoef = dragCoef; }
    void SetEnabled(uint32_t enabled) override {
        const bool disabled = (m_data.flags & GR_OBSTACLE_FLAG_DISABLED) != 0;
        const bool changed = enabled ? disabled : !disabled;
        if (enabled)
            m_data.flags &= ~GR_OBSTACLE_FLAG_DISABLED;
        else
            m_data.flags |= GR_OBSTACLE_FLAG_DISABLED;
        // Only a real change of state sets the reset and the changed flag; repeating the same
        // state clears both. Disabling an enabled obstacle twice sets them on the first call and
        // clears them on the second. The scene entry is untouched, so queries still find a
        // disabled obstacle.
        m_placementReset = changed;
        if (changed)
            m_data.flags |= GR_OBSTACLE_FLAG_CHANGED;
        else
            m_data.flags &= ~GR_OBSTACLE_FLAG_CHANGED;
    }
    // Replaces the whole word, disabled and changed bits included, without touching
    // m_placementReset.
    void SetFlags(uint32_t flags) override { m_data.flags = flags; }
    void SetShape(const GrObstacleShape& shape) override { m_data.shape = shape; }
    void SetGravityCoef(float gravityCoef) override { m_data.gravityCoef = gravityCoef; }
    void SetResponse(uint32_t response) override { m_data.response = response; }
    void SetType(uint32_t type) override {
        m_data.type = type;
        // Only removal happens here: a capsule turned into a sphere gets no entry until the next
        // SetTransform or change of scene.
        if (m_node && !Placeable())
            RemoveNode();
    }
    void SetScene(CIGrScene* scene) override {
        if (scene == m_scene)
            return;
        LeaveScene();
        if (scene) {
            scene->AddRef();
            m_scene = scene;
            if (m_hasTransform)
                Place();
        }
    }
    void SetTransform(const Mat34& transform) override {
        // Without a usable earlier position the movement starts at the new one, so the box does
        // not stretch back to the old place.
        if (m_placementReset || !m_hasTransform) {
            m_data.previous = Translation(transform);
            m_hasTransform = 1;
        } else {
            // Must be read before the transform is overwritten below.
            m_data.previous = Translation(m_data.transform);
        }
        m_data.transform = transform;
        m_data.inverse = transform;
        MathMat34Inverse(&m_data.inverse);
        if (m_scene)
            Place();
    }

    const GrObstacleData& Data() const { return m_data; }
    const GrBound& Bound() const { return m_bound; }
    bool HasNode() const { return m_node != nullptr; }

    GrObstacleData m_data = {};
    // While nonzero, SetTransform treats a move as a jump. SetTransform does not clear it; a
    // SetEnabled call that changes nothing does.
    uint32_t m_placementReset = 1;

private:
    bool Placeable() const { return m_data.type == GR_OBSTACLE_PLANE || m_data.type == GR_OBSTACLE_SPHERE; }

    // Updates the box and the scene entry; shapes other than planes and
    // spheres are kept out of the scene.
    void Place() {
        if (!Placeable()) {
            if (!m_refusedLogged) {
                LogPrintf(LOG_ERROR, "Obstacle: a shape of type %u is not put into a scene", m_data.type);
                m_refusedLogged = true;
            }
            RemoveNode();
            return;
        }
        const GrObstacleShape& s = m_data.shape;
        // A plane reaches as far as the diagonal of its length and width: 3 by 4 gives 5 before
        // scaling.
        float extent = m_data.type == GR_OBSTACLE_PLANE ? std::sqrt(s.length * s.length + s.width * s.width)
                                                        : s.radius;
        extent *= std::fabs(m_data.transform.m[0]);
        const Vec3 now = Translation(m_data.transform);
        const Vec3& was = m_data.previous;
        // The box spans both ends of the movement: a sphere with extent 2 going from x = 0 to x =
        // 10 covers -2 to 12.
        const Vec3 min = {std::fmin(was.x, now.x) - extent, std::fmin(was.y, now.y) - extent,
                          std::fmin(was.z, now.z) - extent};
        const Vec3 max = {std::fmax(was.x, now.x) + extent, std::fmax(was.y, now.y) + extent,
                          std::fmax(was.z, now.z) + extent};
        GrBoundSetMinMax(&m_bound, min, max);
        const GrBox box = {m_bound.m_boxExtent, m_bound.m_center};
        if (m_node)
            GrSceneTreeUpdate(m_scene, m_node, box);
        else
        {
            m_node = GrSceneTreeInsert(m_scene, box, this);
            PlacedObstacles().insert(this);
        }
    }
    void RemoveNode() {
        if (m_node && m_scene) {
            GrSceneTreeRemove(m_scene, m_node);
            PlacedObstacles().erase(this);
        }
        m_node = nullptr;
    }
    void LeaveScene() {
        // The entry goes while the scene reference is still held, as Release may destroy the
        // scene.
        RemoveNode();
        if (m_scene)
            m_scene->Release();
        m_scene = nullptr;
    }

    uint32_t m_refCount = 1;
    GrBound m_bound = {};
    RTreeItem* m_node = nullptr;
    CIGrScene* m_scene = nullptr;
    uint32_t m_hasTransform = 0;
    bool m_refusedLogged = false;
};

// The cast is unchecked, so the obstacle must come from one of the create functions below.
const CIGrObstacle* Impl(const IGrObstacle* obstacle) {
    return static_cast<const CIGrObstacle*>(obstacle);
}

uint32_t IsObstacle(void*, void* object) {
    return PlacedObstacles().count(object) ? 1 : 0;
}

}  // namespace

IGrObstacle* GrObstacleCreate(uint32_t type, uint32_t response, uint32_t affinity, const GrObstacleShape& shape,
                              float dragCoef, float gravityCoef, uint32_t flags) {
    CIGrObstacle* obstacle = new CIGrObstacle;
    GrObstacleData& d = obstacle->m_data;
    d.type = type;
    d.response = response;
    d.affinity = affinity;
    d.shape = shape;
    d.dragCoef = dragCoef;
    d.gravityCoef = gravityCoef;
    d.flags = flags;
    // Written directly, so m_hasTransform stays 0 and the obstacle is not placed at the origin
    // before its first SetTransform.
    MathMat34Identity(&d.transform);
    MathMat34Identity(&d.inverse);
    return obstacle;
}

IGrObstacle* GrObstacleCreateEmpty() {
    return new CIGrObstacle;
}

const GrObstacleData* GrObstacleGetData(const IGrObstacle* obstacle) {
    // Points into the obstacle itself: later setter calls show through it, and it dies with the
    // obstacle.
    return &Impl(obstacle)->Data();
}

const GrBound* GrObstacleGetBound(const IGrObstacle* obstacle) {
    return &Impl(obstacle)->Bound();
}

uint32_t GrObstacleInScene(const IGrObstacle* obstacle) {
    return Impl(obstacle)->HasNode() ? 1 : 0;
}

uint32_t GrObstacleQuery(CIGrScene* scene, const Vec3& min, const Vec3& max, IGrObstacle** out, uint32_t maxCount) {
    void* found[64];
    uint32_t total = 0;
    // The local buffer caps one query, so a maxCount of 100 still asks for 64 at most.
    const uint32_t room = maxCount < 64 ? maxCount : 64;
    const uint32_t n = GrSceneTreeQuery(scene, min, max, found, room, IsObstacle, nullptr);
    for (uint32_t i = 0; i < n; ++i)
        out[total++] = static_cast<CIGrObstacle*>(found[i]);
    return total;
}
