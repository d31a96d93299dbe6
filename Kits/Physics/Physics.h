#pragma once
// The physics layer: collision worlds stepped in fixed steps, shapes, rigid
// bodies, box phantoms and ray, sweep, penetration and box queries. Bullet
// (single precision) does the geometry underneath; the fixed-step timing,
// the layer table, the world-box border check, the phantom overlaps and the
// time-of-impact contact reports are this layer's own. Bullet's headers stay
// inside the layer's sources.
//
// Kit space: z up. Every object belongs to one of 32 layers; two objects
// meet (in the world and in every query) only when their layer pair is
// enabled.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

namespace Physics {

constexpr uint32_t LAYER_COUNT = 32;
// The property key under which a body keeps its display colour.
constexpr uint32_t PROPERTY_DEBUG_COLOUR = 4400;

// Set-up, counted: the first call routes the kit's memory to the program's
// allocator (arena 2, category 138); the allocator stays in place for the
// process's life, since the kit's blocks may outlive the count.
void KitInit();
void KitShutdown();
uint32_t KitInitCount();

// The layer's own error reports: type 1 warning, 2 assertion, 3 error.
// The handler answers nonzero to stop at the report (assertions).
using ErrorFn = uint32_t (*)(uint32_t type, uint32_t id, const char* text, const char* file, int line);
void KitSetErrorHandler(ErrorFn handler);
uint32_t KitReport(uint32_t type, uint32_t id, const char* text, const char* file, int line);

// Kit vectors (x, y, z, w); w is carried and ignored.
struct Vec4 {
    float x, y, z, w;
};

// Shapes --------------------------------------------------------------------

enum EShapeType : uint32_t {
    SHAPE_BOX,
    SHAPE_SPHERE,
    SHAPE_CAPSULE,
    SHAPE_MESH,
    SHAPE_SCALED_MESH,
    SHAPE_HEIGHT_FIELD,
};

// One triangle part of a mesh: 3-float vertices and 16-bit indices, three
// per triangle. The arrays must outlive the mesh.
struct MeshPart {
    const float* vertices;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
};

// Reference counted; each creator answers one reference.
class CShape {
public:
    void AddRef();
    void Release();
    uint32_t GetRefCount() const { return m_refCount; }
    EShapeType GetType() const { return m_type; }
    // The sphere's radius; 0 for other shapes.
    float GetRadius() const;
    void* Native() const { return m_native; }
    // Where the native shape's origin lies in the shape's own frame.
    const Vec3& GetOrigin() const { return m_origin; }

private:
    friend struct ShapeAccess;
    CShape(EShapeType type, void* native) : m_type(type), m_native(native) {}
    ~CShape();
    uint32_t m_refCount = 1;
    EShapeType m_type;
    void* m_native;
    CShape* m_child = nullptr;      // the unscaled mesh of a scaled mesh
    void* m_data = nullptr;         // owned vertex arrays or heights
    void* m_meshInterface = nullptr;
    Vec3 m_origin{};
};

CShape* ShapeCreateBox(const Vec3& halfExtents);
CShape* ShapeCreateSphere(float radius);
// A capsule around the segment a..b.
CShape* ShapeCreateCapsule(const Vec3& a, const Vec3& b, float radius);
// A bounding-volume tree over the parts' triangles; a hit's part is the
// index of its part. Null (reported) when an index is out of range or a
// part holds no triangle.
CShape* ShapeCreateMesh(const MeshPart* parts, uint32_t partCount);
// The mesh scaled uniformly, sharing its tree.
CShape* ShapeCreateScaledMesh(CShape* mesh, float scale);
// A height field of columns × rows samples, copied: sample (i, j) lies at
// (i · spacing, −j · spacing, heights[j · columns + i] · heightScale) from
// the body's origin.
CShape* ShapeCreateHeightField(uint32_t columns, uint32_t rows, const float* heights, float spacing,
                               float heightScale);

// Bodies and phantoms -------------------------------------------------------

enum EMotion : uint32_t {
    MOTION_DYNAMIC = 1,
    MOTION_KEYFRAMED = 4,
    MOTION_FIXED = 5,
};

struct BodyInfo {
    CShape* shape = nullptr;  // the body takes its own reference
    uint32_t layer = 0;
    Vec3 position{};
    Quat rotation{0, 0, 0, 1};
    EMotion motion = MOTION_FIXED;
    float mass = 0.0f;
    float friction = 0.5f;
    float restitution = 0.0f;
    // Contacts of this body are reported at their time of impact.
    bool reportImpacts = false;
    // Dynamic bodies: above 0, the inertia of a solid cube of this half
    // extent in place of the shape's own.
    float inertiaBoxHalfExtent = 0.0f;
    // Dynamic bodies: swept against tunnelling through thin geometry.
    bool continuous = false;
};

class CWorld;

class CBody {
public:
    explicit CBody(const BodyInfo& info);
    virtual ~CBody();
    CBody(const CBody&) = delete;
    CBody& operator=(const CBody&) = delete;

