/*
 * Lets tests drive the collision scene without a real map or real agents. CFakeMap answers the
 * terrain questions from a few public fields, and CTestCollider puts a sphere body into a scene
 * while counting its steps. What happens comes back as plain data: CRecordingOwner and
 * CRecordingStep append to vectors that a test compares in order. CChunkBuilder collects
 * geometries and their placements by index, and its Write turns them into packfile bytes, which
 * PackfileOf opens again. Contacts take two routes, an immediate hook inside the kit step and the
 * scene's notify queue to the owner.
 */
#pragma once
// Test support of the map collision: a map with flat or sloped terrain, a
// plain collider over a sphere body, recording owners and step observers,
// and "havk" chunks written by the packfile writer.

#include "Engine/Map/Collide/CoCollider.h"
#include "Engine/Map/Collide/CoScene.h"
#include "Services/Packfile/PackFile.h"

#include <functional>
#include <string>
#include <vector>

namespace CollideTest {

using namespace MapCollide;

// A map whose terrain covers samples [0, samples) on both axes, one sample
// every 96 map units, with its extent matching the samples.
class CFakeMap final : public ICollideMapSource {
public:
    // With 0 samples the map reports no terrain through GetTerrainSampleRect.
    explicit CFakeMap(int32_t samples = 33) : samples(samples) {}
    RectF GetExtent() override {
        // Samples are fence posts, so there is one interval fewer: 33 samples give 32 * 96 = 3072
        // map units a side.
        const float size = float(samples - 1) * TERRAIN_SAMPLE_MAP_UNITS;
        return RectF{0.0f, 0.0f, size, size};
    }
    bool GetTerrainSampleRect(int32_t out[4]) override {
        // Leaves out untouched when it answers false, so callers must test the result before
        // reading it.
        if (!samples)
            return false;
        out[0] = 0;
        out[1] = 0;
        out[2] = samples;
        out[3] = samples;
        return true;
    }
    uint32_t GetTerrainBlockFlags(int32_t bx, int32_t by) override {
        // Compares block coordinates, not sample coordinates; a block that is not listed has no
        // flags.
        for (const auto& b : noCollision)
            if (b.first == bx && b.second == by)
                return TERRAIN_BLOCK_FLAG_NO_COLLISION;
        return 0;
    }
    // The height function takes precedence once set, and flatHeight is then ignored. Both give map
    // units with z down, so a higher hill is a smaller number.
    float GetTerrainHeight(int32_t sx, int32_t sy) override { return height ? height(sx, sy) : flatHeight; }
    // The map position of a sample.
    Vec3 SamplePosition(int32_t sx, int32_t sy) {
        // Sample rows run against map y: with 33 samples, row 0 lies at y = 3072 and row 32 at y =
        // 0. Slopes given through height must allow for this flip.
        return Vec3{float(sx) * TERRAIN_SAMPLE_MAP_UNITS, GetExtent().y1 - float(sy) * TERRAIN_SAMPLE_MAP_UNITS,
                    GetTerrainHeight(sx, sy)};
    }

    int32_t samples;
    float flatHeight = 0.0f;  // map units (z down)
    std::function<float(int32_t, int32_t)> height;
    std::vector<std::pair<int32_t, int32_t>> noCollision;
};

// Records an owner's events as short words.
class CRecordingOwner final : public IColliderNotify {
public:
    void OnColliderDestroyed() override { events.push_back("destroyed"); }
    void OnEnteredScene() override { events.push_back("entered"); }
    void OnLeftScene() override { events.push_back("left"); }
    void OnWake() override { events.push_back("wake"); }
    void OnSleep() override { events.push_back("sleep"); }
    void OnColliderVisible(ICollider* other) override {
        events.push_back("visible");
        others.push_back(other);
    }
    void OnColliderHidden(ICollider* other) override {
        events.push_back("hidden");
        others.push_back(other);
    }
    void OnLeftWorldBounds() override { events.push_back("bounds"); }
    void OnContact(const CollideHit* contact) override {
        events.push_back("contact");
        // Copies the record, so that tests can read it after the call has returned.
        contacts.push_back(*contact);
        // Runs after both lists are updated, so the callback already finds this contact recorded.
        // It lets a test act on the scene from within an owner's event.
        if (onContact)
            onContact();
    }

