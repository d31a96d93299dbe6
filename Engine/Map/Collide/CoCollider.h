#pragma once
// What every collider shares: its body in the scene, its owner, the
// scene's lists it sits on, the deferral of work asked for during a kit step,
// and the visibility phantom through which its agent sees other colliders.

#include "Core/Collections/List.h"
#include "Engine/Map/Collide/CoEntity.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Kits/Physics/Physics.h"

namespace MapCollide {

class CCollideScene;
class CPhantomVisibility;

enum EColliderType : uint32_t {
    COLLIDER_TYPE_CHARACTER = 0,
    COLLIDER_TYPE_DYNAMIC_BODY = 1,
    COLLIDER_TYPE_FIXED_BODY = 2,
};

constexpr uint32_t COLLIDER_FLAG_AWAKE = 0x1;
constexpr uint32_t COLLIDER_FLAG_ENTERED_SCENE = 0x2;
constexpr uint32_t COLLIDER_FLAG_LEFT_SCENE = 0x4;
constexpr uint32_t COLLIDER_FLAG_RELEASE_PENDING = 0x8;
constexpr uint32_t COLLIDER_FLAG_VISIBILITY_REMOVE_PENDING = 0x10;
constexpr uint32_t COLLIDER_FLAG_LEAVE_PENDING = 0x20;
constexpr uint32_t COLLIDER_FLAG_VISIBILITY_REFRESH = 0x40;

// Display colours of collider bodies.
constexpr uint32_t COLLIDER_COLOUR_CHARACTER = 0xFF00FF00u;
constexpr uint32_t COLLIDER_COLOUR_DYNAMIC = 0xFF800080u;
constexpr uint32_t COLLIDER_COLOUR_FIXED_BOX = 0x80FFFF00u;
constexpr uint32_t COLLIDER_COLOUR_FIXED_MODEL = 0xFFFFFF00u;

class CColliderBase : public IEntity {
public:
    CColliderBase(uint32_t type, CCollideScene* scene, IColliderNotify* owner);
    ~CColliderBase() override;
    CColliderBase(const CColliderBase&) = delete;
    CColliderBase& operator=(const CColliderBase&) = delete;

    // IEntity, as colliders answer it.
    void OnLeftWorldBounds() override;
    CColliderBase* AsColliderBase() override { return this; }
    virtual void Wake();
    virtual void Sleep();
    virtual void Step(double time) = 0;
    virtual void RemoveFromScene();
    virtual void OnContact(const CollideHit& contact) { (void)contact; }
    virtual void RefreshDeactivation();
    // Fixed colliders that carry a moving platform are stepped first.
    virtual bool IsMovingPlatform() const { return false; }

    // Riding platforms. The platform calls these on its riders.
    virtual void OnPlatformMoved(CColliderBase* platform);
    virtual void OnPlatformRemoved(CColliderBase* platform);
    virtual void OnPlatformTransformChanged(CColliderBase* platform);
    // The platform side (fixed colliders with rail motion).
    virtual void AddRider(CColliderBase* rider) { (void)rider; }
    virtual void RemoveRider(CColliderBase* rider) { (void)rider; }
    // A platform's section frame: 0 current, 1 interpolated, 2 logical.
    // A kit point relative to the section in world space, and back.
    virtual Vec3 SectionToWorld(const Vec3& local, uint32_t frame) const { (void)frame; return local; }
    virtual Vec3 WorldToSection(const Vec3& world, uint32_t frame) const { (void)frame; return world; }
    virtual Quat SectionRotation(uint32_t frame) const { (void)frame; return Quat{0, 0, 0, 1}; }
    // The section word of points relative to this platform (id | 0xC0000000).
    virtual uint32_t GetSectionWord() const { return 0; }
    // Fixed colliders with rail motion carry riders.
    virtual bool CarriesRiders() const { return false; }
    // What the scene's platform-section registry keeps of a fixed collider.
    virtual uint64_t GetRegistryPropId() const { return 0; }
    virtual uint32_t GetPlatformSectionId() const { return 0xFFFFFFFFu; }
    virtual void SetPlatformSectionId(uint32_t sectionId) { (void)sectionId; }

    // The parent platform by section id (-1 none), or from a point's
    // section word; a platform that is this collider or rides it is
    // refused and the collider stays in world coordinates.
    void SetParentPlatformBySection(uint32_t sectionId);
    void SetParentPlatformFromWord(uint32_t sectionWord);
    // Whether the platform is this collider or rides it (directly or not).
    bool IsCarriedBy(const CColliderBase* platform) const;
    // A world kit position as a point relative to the parent platform.
    Vec3 ToPlatformPoint(const Vec3& world, uint32_t* section) const;

