#pragma once
// The fixed collider: a placed box, model or map prop that an agent owns;
// with rail motion it moves along rails in scene steps as a moving platform
// that carries the colliders standing on it.

#include "Engine/Map/Collide/CoColliderCommon.h"

namespace MapCollide {

class CModelProp;

constexpr uint32_t FIXED_FLAG_MODEL_FILE = 0x80;
constexpr uint32_t FIXED_FLAG_MAP_PROP = 0x100;
constexpr uint32_t FIXED_FLAG_SEQUENCE_PENDING = 0x200;

struct RailPoint {
    Quat rotation;
    Vec3 position;  // kit units, relative to its section
    uint32_t section;
    uint32_t arrivalStep;
    float speed;    // kit units a second; 0: the rail's default
    uint32_t steps;  // 0: from the distance and the speed
};

struct RailMotion {
    TFArray<RailPoint> points;
    uint32_t currentTargetIndex = 0;
    float defaultSpeed = 0.0f;
    // The inverse of the platform's placement when the record was made.
    Quat referenceRotation{0, 0, 0, 1};
    Vec3 referencePosition{};
    Vec3 displayPosition{};
    Vec3 displayVelocity{};
    TFArray<CColliderBase*> riders;

    bool IsExhausted() const { return currentTargetIndex >= points.Count(); }
    void Empty() {
        points.SetCount(0);
        currentTargetIndex = 0;
        defaultSpeed = 0.0f;
    }
};

class CColliderFixed final : public TColliderCommon<IColliderFixed> {
public:
    CColliderFixed(CCollideScene* scene, IColliderNotify* owner);
    ~CColliderFixed() override;

    // The three builds; a failed one leaves the collider to be destroyed.
    void CreateBox(const Point3f& position, const Vec3& angles, uint64_t propId, float width, float height,
                   uint64_t sequence, bool movable);
    bool CreateFromModelFile(const wchar* fileName, const Point3f& position, uint64_t propId, float scale,
                             const Vec3& angles, uint64_t sequence, bool movable);
    bool CreateFromProp(uint64_t propId, uint64_t sequence, bool movable, const Point3f& position,
                        const Vec3& angles);

    // IEntity.
    uint32_t GetCollisionLayer() override { return IsObstacle() ? COLLIDE_LAYER_FIXED_MODEL : COLLIDE_LAYER_FIXED_BOX; }
    CModelProp* AsProp() override { return m_modelProp; }
    void Wake() override;
    void Sleep() override;
    void Step(double time) override;
    void OnPlatformRemoved(CColliderBase* platform) override;
    bool IsMovingPlatform() const override { return m_platformSectionId != 0xFFFFFFFFu; }
    void AddRider(CColliderBase* rider) override;
    void RemoveRider(CColliderBase* rider) override;
    Vec3 SectionToWorld(const Vec3& local, uint32_t frame) const override;
    Vec3 WorldToSection(const Vec3& world, uint32_t frame) const override;
    Quat SectionRotation(uint32_t frame) const override;
    uint32_t GetSectionWord() const override { return (m_platformSectionId & 0xFFFFFFu) | POINT3F_SECTION_RELATIVE_MASK; }
    bool CarriesRiders() const override { return m_railMotion != nullptr; }
    uint64_t GetRegistryPropId() const override { return m_propId; }
    uint32_t GetPlatformSectionId() const override { return m_platformSectionId; }
    void SetPlatformSectionId(uint32_t sectionId) override { m_platformSectionId = sectionId; }

    // ICollider.
    void GetVelocity(Vec3* out) override;
    void GetInterpolatedPosition(Point3f* out) override;
    void GetBodyVelocity(Vec3* out) override;
    void GetSimulatedPosition(Point3f* out) override;
    void GetInterpolatedBodyPosition(Point3f* out) override;
    // Leaves the scene by LeaveScene (riders, rail, sleep) before it goes.
    void Destroy() override;
    void EnterScene() override;
    void LeaveScene() override;

    // IColliderFixed.
    void GetBounds(Vec3* min, Vec3* max) override;
    void GetTransform(Point3f* position, Vec3* angles) override;
    void GetInterpolatedTransform(Point3f* position, Vec3* angles) override;
    void GetRotation(Vec3* angles) override { *angles = RotationToAngles(m_rotation); }
    void GetInterpolatedRotation(Vec3* angles) override;
    uint64_t GetPropId() override { return m_propId; }
    uint64_t GetSequence() override { return m_sequence; }
    void GetBodyRotation(Vec3* angles) override { *angles = RotationToAngles(m_rigidBody->GetRotation()); }
    bool HasRailMotion() override { return m_railMotion != nullptr; }
    bool HasRailPoints() override { return m_railMotion && !m_railMotion->IsExhausted(); }
    bool IsMovingPlatformCollider() override { return IsMovingPlatform(); }
    bool IsObstacle() override { return TestFlags(FIXED_FLAG_MODEL_FILE | FIXED_FLAG_MAP_PROP); }
    uint32_t TestPropFlag(uint32_t a, uint32_t b, uint32_t* out) override;
    void MoveOnRail(const CollideRail& rail) override;
    void MoveTo(const Point3f& point, const Vec3& angles, uint32_t durationMs) override;
    void SetTransform(const Point3f& point, const Vec3& angles) override;
    void SetPositionStop(const Point3f& point) override;
    void SetRotationStop(const Vec3& angles) override;
    void SetSequence(uint32_t a, uint32_t b) override;

    RailMotion* GetRailMotion() const { return m_railMotion; }

private:
    void MakeMovable();
    void RebuildObstacleBody();
    void RebuildBoxBody(bool movable);
    void Place(const Quat& rotation, const Vec3& position, uint32_t section);
    void StopRail();
    void ApplySequence(uint64_t sequence);
    void RailAdvance();
    void TakeNextPoint(uint32_t now);
    void BodyDrive();
    // A rail point's section word; one that names this platform (or one
    // riding it) becomes a world point.
    uint32_t RailSection(uint32_t section);
    void PostSegment(const RailPoint& point, bool isLast, uint32_t steps);
    // A rail point's position in world kit space.
    Vec3 PointWorld(const RailPoint& point) const;

    Quat m_rotation{0, 0, 0, 1};
    RailMotion* m_railMotion = nullptr;
    CModelProp* m_modelProp = nullptr;
    uint64_t m_propId = 0;
    uint64_t m_sequence = 0;
    uint64_t m_pendingSequence = 0;
    uint32_t m_platformSectionId = 0xFFFFFFFFu;
};

}  // namespace MapCollide