    // Holds one word per call, in call order. Events without an override here, such as
    // OnTargetReached or OnColliderLost, leave no trace.
    std::vector<std::string> events;
    // Grows only on visible and hidden events, so its indices do not match those of events. The
    // pointers are plain and hold no reference.
    std::vector<ICollider*> others;
    std::vector<CollideHit> contacts;
    std::function<void()> onContact;
};

// Several observers can share one log under different names, which makes the order between them
// visible. A step of 40 ms at tick 7 logs "a:begin 40 7" and then "a:end 40 7" for an observer
// named a.
class CRecordingStep final : public ICollideSceneNotify {
public:
    // Keeps both pointers without copying, so the log and the name must outlive the observer.
    explicit CRecordingStep(std::vector<std::string>* log, const char* name) : log(log), name(name) {}
    void OnStepBegin(uint32_t ms, uint32_t tick) override {
        log->push_back(std::string(name) + ":begin " + std::to_string(ms) + " " + std::to_string(tick));
    }
    void OnStepEnd(uint32_t ms, uint32_t tick) override {
        log->push_back(std::string(name) + ":end " + std::to_string(ms) + " " + std::to_string(tick));
    }
    void OnPlatformSection(uint32_t, uint32_t, uint32_t) override {}
    std::vector<std::string>* log;
    const char* name;
};

// A collider over a kit sphere, placed in map units. Dynamic colliders
// (layer 3) report their contacts.
class CTestCollider final : public ICollider, public CColliderBase {
public:
    // Only the dynamic layer makes a dynamic collider; any other layer gives a character type over
    // a keyframed body, whatever the layer is.
    CTestCollider(CCollideScene* scene, IColliderNotify* owner, const Vec3& mapPosition, float mapRadius,
                  uint32_t layer = COLLIDE_LAYER_CHAR)
        : CColliderBase(layer == COLLIDE_LAYER_DYNAMIC ? COLLIDER_TYPE_DYNAMIC_BODY : COLLIDER_TYPE_CHARACTER, scene,
                        owner),
          m_layer(layer) {
        Physics::BodyInfo info;
        // A kit unit is 32 map units, so a map radius of 64 becomes a kit radius of 2.
        info.shape = scene->GetSphereShape(mapRadius / 32.0f);
        info.layer = layer;
        info.position = CollideToKit(mapPosition);
        info.motion = layer == COLLIDE_LAYER_DYNAMIC ? Physics::MOTION_DYNAMIC : Physics::MOTION_KEYFRAMED;
        info.mass = 1.0f;
        info.reportImpacts = layer == COLLIDE_LAYER_DYNAMIC;
        AttachBody(new Physics::CBody(info), COLLIDER_COLOUR_CHARACTER);
        // Gives up the constructor's own reference to the shape. This has to follow the creation
        // of the body, which is built from info.shape.
        info.shape->Release();
        // Comes last, when the body is already attached. A test brings the collider in with
        // EnterScene.
        scene->DeactivateCollider(this);
    }

    // IEntity.
    uint32_t GetCollisionLayer() override { return m_layer; }
    ICollider* GetCollider() override { return this; }
    // Ignores the time passed in and only counts. Colliders that share one stepLog reveal the
    // order in which the scene steps them.
    void Step(double) override {
        ++steps;
        if (stepLog)
            stepLog->push_back(this);
    }
    bool IsMovingPlatform() const override { return platform; }
    // The owner is not called from here: the contact is posted to the scene's queue under m_owner.
    // onKitContact runs directly afterwards, so a test can tell the moment of the contact from the
    // moment the owner hears of it.
    void OnContact(const CollideHit& contact) override {
        CollideEventPayload payload;
        payload.contact = contact;
        m_scene->GetNotifyQueue()->Post(COLLIDE_EVENT_CONTACT, m_owner, &payload);
        if (onKitContact)
            onKitContact();
    }
    // Called inside the kit step that reported a contact.
    std::function<void()> onKitContact;

    // ICollider.
    TRef<ICollider>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<ICollider>* first) override { m_refFirst = first; }
    void ClearRefChain() override {
        TRef<ICollider>::ClearChain(m_refFirst);
        m_refFirst = nullptr;
    }
    void Destroy() override { DestroyStep(); }
    uint32_t GetColliderType() override { return m_type; }
    ICollider* AsCharacter() override { return m_type == COLLIDER_TYPE_CHARACTER ? this : nullptr; }
    ICollider* AsDynamic() override { return m_type == COLLIDER_TYPE_DYNAMIC_BODY ? this : nullptr; }
    ICollider* AsFixed() override { return nullptr; }
    void GetVelocity(Vec3* out) override { GetBodyVelocity(out); }
    void GetPosition(Point3f* out) override { *out = GetBodyMapPosition(); }
    // No interpolation takes place: this, GetPosition, GetSimulatedPosition and
    // GetInterpolatedBodyPosition all give the body's current map position.
    void GetInterpolatedPosition(Point3f* out) override { *out = GetBodyMapPosition(); }
    IColliderNotify* GetNotify() override { return m_owner; }
    void GetBodyVelocity(Vec3* out) override {
        // Scales kit units to map units and flips z, since the two frames point z in opposite
        // directions: a kit velocity of (1, 2, 3) becomes (32, 64, -96).
        const Vec3 v = m_rigidBody->GetLinearVelocity();
        *out = Vec3{v.x * 32.0f, v.y * 32.0f, -v.z * 32.0f};
    }
    void GetSimulatedPosition(Point3f* out) override { *out = GetBodyMapPosition(); }
    void GetInterpolatedBodyPosition(Point3f* out) override { *out = GetBodyMapPosition(); }
    bool IsInScene() override { return TestFlags(COLLIDER_FLAG_ENTERED_SCENE); }
    bool HasPlatform() override { return m_parentMovingPlatform != nullptr; }
    void EnterScene() override { EnterStep(); }
    void LeaveScene() override { LeaveStep(); }
    void CreateVisibilityPhantom(uint32_t layerMask, const Vec3& extents) override {
        // Extents are sizes, so they go through the size conversion and not through CollideToKit,
        // which the constructor uses for positions.
        CreateVisibilityPhantomKit(layerMask, CollideSizeToKit(extents));
    }
    void RemoveVisibilityPhantom() override { RemoveVisibilityPhantomDeferred(); }
    void QueryVisible(uint32_t typeMask, TFArray<void*>* out) override { QueryVisibleInto(typeMask, out); }