    uintptr_t GetUserData() const { return m_userData; }
    void SetUserData(uintptr_t value) { m_userData = value; }
    uint32_t GetLayer() const { return m_layer; }
    EMotion GetMotion() const { return m_motion; }
    CShape* GetShape() const { return m_shape; }
    CWorld* GetWorld() const { return m_world; }
    bool ReportsImpacts() const { return m_reportImpacts; }
    uint32_t GetProperty(uint32_t key) const { return key == PROPERTY_DEBUG_COLOUR ? m_colour : 0; }
    void SetProperty(uint32_t key, uint32_t value) {
        if (key == PROPERTY_DEBUG_COLOUR)
            m_colour = value;
    }

    Vec3 GetPosition() const;
    Quat GetRotation() const;
    void SetPosition(const Vec3& position);
    void SetTransform(const Vec3& position, const Quat& rotation);
    Vec3 GetLinearVelocity() const;
    void SetLinearVelocity(const Vec3& velocity);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    bool IsActive() const;
    void Activate();
    void Deactivate();
    void SetDeactivationAllowed(bool allowed);
    bool IsDeactivationAllowed() const;
    // The body at the start and at the end of the last step.
    const Vec3& GetStepStartPosition() const { return m_startPosition; }
    const Quat& GetStepStartRotation() const { return m_startRotation; }
    const Vec3& GetStepEndPosition() const { return m_endPosition; }
    const Quat& GetStepEndRotation() const { return m_endRotation; }
    void GetAabb(Vec3* min, Vec3* max) const;
    void* Native() const { return m_native; }

private:
    friend class CWorld;
    void* m_native;
    CShape* m_shape;
    CWorld* m_world = nullptr;
    uintptr_t m_userData = 0;
    uint32_t m_layer;
    EMotion m_motion;
    uint32_t m_colour = 0;
    bool m_reportImpacts;
    bool m_outside = false;  // past the world box at the last check
    Vec3 m_linearVelocity{};   // keyframed bodies: their drive
    Vec3 m_angularVelocity{};
    Vec3 m_startPosition{}, m_endPosition{};
    Quat m_startRotation{0, 0, 0, 1}, m_endRotation{0, 0, 0, 1};
};

// An axis-aligned box that hears of every body whose box starts or stops
// overlapping its own, exactly per step and at once when either moves in
// or out of the world.
class CPhantom {
public:
    CPhantom() = default;
    virtual ~CPhantom();
    CPhantom(const CPhantom&) = delete;
    CPhantom& operator=(const CPhantom&) = delete;

    virtual void CalcAabb(Vec3* min, Vec3* max) const = 0;
    virtual void AddOverlap(CBody* body) = 0;
    virtual void RemoveOverlap(CBody* body) = 0;

