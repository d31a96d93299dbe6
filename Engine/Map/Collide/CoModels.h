#pragma once
// The map's static collision: terrain blocks, obstacles, props and zones,
// each a fixed kit body whose user word leads back to its model.

#include "Core/Collections/List.h"
#include "Engine/Map/Collide/CoEntity.h"
#include "Engine/Map/Collide/CoGeometry.h"
#include "Kits/Physics/Physics.h"

namespace MapCollide {

class CCollideScene;

// The kit body of every map model, kept in the scene's list of model bodies.
class CModelRigidBody : public Physics::CBody {
public:
    explicit CModelRigidBody(const Physics::BodyInfo& info) : Physics::CBody(info) {}
    TLink<CModelRigidBody> m_link;
};

// Builds a model body: fixed (or keyframed), friction 0.5, restitution 0,
// the layer as filter word, the entity in the user word.
CModelRigidBody* CollideBuildModelBody(Physics::CShape* shape, uint32_t layer, const Vec3& position,
                                       const Quat& rotation, bool keyframed, IEntity* entity);
// Debug colours: obstacles redder, props greener, by the scene's counter.
uint32_t CollideObstacleColour(uint32_t counter);
uint32_t CollidePropColour(uint32_t counter);

class CModelTerrain final : public IEntity {
public:
    ~CModelTerrain() override;
    uint32_t GetCollisionLayer() override { return 10; }
    void OnLeftWorldBounds() override;
    CModelRigidBody* GetModelRigidBody() const { return m_body; }

private:
    friend class CCollideScene;
    CModelRigidBody* m_body = nullptr;
};

class CModelObstacle final : public IEntity {
public:
    explicit CModelObstacle(CGeometry* geometry) : m_geometry(geometry) {}
    ~CModelObstacle() override;
    uint32_t GetCollisionLayer() override { return 12; }
    void OnLeftWorldBounds() override;
    CModelObstacle* AsObstacle() override { return this; }
    CModelRigidBody* GetModelRigidBody() const { return m_body; }
    CGeometry* GetGeometry() const { return m_geometry; }
    uint16_t SurfaceOf(uint32_t triangle) const;
    void SetDebugColour(uint32_t counter);

private:
    friend class CCollideScene;
    uint64_t m_token = COLLIDE_TOKEN_DEFAULT;
    CModelRigidBody* m_body = nullptr;
    CGeometry* m_geometry;
};

class CModelProp final : public IEntity {
public:
    // Position in kit space; a token of 0 becomes the default token.
    CModelProp(CGeometry* geometry, uint64_t propId, uint64_t token, const Vec3& position, const Quat& rotation,
               float scale);
    ~CModelProp() override;
    uint32_t GetCollisionLayer() override { return m_kind; }
    void OnLeftWorldBounds() override;
    CModelProp* AsProp() override { return this; }

    CModelRigidBody* GetModelRigidBody() const { return m_body; }
    CGeometry* GetGeometry() const { return m_geometry; }
    uint64_t GetPropId() const { return m_propId; }
    uint64_t GetCurrentToken() const { return m_currentToken; }
    uint64_t GetRequestedToken() const { return m_requestedToken; }
    void RequestAnimation(uint64_t token) { m_requestedToken = token; }
    const Vec3& GetPlacementPosition() const { return m_position; }
    const Quat& GetPlacementRotation() const { return m_rotation; }
    void SetPlacement(const Vec3& position, const Quat& rotation) {
        m_position = position;
        m_rotation = rotation;
    }

    // (Re)builds the body; a body in the world is replaced there at once.
    void BuildBody(CCollideScene* scene, uint32_t kind, bool keyframed, IEntity* userEntity);
    void ReleaseBody();
    void SetCurrentAnimation(uint64_t token) { m_currentToken = token; }
    bool ChangesShape(uint64_t token) const;
    bool TrySetAnimation(uint64_t token, bool* changed);
    void MoveBody(const Vec3& position, const Quat& rotation);
    void SetDebugColour(uint32_t counter);

private:
    friend class CCollideScene;
    CGeometry* m_geometry;
    CModelRigidBody* m_body = nullptr;
    uint64_t m_propId;
    uint64_t m_currentToken;
    uint64_t m_requestedToken;
    Vec3 m_position;
    Quat m_rotation;
    float m_scale;
    uint32_t m_kind = 9;
};

class CModelZone final : public IEntity {
public:
    explicit CModelZone(CGeometry* geometry) : m_geometry(geometry) {}
    ~CModelZone() override;
    uint32_t GetCollisionLayer() override { return 11; }
    void OnLeftWorldBounds() override;
    CModelRigidBody* GetModelRigidBody() const { return m_body; }

private:
    friend class CCollideScene;
    CGeometry* m_geometry;
    CModelRigidBody* m_body = nullptr;
    float m_scale = 1.0f;
};

}  // namespace MapCollide