    int steps = 0;
    bool platform = false;  // stepped before what is not
    std::vector<CTestCollider*>* stepLog = nullptr;

private:
    uint32_t m_layer;
    // Head of the chain of weak references to this collider; ClearRefChain empties the chain and
    // then the head.
    TRef<ICollider>* m_refFirst = nullptr;
};

// "havk" chunks: one geometry per entry of parts, each a square of two
// triangles at height z (kit units) spanning [-half, half] in x and y.
struct ChunkPart {
    // Half the side length: 2 gives a square of 4 by 4 kit units.
    float half;
    float z;
    std::vector<uint16_t> surfaces;
};

// Parts of all geometries and variants share one flat list, and a part's place in it is also its
// collision index in the chunk. Add calls only append, so indices handed out earlier stay valid.
class CChunkBuilder {
public:
    // A geometry with one variant (token) over the given parts.
    uint32_t AddGeometry(uint64_t token, const std::vector<ChunkPart>& parts, uint8_t quantizedExtents = 0) {
        Geometry g{token, {}, quantizedExtents};
        for (const ChunkPart& part : parts) {
            // The index is taken before the push, so it names the part about to be added.
            g.parts.push_back(uint32_t(m_parts.size()));
            m_parts.push_back(part);
        }
        m_geometries.push_back(g);
        // This index is what AddVariant, AddObstacle, AddProp and AddZone expect as their
        // geometry. They store it unchecked.
        return uint32_t(m_geometries.size() - 1);
    }
    // A further variant (token) of a geometry over its own parts.
    void AddVariant(uint32_t geometry, uint64_t token, const std::vector<ChunkPart>& parts) {
        Variant v{geometry, token, {}};
        for (const ChunkPart& part : parts) {
            v.parts.push_back(uint32_t(m_parts.size()));
            m_parts.push_back(part);
        }
        m_variants.push_back(v);
    }
    void AddObstacle(const Vec3& mapPosition, uint32_t geometry) { m_obstacles.push_back({mapPosition, geometry}); }
    void AddProp(uint64_t id, uint64_t token, float scale, const Vec3& mapPosition, uint32_t geometry) {
        // Props, like zones, are written with a zero vector after their position; there is no
        // parameter to change it.
        m_props.push_back({id, token, scale, mapPosition, Vec3{}, geometry});
    }
    void AddZone(float scale, const Vec3& mapPosition, uint32_t geometry) {
        m_zones.push_back({scale, mapPosition, Vec3{}, geometry});
    }
    // Set to write an animation index past the end (a damaged chunk).
    bool badAnimationIndex = false;
    // Set to make the second triangle of each part refer to vertex 7, although a part has only
    // vertices 0 to 3.
    bool badVertexIndex = false;
    // Both bounds are written as they stand and are not derived from the parts; a test that
    // depends on them must set them.
    Vec3 boundsMin{};
    Vec3 boundsMax{};