    uint32_t GetType() const { return m_type; }
    bool TestFlags(uint32_t flags) const { return (m_flags & flags) != 0; }
    IColliderNotify* GetOwner() const { return m_owner; }
    // A half-built collider is destroyed without telling the owner.
    void SetOwner(IColliderNotify* owner) { m_owner = owner; }
    CCollideScene* GetScene() const { return m_scene; }
    Physics::CBody* GetBody() const { return m_rigidBody; }
    CPhantomVisibility* GetVisibilityPhantom() const { return m_visibilityPhantom; }
    // The body's position in map units.
    Point3f GetBodyMapPosition() const;

    // The deferred work of a kit step, run by the scene's cleanup pass: a
    // pending leave, then a pending phantom removal, then a pending release.
    void RunDeferred();
    // The scene's refresh pass: the visibility phantom's step events.
    void RunRefresh();
    // The phantom asks for a refresh when the kit reports a change.
    void RequestVisibilityRefresh();
    // The phantom follows the body: forced, every fourth step, or when it
    // lags by more than sqrt(15) kit units.
    void FollowBody(const Vec3& kitPosition, bool force);

    // Drives a body to a kit position in one step by velocity (answers 1),
    // or places it there when that would be faster than 1.28 units a step.
    static uint32_t DriveBodyPosition(Physics::CBody* body, const Vec3& target);
    // Answers 1 when it turns the body.
    static uint32_t DriveBodyRotation(Physics::CBody* body, const Quat& target);

    TLink<CColliderBase> m_stepLink;
    TLink<CColliderBase> m_cleanupLink;
    TLink<CColliderBase> m_refreshLink;

protected:
    void DetachFromPlatform();
    // The stored position (relative to the platform) in world kit space.
    Vec3 WorldPosition(uint32_t frame = 0) const;
    // Stores a creation position and answers its world position; one outside
    // the broad phase is logged and moved into the inner bounds.
    Vec3 StoreCreationPosition(const Point3f& position, const char* kind);
    // Takes over the body (one reference), its user word and its colour.
    void AttachBody(Physics::CBody* body, uint32_t colour);
    // The steps that every kind's enter, leave and destroy end in.
    void EnterStep();
    void LeaveStep();
    void DestroyStep();
    void Release();
    void CreateVisibilityPhantomKit(uint32_t layerMask, const Vec3& kitHalfExtents);
    void RemoveVisibilityPhantomNow();
    void RemoveVisibilityPhantomDeferred();
    void QueryVisibleInto(uint32_t typeMask, TFArray<void*>* out);

    Vec3 m_position{};
    uint32_t m_section = 0;
    uint32_t m_type;
    uint32_t m_flags = 0;
    Physics::CBody* m_rigidBody = nullptr;
    IColliderNotify* m_owner;
    CCollideScene* m_scene;
    CPhantomVisibility* m_visibilityPhantom = nullptr;
    CColliderBase* m_parentMovingPlatform = nullptr;
};

// The box around a collider that reports the colliders entering and leaving
// it, once per step, as events 6 and 7 to the collider's owner.
class CPhantomVisibility final : public Physics::CPhantom {
public:
    CPhantomVisibility(uint32_t layerMask, const Vec3& halfExtents, const Vec3& centre);
    ~CPhantomVisibility() override;

    void CalcAabb(Vec3* min, Vec3* max) const override;
    void AddOverlap(Physics::CBody* body) override;
    void RemoveOverlap(Physics::CBody* body) override;
    // Whether the body would count as added now.
    bool IsOverlapAdded(Physics::CBody* body);

    // Moves more than 0.01 kit units on some axis update the broad phase;
    // answers whether changes are pending.
    bool SetCentre(const Vec3& position);
    const Vec3& GetCentre() const { return m_centre; }
    void Refresh();
    void QueryVisible(uint32_t typeMask, TFArray<void*>* out) const;
    uint32_t GetVisibleCount() const { return m_list.Count() - m_addedCount - m_removedCount; }
    uint32_t GetAddedCount() const { return m_addedCount; }
    uint32_t GetRemovedCount() const { return m_removedCount; }

private:
    CColliderBase* Owner() const;
    IEntity* Counted(Physics::CBody* body) const;
    int32_t IndexIn(IEntity* entity, uint32_t begin, uint32_t end) const;

    TFArray<IEntity*> m_list;  // visible, removed pending, added pending
    Vec3 m_halfExtents;
    Vec3 m_centre;
    uint32_t m_layerMask;
    uint16_t m_addedCount = 0;
    uint16_t m_removedCount = 0;
};

}  // namespace MapCollide
