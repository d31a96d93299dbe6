// Shapes over Bullet's convex, mesh and height-field shapes, and the layer's
// set-up: the kit's memory through the program's allocator and its error
// reports through one handler.

#include "Kits/Physics/PhysicsNative.h"

#include "Core/Platform/Common/Mem.h"

#include <atomic>
#include <cstdio>

namespace Physics {

namespace {

constexpr uint32_t MEM_ARENA_KIT = 2;
constexpr uint32_t MEM_CATEGORY_KIT = 138;

std::atomic<uint32_t> s_initCount{0};
// Never cleared: init, shutdown and init again count 1, 0, 1, but the allocator is installed only
// the first time.
std::atomic<bool> s_allocatorSet{false};
std::atomic<ErrorFn> s_errorHandler{nullptr};

void* KitAlloc(size_t bytes) {
    return MemAlloc(MEM_ARENA_KIT, static_cast<uint32_t>(bytes), 0, 0, __FILE__, __LINE__, MEM_CATEGORY_KIT, 0);
}
void* KitAllocAligned(size_t bytes, int alignment) {
    // A negative alignment would become a huge unsigned value in the cast, so anything not above 0
    // is passed as 0.
    return MemAlloc(MEM_ARENA_KIT, static_cast<uint32_t>(bytes), static_cast<uint32_t>(alignment > 0 ? alignment : 0),
                    0, __FILE__, __LINE__, MEM_CATEGORY_KIT, 0);
}
void KitFree(void* block) {
    MemFree(block);
}

}  // namespace

void KitInit() {
    // fetch_add answers the count before this call, so only a call that takes it from 0 to 1 looks
    // at the flag. Blocks taken before the switch would later go to KitFree, so the first call
    // belongs before the first shape.
    if (s_initCount.fetch_add(1) == 0 && !s_allocatorSet.exchange(true)) {
        btAlignedAllocSetCustom(KitAlloc, KitFree);
        btAlignedAllocSetCustomAligned(KitAllocAligned, KitFree);
    }
}

void KitShutdown() {
    uint32_t count = s_initCount.load();
    // A failed exchange reloads count and tries again. The loop ends at 0, so a surplus shutdown
    // leaves the count at 0 instead of wrapping it.
    while (count && !s_initCount.compare_exchange_weak(count, count - 1)) {
    }
}

uint32_t KitInitCount() {
    return s_initCount.load();
}

void KitSetErrorHandler(ErrorFn handler) {
    s_errorHandler.store(handler);
}

uint32_t KitReport(uint32_t type, uint32_t id, const char* text, const char* file, int line) {
    // Loaded once, so a handler cleared by another thread after the test cannot turn the call
    // below into a call through null.
    ErrorFn handler = s_errorHandler.load();
    if (!handler) {
        fprintf(stderr, "physics %u %s (%d): %s\n", type, file, line, text);
        return 0;
    }
    return handler(type, id, text, file, line);
}

// Shapes ----------------------------------------------------------------------

CShape* ShapeAccess::Make(EShapeType type, btCollisionShape* native) {
    // Shapes are few and long-lived; the kit's allocator holds them.
    void* block = btAlignedAlloc(sizeof(CShape), 16);
    // Placement new into a btAlignedAlloc block: such a shape must never meet a plain delete,
    // which is why Release runs the destructor by hand and then calls btAlignedFree.
    return ::new (block) CShape(type, native);
}

void CShape::AddRef() {
    ++m_refCount;
}

void CShape::Release() {
    if (!m_refCount) {
        KitReport(2, 0, "shape released too often", __FILE__, __LINE__);
        return;
    }
    if (--m_refCount == 0) {
        this->~CShape();
        btAlignedFree(this);
    }
}

// The native shape goes first because it points into the rest: a mesh at its index array, a height
// field at its samples, a scaled mesh at the child's tree. The child is only released, since
// others may still hold it.
CShape::~CShape() {
    delete static_cast<btCollisionShape*>(m_native);
    delete static_cast<btTriangleIndexVertexArray*>(m_meshInterface);
    if (m_data)
        btAlignedFree(m_data);
    if (m_child)
        m_child->Release();
}

float CShape::GetRadius() const {
    if (m_type != SHAPE_SPHERE)
        return 0.0f;
    return static_cast<const btSphereShape*>(m_native)->getRadius();
}

CShape* ShapeCreateBox(const Vec3& halfExtents) {
    return ShapeAccess::Make(SHAPE_BOX, new btBoxShape(ToBt(halfExtents)));
}

CShape* ShapeCreateSphere(float radius) {
    return ShapeAccess::Make(SHAPE_SPHERE, new btSphereShape(radius));
}

CShape* ShapeCreateCapsule(const Vec3& a, const Vec3& b, float radius) {
    // The hull of two equal spheres can lie anywhere in the shape's frame, so no origin offset is
    // needed. With a = (0, 0, 0), b = (0, 0, 2) and radius 0.5 it spans z from -0.5 to 2.5.
    const btVector3 centres[2] = {ToBt(a), ToBt(b)};
    const btScalar radii[2] = {radius, radius};
    return ShapeAccess::Make(SHAPE_CAPSULE, new btMultiSphereShape(centres, radii, 2));
}

CShape* ShapeCreateMesh(const MeshPart* parts, uint32_t partCount) {
    if (!partCount) {
        KitReport(2, 0, "mesh without parts", __FILE__, __LINE__);
        return nullptr;
    }
    // All parts are checked before anything is allocated, so a refusal has nothing to free.
    for (uint32_t p = 0; p < partCount; ++p) {
        const MeshPart& part = parts[p];
        if (part.indexCount < 3 || part.indexCount % 3 || !part.vertexCount) {
            KitReport(2, 0, "mesh part without whole triangles", __FILE__, __LINE__);
            return nullptr;
        }
        for (uint32_t i = 0; i < part.indexCount; ++i) {
            if (part.indices[i] >= part.vertexCount) {
                KitReport(2, 0, "mesh index out of range", __FILE__, __LINE__);
                return nullptr;
            }
        }
    }
    auto* array = new btTriangleIndexVertexArray();
    for (uint32_t p = 0; p < partCount; ++p) {
        btIndexedMesh mesh;
        mesh.m_numTriangles = static_cast<int>(parts[p].indexCount / 3);
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(parts[p].indices);
        // Strides are in bytes: 6 from one triangle to the next here, 12 from one vertex to the
        // next below, both tightly packed.
        mesh.m_triangleIndexStride = 3 * sizeof(uint16_t);
        mesh.m_numVertices = static_cast<int>(parts[p].vertexCount);
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(parts[p].vertices);
        mesh.m_vertexStride = 3 * sizeof(float);
        mesh.m_indexType = PHY_SHORT;
        mesh.m_vertexType = PHY_FLOAT;
        // The index type is passed again because addIndexedMesh writes its second argument, 32-bit
        // by default, over m_indexType. Adding in order keeps Bullet's part numbers equal to the
        // caller's.
        array->addIndexedMesh(mesh, PHY_SHORT);
    }
    // The tree is built inside this constructor, so every part must already be in the array.
    CShape* shape = ShapeAccess::Make(SHAPE_MESH, new btBvhTriangleMeshShape(array, true));
    ShapeAccess::SetMeshInterface(shape, array);
    return shape;
}

CShape* ShapeCreateScaledMesh(CShape* mesh, float scale) {
    // Written as a negated test so that a NaN scale is refused too.
    if (!mesh || mesh->GetType() != SHAPE_MESH || !(scale > 0.0f)) {
        KitReport(2, 0, "scaled mesh needs a mesh and a scale above 0", __FILE__, __LINE__);
        return nullptr;
    }
    // Native() is untyped; the SHAPE_MESH test above is what makes this cast valid.
    auto* native = new btScaledBvhTriangleMeshShape(static_cast<btBvhTriangleMeshShape*>(mesh->Native()),
                                                    btVector3(scale, scale, scale));
    CShape* shape = ShapeAccess::Make(SHAPE_SCALED_MESH, native);
    mesh->AddRef();
    ShapeAccess::SetChild(shape, mesh);
    return shape;
}

// Works with 2 x 2 samples or more. For 3 x 3 samples, spacing 3, heightScale 0.5 and heights from
// 0 to 20, the origin comes out as (3, -3, 5): half the extent along each axis, and the scaled
// middle of the height range.
CShape* ShapeCreateHeightField(uint32_t columns, uint32_t rows, const float* heights, float spacing,
                               float heightScale) {
    if (columns < 2 || rows < 2 || !(spacing > 0.0f) || heightScale == 0.0f) {
        KitReport(2, 0, "height field needs 2 x 2 samples", __FILE__, __LINE__);
        return nullptr;
    }
    // Bullet's rows run towards +y; ours towards -y, so they are stored
    // from the last one.
    auto* data = static_cast<float*>(btAlignedAlloc(sizeof(float) * columns * rows, 16));
    // Starting from a sample rather than 0 keeps the range tight for fields wholly above or below
    // 0.
    float lo = heights[0], hi = heights[0];
    for (uint32_t j = 0; j < rows; ++j) {
        for (uint32_t i = 0; i < columns; ++i) {
            const float h = heights[j * columns + i];
            // With 3 columns and 3 rows, heights[1] of the first row lands in data[7], in the last
            // row.
            data[(rows - 1 - j) * columns + i] = h;
            lo = h < lo ? h : lo;
            hi = h > hi ? h : hi;
        }
    }
    // Bullet reads the samples in place, so data must live as long as native. The range is given
    // unscaled, as setLocalScaling stretches the unit grid and the heights afterwards.
    auto* native = new btHeightfieldTerrainShape(static_cast<int>(columns), static_cast<int>(rows), data, 1.0f, lo,
                                                 hi, 2, PHY_FLOAT, false);
    native->setLocalScaling(btVector3(spacing, spacing, heightScale));
    CShape* shape = ShapeAccess::Make(SHAPE_HEIGHT_FIELD, native);
    ShapeAccess::SetData(shape, data);
    // Bullet centres the field on its box.
    ShapeAccess::SetOrigin(shape, Vec3{0.5f * float(columns - 1) * spacing, -0.5f * float(rows - 1) * spacing,
                                       0.5f * (lo + hi) * heightScale});
    return shape;
}

// Rotations -----------------------------------------------------------------

Quat QuatMultiply(const Quat& a, const Quat& b) {
    // The product turns by b first and then by a: rotating v by it equals QuatRotate(a,
    // QuatRotate(b, v)).
    return Quat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat QuatConjugate(const Quat& q) {
    // This is the inverse rotation only for a quaternion of unit length.
    return Quat{-q.x, -q.y, -q.z, q.w};
}

Vec3 QuatRotate(const Quat& q, const Vec3& v) {
    return FromBt(btTransform(ToBt(q)) * ToBt(v));
}

}  // namespace Physics
