// The scene's queries: rays, shape casts and penetrations with their hit
// collectors, the sphere shape, and the collider query by box.

#include "Core/Platform/Common/Error.h"
#include "Engine/Map/Collide/CoCollider.h"
#include "Engine/Map/Collide/CoModels.h"
#include "Engine/Map/Collide/CoScene.h"

#include <algorithm>
#include <cmath>

namespace MapCollide {

namespace {

// Queries meet every layer in the kit; the collectors apply the masks.
constexpr uint32_t QUERY_LAYER = 0;

// t is not clamped: 0 gives a, 1 gives b, and a value outside that range runs past the ends.
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return Vec3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

float Length(const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

// A mask of 0 lets every layer pass; otherwise bit n stands for layer n, so 0x1400 passes layers
// 10 and 12. The & 31 keeps the shift within the width of the mask.
bool LayerPasses(uint32_t mask, uint32_t layer) {
    return mask == 0 || ((mask >> (layer & 31)) & 1);
}

// The entity behind a hit body; null for bodies without one.
IEntity* HitEntity(Physics::CBody* body, uint32_t mask) {
    // A masked-out body gives the same null as a body without an entity, so the collectors need
    // only one test.
    if (!LayerPasses(mask, body->GetLayer()))
        return nullptr;
    return EntityFromUserData(body->GetUserData());
}

// Common part of the full ray collectors: Fill turns a kit hit into a map hit or refuses it. from
// and to are the ends of the clipped segment, because the kit's fractions refer to that one, and
// clipOffset is the length cut off its front.
struct CRayCollector : Physics::IRayCollector {
    CRayCollector(CCollideScene* scene, uint32_t mask, const Vec3& from, const Vec3& to, float clipOffset)
        : scene(scene), mask(mask), from(from), to(to), clipOffset(clipOffset) {}

    bool Fill(const Physics::RayHit& hit, CollideHit* out) {
        if (hit.fraction < 0.0f || !HitEntity(hit.body, mask))
            return false;
        *out = CollideHit{};
        if (!scene->DescribeHit(hit.body, hit.part, hit.triangle, out))
            return false;
        const Vec3 at = Lerp(from, to, hit.fraction);
        out->fraction = hit.fraction;
        // The distance counts from the unclipped start, in map units. A clipped segment of length
        // 4 hit at 0.25, with an offset of 2, gives (1 + 2) * 32 = 96.
        out->distance = (Length(from, to) * hit.fraction + clipOffset) * 32.0f;
        out->hitPosition = scene->HitPoint(hit.body, at);
        out->secondPosition = out->hitPosition;
        out->normal = CollideFlipZ(hit.normal);
        return true;
    }

    CCollideScene* scene;
    uint32_t mask;
    Vec3 from, to;
    float clipOffset;
};

struct CRayCastCollectorFirstHit final : CRayCollector {
    using CRayCollector::CRayCollector;
    void AddRayHit(const Physics::RayHit& hit) override {
        // Hits may come in any order; one that is no nearer than the best so far is dropped before
        // the costlier Fill.
        if (hit.fraction >= m_earlyOutFraction)
            return;
        CollideHit candidate;
        if (!Fill(hit, &candidate))
            return;
        result = candidate;
        found = true;
        // Only an accepted hit shortens the ray. If a masked-out body did so, it would hide the
        // wanted hits behind it.
        m_earlyOutFraction = hit.fraction;
    }
    CollideHit result{};
    bool found = false;
};

// Leaves m_earlyOutFraction alone, so that a near hit does not cut off the farther ones. Hits are
// appended in the order in which the kit reports them.
struct CRayCastCollectorAllHits final : CRayCollector {
    CRayCastCollectorAllHits(CCollideScene* scene, uint32_t mask, const Vec3& from, const Vec3& to, float clip,
                             TFArray<CollideHit>* out)
        : CRayCollector(scene, mask, from, to, clip), out(out) {}
    void AddRayHit(const Physics::RayHit& hit) override {
        CollideHit candidate;
        if (Fill(hit, &candidate))
            out->Add(candidate);
    }
    TFArray<CollideHit>* out;
};

struct CShapeCollector : Physics::IContactCollector {
    CShapeCollector(CCollideScene* scene, uint32_t mask, const Vec3& from, const Vec3& to, float clipOffset)
        : scene(scene), mask(mask), from(from), to(to), clipOffset(clipOffset) {}

    bool Fill(const Physics::ContactHit& hit, CollideHit* out) {
        if (!HitEntity(hit.body, mask))
            return false;
        ASSERTMSG(hit.fraction >= 0.0f && hit.fraction <= 1.0f, "distance >= 0.0f && distance <= 1.0f");
        *out = CollideHit{};
        if (!scene->DescribeHit(hit.body, hit.part, hit.triangle, out))
            return false;
        out->fraction = hit.fraction;
        out->distance = (hit.fraction + clipOffset) * 32.0f;
        // hitPosition is where the cast shape itself stands at the moment of contact, while
        // secondPosition is the contact point.
        out->hitPosition = scene->HitPoint(hit.body, Lerp(from, to, hit.fraction));
        out->secondPosition = scene->HitPoint(hit.body, hit.position);
        out->normal = CollideFlipZ(hit.normal);
        return true;
    }

    CCollideScene* scene;
    uint32_t mask;
    Vec3 from, to;
    float clipOffset;
};

struct CShapeCastCollectorFirstHit final : CShapeCollector {
    using CShapeCollector::CShapeCollector;
    void AddContact(const Physics::ContactHit& hit) override {
        if (hit.fraction >= distance)
            return;
        CollideHit candidate;
        if (!Fill(hit, &candidate))
            return;
        result = candidate;
        found = true;
        // Both values move together: distance decides here which contact is nearer, and
        // m_earlyOutFraction passes the limit on to the kit.
        distance = hit.fraction;
        m_earlyOutFraction = hit.fraction;
    }
    // Starts above any fraction, so a contact at exactly 1.0 still counts. CastRayFirst, by
    // contrast, drops a ray hit at 1.0.
    float distance = 3.40282e38f;
    CollideHit result{};
    bool found = false;
};

struct CShapeCastCollectorAllHits final : CShapeCollector {
    CShapeCastCollectorAllHits(CCollideScene* scene, uint32_t mask, const Vec3& from, const Vec3& to, float clip,
                               TFArray<CollideHit>* out)
        : CShapeCollector(scene, mask, from, to, clip), out(out) {}
    void AddContact(const Physics::ContactHit& hit) override {
        CollideHit candidate;
        if (Fill(hit, &candidate))
            out->Add(candidate);
    }
    TFArray<CollideHit>* out;
};

// Reports each entity once, however many contacts it has. The terrain counts as a single thing
// although its blocks are separate entities, so after the first terrain contact the other blocks
// are passed over.
struct CPenetrationCollectorAllHits final : Physics::IContactCollector {
    // first keeps the length of the array before the query, so that PenetrationAll can tell
    // whether anything was added to it.
    CPenetrationCollectorAllHits(CCollideScene* scene, uint32_t mask, TFArray<CollidePenetration>* out)
        : scene(scene), mask(mask), out(out), first(out->Count()) {}
    void AddContact(const Physics::ContactHit& hit) override {
        IEntity* entity = HitEntity(hit.body, mask);
        if (!entity)
            return;
        const uint32_t kind = entity->GetCollisionLayer();
        if (kind == COLLIDE_LAYER_TERRAIN) {
            if (terrainSeen)
                return;
            terrainSeen = true;
        } else {
            for (IEntity* seen : entities)
                if (seen == entity)
                    return;
        }
        entities.Add(entity);
        CollideHit described{};
        // The result can be ignored, since the entity was found above and that is the one thing
        // DescribeHit fails on.
        scene->DescribeHit(hit.body, hit.part, hit.triangle, &described);
        out->Add(CollidePenetration{kind, 0, described.ownerId, described.collider});
    }
    CCollideScene* scene;
    uint32_t mask;
    TFArray<CollidePenetration>* out;
    uint32_t first;
    bool terrainSeen = false;
    TFArray<IEntity*> entities;
};

struct CPenetrationCollectorFirstHit final : Physics::IContactCollector {
    explicit CPenetrationCollectorFirstHit(uint32_t mask) : mask(mask) {}
    void AddContact(const Physics::ContactHit& hit) override {
        if (HitEntity(hit.body, mask)) {
            found = true;
            // One matching body settles the answer, and a fraction of 0 leaves nothing nearer to
            // look for.
            m_earlyOutFraction = 0.0f;
        }
    }
    uint32_t mask;
    bool found = false;
};

// The sphere shape over a scene's cached kit sphere.
class CCollideShapeSphere final : public ICollideShapeSphere {
public:
    // The radius comes in map units and the kit sphere is made at 1/32 of it: 64 gives 2. The
    // shape reference obtained here is given back in the destructor. The scene is held by plain
    // pointer, so it must outlive the sphere.
    CCollideShapeSphere(CCollideScene* scene, float radius)
        : m_scene(scene), m_shape(scene->GetSphereShape(radius / 32.0f)), m_radius(radius) {}
    ~CCollideShapeSphere() override { m_shape->Release(); }

    void Release() override {
        ASSERTMSG(m_refCount > 0, "m_refCount.count");
        // The last Release deletes the object, so a caller must not touch it afterwards.
        if (--m_refCount == 0)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    uint32_t PenetrationAll(const Point3f& position, TFArray<CollidePenetration>* out) override {
        return m_scene->PenetrationAll(m_shape, m_scene->ToKitPosition(position), out);
    }
    uint32_t PenetrationAny(const Point3f& position) override {
        return m_scene->PenetrationAny(m_shape, m_scene->ToKitPosition(position));
    }
    uint32_t CastFirst(const Point3f& from, const Point3f& to, CollideHit* out) override {
        // A sphere is the same in every rotation, so the identity will do.
        return m_scene->CastShapeFirst(m_shape, Quat{0, 0, 0, 1}, m_scene->ToKitPosition(from),
                                       m_scene->ToKitPosition(to), COLLIDE_MASK_STATIC, out);
    }
    uint32_t CastAllMask(const Point3f& from, const Point3f& to, uint32_t layerMask,
                         TFArray<CollideHit>* out) override {
        return m_scene->CastShapeAll(m_shape, Quat{0, 0, 0, 1}, m_scene->ToKitPosition(from),
                                     m_scene->ToKitPosition(to), layerMask, out);
    }
    uint32_t CastAll(const Point3f& from, const Point3f& to, TFArray<CollideHit>* out) override {
        return CastAllMask(from, to, COLLIDE_MASK_STATIC, out);
    }
    float GetRadius() override { return m_radius; }

private:
    // The creator holds the first reference, so a single Release without any AddRef deletes the
    // sphere.
    uint32_t m_refCount = 1;
    CCollideScene* m_scene;
    Physics::CShape* m_shape;
    float m_radius;
};

// Tests the layer alone and looks up neither entity nor surface, so it also accepts bodies without
// an entity, which the full collectors refuse.
struct CRayCastCollectorFirstHitFast final : Physics::IRayCollector {
    explicit CRayCastCollectorFirstHitFast(uint32_t mask) : mask(mask) {}
    void AddRayHit(const Physics::RayHit& hit) override {
        if (hit.fraction < 0.0f || hit.fraction >= m_earlyOutFraction || !LayerPasses(mask, hit.body->GetLayer()))
            return;
        m_earlyOutFraction = hit.fraction;
        normal = hit.normal;
        body = hit.body;
        found = true;
    }
    uint32_t mask;
    Physics::CBody* body = nullptr;
    Vec3 normal{};
    bool found = false;
};

// The shape cast's counterpart, again by layer alone. It keeps the contact point and normal as the
// kit gives them.
struct CShapeCastCollectorFirstHitFast final : Physics::IContactCollector {
    explicit CShapeCastCollectorFirstHitFast(uint32_t mask) : mask(mask) {}
    void AddContact(const Physics::ContactHit& hit) override {
        if (hit.fraction >= m_earlyOutFraction || !LayerPasses(mask, hit.body->GetLayer()))
            return;
        m_earlyOutFraction = hit.fraction;
        position = hit.position;
        normal = hit.normal;
        found = true;
    }
    uint32_t mask;
    Vec3 position{}, normal{};
    bool found = false;
};

}  // namespace

// Works in kit space throughout and does not clip the segment to the bounds, so the fraction
// refers to the whole way from kitFrom to kitTo. A miss leaves the output cleared.
uint32_t CCollideScene::CastRayFast(const Vec3& kitFrom, const Vec3& kitTo, uint32_t layerMask, FastRayHit* out) {
    *out = FastRayHit{};
    if (!m_world)
        return 0;
    CRayCastCollectorFirstHitFast collector(layerMask);
    m_world->CastRay(kitFrom, kitTo, QUERY_LAYER, &collector);
    if (!collector.found)
        return 0;
    const Vec3 at = Lerp(kitFrom, kitTo, collector.m_earlyOutFraction);
    out->position = Physics::Vec4{at.x, at.y, at.z, 0.0f};
    out->normal = Physics::Vec4{collector.normal.x, collector.normal.y, collector.normal.z, 0.0f};
    out->fraction = collector.m_earlyOutFraction;
    out->body = collector.body;
    return 1;
}

// Clips the way as the full casts do, but gives the contact point and normal in kit space, without
// the z flip. Both outputs stay untouched on a miss.
uint32_t CCollideScene::CastShapeFast(Physics::CShape* shape, const Quat& rotation, const Vec3& kitFrom,
                                      const Vec3& kitTo, uint32_t layerMask, Vec3* kitPosition, Vec3* kitNormal) {
    if (!m_world)
        return 0;
    Vec3 a, b;
    float offset;
    if (!ClipToBounds(kitFrom, kitTo, &a, &b, &offset))
        return 0;
    CShapeCastCollectorFirstHitFast collector(layerMask);
    m_world->CastShape(shape, rotation, a, b, QUERY_LAYER, &collector);
    if (!collector.found)
        return 0;
    *kitPosition = collector.position;
    *kitNormal = collector.normal;
    return 1;
}

// Seconds from the start of the last simulated step to the current time. With a step of 0.04, a
// simulated time of 10.00 and a current time of 9.98, this gives 0.02.
float CCollideScene::GetStepInterpolation() const {
    if (!m_world)
        return 0.0f;
    return float(m_world->GetCurrentTime() - (m_world->GetSimulatedTime() - COLLIDE_STEP_SECONDS));
}

// The velocity is per second, so the interpolation time is used in seconds, without the factor of
// 25 that the body methods apply.
Vec3 CCollideScene::InterpolatePoint(const Vec3& velocity, const Vec3& point) const {
    const float f = GetStepInterpolation();
    return Vec3{point.x + velocity.x * f, point.y + velocity.y * f, point.z + velocity.z * f};
}

Quat CCollideScene::InterpolateBodyRotation(const Physics::CBody* body) const {
    // The factor turns seconds into a fraction of a step of 1/25 second: 0.02 gives 0.5, halfway
    // between the two ends. The components are blended one by one and the result is not scaled
    // back to unit length.
    const float t = GetStepInterpolation() * 25.0f;
    const Quat& a = body->GetStepStartRotation();
    const Quat& b = body->GetStepEndRotation();
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// Uses the same fraction as InterpolateBodyRotation, so position and rotation belong to the same
// moment.
Vec3 CCollideScene::InterpolateBodyPosition(const Physics::CBody* body) const {
    return Lerp(body->GetStepStartPosition(), body->GetStepEndPosition(), GetStepInterpolation() * 25.0f);
}

// Cuts the segment to the scene's inner box by narrowing a range of fractions axis by axis. On
// false the outputs are not written. On true, offset holds the kit length cut from the front,
// which the ray collectors add back to their distances.
bool CCollideScene::ClipToBounds(const Vec3& from, const Vec3& to, Vec3* clippedFrom, Vec3* clippedTo,
                                 float* offset) const {
    const float f[3] = {from.x, from.y, from.z};
    const float t[3] = {to.x, to.y, to.z};
    const float lo[3] = {m_innerMin.x, m_innerMin.y, m_innerMin.z};
    const float hi[3] = {m_innerMax.x, m_innerMax.y, m_innerMax.z};
    bool inside = true;
    for (int a = 0; a < 3; ++a)
        inside = inside && f[a] >= lo[a] && f[a] <= hi[a] && t[a] >= lo[a] && t[a] <= hi[a];
    // With both ends in the box the whole segment is inside, and it is passed on exactly, without
    // the rounding of Lerp.
    if (inside) {
        *clippedFrom = from;
        *clippedTo = to;
        *offset = 0.0f;
        return true;
    }
    // The range starts as the whole segment, so the clipped ends cannot lie beyond the given ones.
    float entry = 0.0f, exit = 1.0f;
    for (int a = 0; a < 3; ++a) {
        const float d = t[a] - f[a];
        if (d == 0.0f) {
            // An axis along which the segment does not move is not tested.
            continue;
        }
        // These are the fractions at which the segment meets the two faces. For x from -10 to 10
        // and a box from -5 to 5 they are 0.25 and 0.75, so 5 units are cut off at each end.
        float t0 = (lo[a] - f[a]) / d;
        float t1 = (hi[a] - f[a]) / d;
        // A segment that runs towards lower values meets the upper face first, so the two are put
        // in order.
        if (t0 > t1)
            std::swap(t0, t1);
        entry = std::max(entry, t0);
        exit = std::min(exit, t1);
    }
    // An empty range means a miss. From 10 to 20 against a box from -5 to 5 the fractions are -1.5
    // and -0.5, which leaves the range 0 to -0.5.
    if (exit < entry)
        return false;
    *clippedFrom = Lerp(from, to, entry);
    *clippedTo = Lerp(from, to, exit);
    *offset = Length(from, *clippedFrom);
    return true;
}

// Fills in who was hit; position, normal and fraction are left to the collectors. ownerId is
// written only in some cases, so the record must come in cleared, as the collectors here see to.
bool CCollideScene::DescribeHit(Physics::CBody* body, int32_t part, int32_t triangle, CollideHit* out) {
    IEntity* entity = EntityFromUserData(body->GetUserData());
    if (!entity)
        return false;
    out->kind = entity->GetCollisionLayer();
    out->collider = entity->GetCollider();
    out->surfaceId = 0;
    out->partIndex = 0;
    // A negative triangle counts as 0, and only the low 16 bits of an index are kept.
    const uint16_t triangleIndex = triangle >= 0 ? uint16_t(triangle & 0xFFFF) : 0;
    // A fixed model answers for its owner (a plain box for none); one that
    // carries a prop model gives that prop's surfaces.
    CColliderBase* collider = entity->AsColliderBase();
    const bool fixed = collider && collider->GetType() == COLLIDER_TYPE_FIXED_BODY;
    const bool fixedModel = fixed && out->kind == COLLIDE_LAYER_FIXED_MODEL;
    if (fixedModel)
        out->ownerId = collider->GetRegistryPropId();
    if (CModelProp* prop = entity->AsProp()) {
        if (!fixed)
            out->ownerId = prop->GetPropId();
        out->partIndex = triangleIndex;
        // A part below 0 is taken as part 0.
        const uint32_t hitPart = part > 0 ? uint32_t(part) : 0;
        out->surfaceId = prop->GetGeometry() ? prop->GetGeometry()->SurfaceOf(prop->GetCurrentToken(), hitPart,
                                                                              uint32_t(triangleIndex))
                                             : 0xFFFF;
    } else if (CModelObstacle* obstacle = entity->AsObstacle()) {
        out->partIndex = triangleIndex;
        out->surfaceId = obstacle->SurfaceOf(triangleIndex);
    }
    return true;
}

// On a moving platform the point is given relative to the platform's section and carries its
// section word; elsewhere the word is 0. The coordinates therefore only mean something together
// with the word. A null body counts as no platform.
Point3f CCollideScene::HitPoint(Physics::CBody* body, const Vec3& kitWorld) {
    IEntity* entity = body ? EntityFromUserData(body->GetUserData()) : nullptr;
    CColliderBase* platform = entity ? entity->AsColliderBase() : nullptr;
    if (!platform || !platform->IsMovingPlatform())
        return CollideToMapPoint(kitWorld, 0);
    return CollideToMapPoint(platform->WorldToSection(kitWorld, 0), platform->GetSectionWord());
}

uint32_t CCollideScene::CastRayFirst(const Point3f& from, const Point3f& to, uint32_t layerMask, CollideHit* out) {
    *out = CollideHit{};
    if (!m_world)
        return 0;
    Vec3 a, b;
    float offset;
    if (!ClipToBounds(ToKitPosition(from), ToKitPosition(to), &a, &b, &offset))
        return 0;
    // The collector gets the clipped ends, the same ones that are cast, because it rebuilds the
    // hit point from the fraction along them.
    CRayCastCollectorFirstHit collector(this, layerMask, a, b, offset);
    m_world->CastRay(a, b, QUERY_LAYER, &collector);
    // A hit at the very end of the segment does not count.
    if (!collector.found || collector.m_earlyOutFraction >= 1.0f)
        return 0;
    *out = collector.result;
    return 1;
}

uint32_t CCollideScene::CastRayAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                                   TFArray<CollideHit>* out) {
    if (!m_world)
        return 0;
    Vec3 a, b;
    float offset;
    if (!ClipToBounds(ToKitPosition(from), ToKitPosition(to), &a, &b, &offset))
        return 0;
    // The array may already hold hits from earlier calls, so the result is judged by growth, not
    // by whether it is empty. Unlike CastShapeAll, the hits are not sorted.
    const uint32_t before = out->Count();
    CRayCastCollectorAllHits collector(this, layerMask, a, b, offset, out);
    m_world->CastRay(a, b, QUERY_LAYER, &collector);
    return out->Count() > before;
}

uint32_t CCollideScene::RayCast(const Vec3& from, const Vec3& to, uint32_t layerMask, CollideRayHit* out) {
    *out = CollideRayHit{};
    // Only the map's own models take part; a mask without any of them
    // means all of them, never the colliders.
    uint32_t mask = layerMask & COLLIDE_MASK_MAP_MODELS;
    // Left at 0, the mask would let every layer through in LayerPasses.
    if (!mask)
        mask = COLLIDE_MASK_MAP_MODELS;
    CollideHit hit;
    if (!CastRayFirst(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0}, mask, &hit))
        return 0;
    out->ownerId = hit.ownerId;
    out->kind = hit.kind >= COLLIDE_LAYER_PROP && hit.kind <= COLLIDE_LAYER_OBSTACLE ? hit.kind : 13;
    // HitPoint may have given section-relative points. The output vectors carry no section word,
    // so the points go through ToMapPosition before the word is dropped.
    const Point3f first = ToMapPosition(hit.hitPosition);
    const Point3f second = ToMapPosition(hit.secondPosition);
    out->hitPosition = Vec3{first.x, first.y, first.z};
    out->secondPosition = Vec3{second.x, second.y, second.z};
    out->normal = hit.normal;
    out->surfaceId = hit.surfaceId;
    out->partIndex = hit.partIndex;
    return 1;
}

// The output is cleared before anything can fail, so a return of 0 leaves an empty hit and not an
// old one.
uint32_t CCollideScene::CastShapeFirst(Physics::CShape* shape, const Quat& rotation, const Vec3& kitFrom,
                                       const Vec3& kitTo, uint32_t layerMask, CollideHit* out) {
    *out = CollideHit{};
    if (!m_world)
        return 0;
    Vec3 a, b;
    float offset;
    if (!ClipToBounds(kitFrom, kitTo, &a, &b, &offset))
        return 0;
    CShapeCastCollectorFirstHit collector(this, layerMask, a, b, offset);
    m_world->CastShape(shape, rotation, a, b, QUERY_LAYER, &collector);
    if (!collector.found)
        return 0;
    *out = collector.result;
    return 1;
}

uint32_t CCollideScene::CastShapeAll(Physics::CShape* shape, const Quat& rotation, const Vec3& kitFrom,
                                     const Vec3& kitTo, uint32_t layerMask, TFArray<CollideHit>* out) {
    if (!m_world)
        return 0;
    Vec3 a, b;
    float offset;
    if (!ClipToBounds(kitFrom, kitTo, &a, &b, &offset))
        return 0;
    const uint32_t before = out->Count();
    CShapeCastCollectorAllHits collector(this, layerMask, a, b, offset, out);
    m_world->CastShape(shape, rotation, a, b, QUERY_LAYER, &collector);
    if (out->Count() == before)
        return 0;
    // The hits arrive in no promised order and are put nearest first. The sort covers the whole
    // array, including hits that the caller already had in it.
    std::sort(out->begin(), out->end(),
              [](const CollideHit& x, const CollideHit& y) { return x.distance < y.distance; });
    return 1;
}

// Adds to the array without clearing it; the return value tells only whether this call added
// anything.
uint32_t CCollideScene::PenetrationAll(Physics::CShape* shape, const Vec3& kitPosition,
                                       TFArray<CollidePenetration>* out) {
    if (!m_world)
        return 0;
    CPenetrationCollectorAllHits collector(this, COLLIDE_MASK_STATIC, out);
    m_world->Penetrations(shape, kitPosition, Quat{0, 0, 0, 1}, QUERY_LAYER, &collector);
    return out->Count() > collector.first;
}

uint32_t CCollideScene::PenetrationAny(Physics::CShape* shape, const Vec3& kitPosition) {
    if (!m_world)
        return 0;
    CPenetrationCollectorFirstHit collector(COLLIDE_MASK_STATIC);
    m_world->Penetrations(shape, kitPosition, Quat{0, 0, 0, 1}, QUERY_LAYER, &collector);
    return collector.found;
}

// The result is the centre of the sphere where it first touches, not the contact point. It is
// written only on a hit.
uint32_t CCollideScene::SphereCast(const Vec3& from, const Vec3& to, float radius, Point3f* out) {
    ICollideShapeSphere* sphere = CreateShapeSphere(radius);
    if (!sphere)
        return 0;
    CollideHit hit;
    const uint32_t found = sphere->CastFirst(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0}, &hit);
    // The hit holds its own values, so the temporary sphere can go before they are read.
    sphere->Release();
    if (found)
        *out = ToMapPosition(hit.hitPosition);
    return found;
}

ICollideShapeSphere* CCollideScene::CreateShapeSphere(float radius) {
    // Written as a negated comparison so that a NaN radius is refused along with 0 and negative
    // ones.
    if (!m_world || !(radius > 0.0f))
        return nullptr;
    // The sphere comes with one reference, which the caller must release.
    return new CCollideShapeSphere(this, radius);
}

void CCollideScene::QueryColliders(const Vec3& boxMin, const Vec3& boxMax, uint32_t typeMask, TFArray<void*>* out) {
    if (!m_world)
        return;
    // Kit z is negated map z, so the box's lower and upper z change places: 64 to 320 on the map
    // becomes -10 to -2. Without the swap the box would be inside out.
    const Vec3 lo{boxMin.x / 32.0f, boxMin.y / 32.0f, -boxMax.z / 32.0f};
    const Vec3 hi{boxMax.x / 32.0f, boxMax.y / 32.0f, -boxMin.z / 32.0f};
    // The scratch array belongs to the scene and is reused by each call, so nothing within the
    // loop below may start another QueryColliders.
    m_overlapScratch.SetCount(0);
    m_world->QueryAabb(lo, hi, &m_overlapScratch);
    for (Physics::CBody* body : m_overlapScratch) {
        IEntity* entity = EntityFromUserData(body->GetUserData());
        if (!entity)
            continue;
        const uint32_t kind = entity->GetCollisionLayer();
        CColliderBase* collider = entity->AsColliderBase();
        // The range 1 to 8 leaves out terrain, zones and obstacles, whose kinds are 10 to 12.
        // typeMask has one bit per collider type, so 0x5 takes types 0 and 2; a mask of 0 finds
        // nothing here, unlike the layer masks.
        if (kind < 1 || kind > 8 || !collider || !((typeMask >> collider->GetType()) & 1))
            continue;
        out->Add(entity->GetCollider());
    }
    m_overlapScratch.SetCount(0);
}

}  // namespace MapCollide