    // The packfile bytes of a map holding the chunk.
    std::vector<uint8_t> Write() {
        // The pack structures hold counts and raw pointers into these vectors and the members. The
        // outer vectors are therefore sized up front, and nothing may be resized once its data()
        // has been taken, until the chunk is written.
        std::vector<PackMapCollideCollisionV14> collisions;
        std::vector<std::vector<Vec3>> vertices(m_parts.size());
        std::vector<std::vector<uint16_t>> indices(m_parts.size());
        for (size_t i = 0; i < m_parts.size(); ++i) {
            const float h = m_parts[i].half, z = m_parts[i].z;
            // Corners run counter-clockwise seen from +z, and the triangles 0, 1, 2 and 0, 2, 3
            // share the diagonal from corner 0 to corner 2.
            vertices[i] = {{-h, -h, z}, {h, -h, z}, {h, h, z}, {-h, h, z}};
            indices[i] = {0, 1, 2, 0, 2, uint16_t(badVertexIndex ? 7 : 3)};
        }
        for (size_t i = 0; i < m_parts.size(); ++i) {
            PackMapCollideCollisionV14 c{};
            c.indices = {uint32_t(indices[i].size()), indices[i].data()};
            c.vertices = {uint32_t(vertices[i].size()), vertices[i].data()};
            c.surfaces = {uint32_t(m_parts[i].surfaces.size()), m_parts[i].surfaces.data()};
            collisions.push_back(c);
        }
        std::vector<std::vector<uint32_t>> animParts(m_geometries.size());
        std::vector<PackMapCollideAnimationV14> animations;
        std::vector<std::vector<uint32_t>> geometryAnims(m_geometries.size());
        std::vector<PackMapCollideGeometryV14> geometries;
        for (size_t g = 0; g < m_geometries.size(); ++g) {
            // Works on a copy, so the damaged index below never enters the builder and a later
            // Write can produce a sound chunk.
            animParts[g] = m_geometries[g].parts;
            // With 2 parts in total the appended index is 7, while 0 and 1 are valid. Only the
            // geometries' first variants are damaged, not those from AddVariant.
            if (badAnimationIndex)
                animParts[g].push_back(uint32_t(m_parts.size() + 5));
            // Assumes that animation g belongs to geometry g, which holds because the next loop
            // adds one animation per geometry, in order, before any further variant.
            geometryAnims[g] = {uint32_t(g)};
        }
        for (size_t g = 0; g < m_geometries.size(); ++g) {
            PackMapCollideAnimationV14 a{};
            a.sequence = m_geometries[g].token;
            a.collisionIndices = {uint32_t(animParts[g].size()), animParts[g].data()};
            animations.push_back(a);
        }
        for (Variant& v : m_variants) {
            // Reads the size before the push to get the new animation's index: with 2 geometries,
            // the first further variant becomes animation 2. An unknown geometry index would reach
            // outside geometryAnims here.
            geometryAnims[v.geometry].push_back(uint32_t(animations.size()));
            PackMapCollideAnimationV14 a{};
            a.sequence = v.token;
            a.collisionIndices = {uint32_t(v.parts.size()), v.parts.data()};
            animations.push_back(a);
        }
        // Must follow the variant loop, whose push_back calls can still change the size and the
        // storage of the index lists taken here.
        for (size_t g = 0; g < m_geometries.size(); ++g) {
            PackMapCollideGeometryV14 geo{};
            geo.quantizedExtents = m_geometries[g].extents;
            geo.animations = {uint32_t(geometryAnims[g].size()), geometryAnims[g].data()};
            geometries.push_back(geo);
        }
        PackMapCollideV14 root{};
        root.boundsMin = boundsMin;
        root.boundsMax = boundsMax;
        root.collisions = {uint32_t(collisions.size()), collisions.data()};
        root.animations = {uint32_t(animations.size()), animations.data()};
        root.geometries = {uint32_t(geometries.size()), geometries.data()};
        root.obsModels = {uint32_t(m_obstacles.size()), m_obstacles.data()};
        root.propModels = {uint32_t(m_props.size()), m_props.data()};
        root.zoneModels = {uint32_t(m_zones.size()), m_zones.data()};
        NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("mapc"));
        pack->WriteChunk(HAVK_CHUNK_ID, HAVK_VERSION, PACK_MAP_COLLIDE_V14, &root);
        TFArray<uint8_t> bytes;
        pack->Write(&bytes);
        // The bytes are already in their own array, so the pack can go before they are copied into
        // the returned vector.
        pack->Release();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

private:
    struct Geometry {
        uint64_t token;
        std::vector<uint32_t> parts;
        uint8_t extents;
    };
    std::vector<ChunkPart> m_parts;
    std::vector<Geometry> m_geometries;
    struct Variant {
        uint32_t geometry;
        uint64_t token;
        std::vector<uint32_t> parts;
    };
    std::vector<Variant> m_variants;
    std::vector<PackMapCollideModelObsV14> m_obstacles;
    std::vector<PackMapCollideModelPropV14> m_props;
    std::vector<PackMapCollideModelZoneV14> m_zones;
};

// Passes a pointer into the caller's vector together with its size; the vector itself is not
// copied here.
inline NPackFile::CPackFile* PackfileOf(const std::vector<uint8_t>& bytes) {
    return PackFileFromMemory(0, uint32_t(bytes.size()), bytes.data());
}

}  // namespace CollideTest