    uintptr_t GetUserData() const { return m_userData; }
    void SetUserData(uintptr_t value) { m_userData = value; }
    CWorld* GetWorld() const { return m_world; }
    // Recomputes the overlaps after the box changed (at once).
    void UpdateBroadPhase();
    // The bodies it overlaps now.
    const TFArray<CBody*>& GetOverlaps() const { return m_overlaps; }

private:
    friend class CWorld;
    CWorld* m_world = nullptr;
    uintptr_t m_userData = 0;
    TFArray<CBody*> m_overlaps;
};

// Queries -------------------------------------------------------------------

struct RayHit {
    CBody* body;
    float fraction;  // along the ray, 0 to 1
    Vec3 normal;
    int32_t part;      // the mesh part, or -1
    int32_t triangle;  // the triangle in its part, or -1
};

// Collectors answer each hit; the fraction they keep prunes farther hits.
class IRayCollector {
public:
    virtual void AddRayHit(const RayHit& hit) = 0;
    float m_earlyOutFraction = 1.0f;

protected:
    ~IRayCollector() = default;
};

struct ContactHit {
    CBody* body;       // the body met (for a sweep, what the shape hit)
    float fraction;    // sweeps: along the sweep; penetration: 0
    Vec3 position;     // the contact point
    Vec3 normal;       // pointing from the body towards the shape
    float distance;    // penetration queries: below 0 when penetrating
    int32_t part;
    int32_t triangle;
};

class IContactCollector {
public:
    virtual void AddContact(const ContactHit& hit) = 0;
    float m_earlyOutFraction = 1.0f;

protected:
    ~IContactCollector() = default;
};

// Contact events of bodies that report impacts.
struct ContactEvent {
    CBody* bodies[2];
    uint32_t type;  // 0 time of impact, 1 manifold (resting) contact
    Vec3 position;
    Vec3 normal;  // from bodies[1] towards bodies[0]
    bool disabled;  // set by the listener: the pair stops responding
};

class IContactListener {
public:
    virtual void OnContactPoint(ContactEvent* event) = 0;

protected:
    ~IContactListener() = default;
};

class IBorderListener {
public:
    // A body left the world box; the body stays in the world.
    virtual void OnBodyLeftWorld(CBody* body) = 0;

protected:
    ~IBorderListener() = default;
};

// Worlds --------------------------------------------------------------------

struct WorldInfo {
    Vec3 boxMin{-1000, -1000, -1000};
    Vec3 boxMax{1000, 1000, 1000};
    float collisionTolerance = 0.1f;
};

// Statistics of one world, for the debug capture and the tests.
struct WorldStats {
    uint32_t bodies;
    uint32_t phantoms;
    uint32_t steps;
    uint32_t queries;  // kit queries run (rays, sweeps, penetrations, boxes)
};

class CWorld {
public:
    explicit CWorld(const WorldInfo& info);
    ~CWorld();
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    // The layer table: every pair enabled at creation.
    void EnableLayerPair(uint32_t a, uint32_t b, bool enabled);
    bool LayersCollide(uint32_t a, uint32_t b) const;

    void AddBodies(CBody* const* bodies, uint32_t count, bool activate);
    void RemoveBodies(CBody* const* bodies, uint32_t count);
    void AddPhantoms(CPhantom* const* phantoms, uint32_t count);
    void RemovePhantom(CPhantom* phantom);
    uint32_t GetBodyCount() const { return m_bodies.Count(); }

    void SetBorderListener(IBorderListener* listener) { m_border = listener; }
    void SetContactListener(IContactListener* listener) { m_contact = listener; }

    // Fixed-step timing. The marker is the frame's time; AdvanceTime moves
    // the current time up to the marker but never past the simulated time;
    // Step simulates dt seconds from the simulated time and advances.
    void SetFrameTimeMarker(double seconds);
    double GetFrameTimeMarker() const { return m_marker; }
    void AdvanceTime();
    // Steps that land within a microsecond of the marker reach it.
    bool IsShortOfMarker() const { return m_simulatedTime + 1e-6 < m_marker; }
    double GetCurrentTime() const { return m_currentTime; }
    double GetSimulatedTime() const { return m_simulatedTime; }
    void Step(float dt);

    // Queries. Hits of layers the query layer does not meet are not reported.
    void CastRay(const Vec3& from, const Vec3& to, uint32_t layer, IRayCollector* collector);
    void CastShape(CShape* shape, const Quat& rotation, const Vec3& from, const Vec3& to, uint32_t layer,
                   IContactCollector* collector);
    void Penetrations(CShape* shape, const Vec3& position, const Quat& rotation, uint32_t layer,
                      IContactCollector* collector);
    // The bodies whose boxes overlap the box, appended.
    void QueryAabb(const Vec3& min, const Vec3& max, TFArray<CBody*>* out);

    WorldStats GetStats() const;
    const TFArray<CBody*>& GetBodies() const { return m_bodies; }

private:
    friend class CPhantom;
    friend class CBody;
    struct Native;
    void UpdatePhantom(CPhantom* phantom);
    void DropFromPhantoms(CBody* body);
    void ReportImpacts(float dt);
    void ReportManifolds();
    void CheckBorder();
    void SyncBodyFromNative(CBody* body);

    Native* m_native;
    WorldInfo m_info;
    uint32_t m_layerMasks[LAYER_COUNT];
    TFArray<CBody*> m_bodies;
    TFArray<CPhantom*> m_phantoms;
    IBorderListener* m_border = nullptr;
    IContactListener* m_contact = nullptr;
    double m_marker = 0.0;
    double m_currentTime = 0.0;
    double m_simulatedTime = 0.0;
    uint32_t m_steps = 0;
    uint32_t m_queries = 0;
};

// Rotation helpers.
Quat QuatMultiply(const Quat& a, const Quat& b);
Quat QuatConjugate(const Quat& q);
Vec3 QuatRotate(const Quat& q, const Vec3& v);

}  // namespace Physics
