#pragma once
// Map shapes: the volumes that give an area its extent. A sphere, an upright
// cylinder, an upright polygonal prism, or a compound of these. A shape
// answers whether a point lies inside and with which fade weight (1 deep
// inside, falling to 0 at the outline), and gives its bounds and centre.
// Map z grows downward; the shapes do not care.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

namespace NMap {

enum EMapShapeType : uint32_t {
    MAP_SHAPE_SPHERE = 0,
    MAP_SHAPE_CYLINDER = 1,
    MAP_SHAPE_POLYGON = 2,
    MAP_SHAPE_COMPOUND = 3,
};

// The memory category of shapes.
constexpr uint32_t MAP_SHAPE_MEM_CATEGORY = 1;

// min x, y, z, then max x, y, z.
struct MapShapeBox {
    float min[3];
    float max[3];
};

class IMapShape {
public:
    virtual ~IMapShape() = default;
    // Whether the point lies inside; weight gets the fade weight in [0, 1]
    // (0 when outside).
    virtual bool GetWeight(const Vec3& point, float* weight) const = 0;
    virtual void GetBounds(MapShapeBox* box) const = 0;
    // min x, min y, max x, max y.
    virtual void GetBounds2D(RectF* rect) const = 0;
    virtual void GetCenter(Vec3* center) const = 0;
    virtual EMapShapeType QueryType() const = 0;
    // A new shape equal to this one (a compound copies its children).
    virtual IMapShape* Clone() const = 0;
};

class CMapSphere final : public IMapShape {
public:
    CMapSphere(const Vec3& center, float innerRadius, float outerRadius)
        : m_center(center), m_inner(innerRadius), m_outer(outerRadius) {}
    bool GetWeight(const Vec3& point, float* weight) const override;
    void GetBounds(MapShapeBox* box) const override;
    void GetBounds2D(RectF* rect) const override;
    void GetCenter(Vec3* center) const override { *center = m_center; }
    EMapShapeType QueryType() const override { return MAP_SHAPE_SPHERE; }
    IMapShape* Clone() const override;

    Vec3 m_center;
    float m_inner;
    float m_outer;
};

class CMapCylinder final : public IMapShape {
public:
    CMapCylinder(const Vec3& center, float halfHeight, float innerRadius, float outerRadius)
        : m_center(center), m_halfHeight(halfHeight), m_inner(innerRadius), m_outer(outerRadius) {}
    bool GetWeight(const Vec3& point, float* weight) const override;
    // The outer radius on every axis, z included.
    void GetBounds(MapShapeBox* box) const override;
    void GetBounds2D(RectF* rect) const override;
    void GetCenter(Vec3* center) const override { *center = m_center; }
    EMapShapeType QueryType() const override { return MAP_SHAPE_CYLINDER; }
    IMapShape* Clone() const override;

    Vec3 m_center;
    float m_halfHeight;
    float m_inner;
    float m_outer;
};

class CMapPoly final : public IMapShape {
public:
    // The box spans the vertices' 2-D bounds and the z range.
    CMapPoly(const Vec2* vertices, uint32_t count, float horizontalFade, float verticalFade, const Vec2& zRange);
    bool GetWeight(const Vec3& point, float* weight) const override;
    void GetBounds(MapShapeBox* box) const override { *box = m_box; }
    void GetBounds2D(RectF* rect) const override;
    void GetCenter(Vec3* center) const override;
    EMapShapeType QueryType() const override { return MAP_SHAPE_POLYGON; }
    IMapShape* Clone() const override;

    const TFArray<Vec2>& Vertices() const { return m_vertices; }
    float MinZ() const { return m_minZ; }
    float MaxZ() const { return m_maxZ; }

private:
    MapShapeBox m_box;
    TFArray<Vec2> m_vertices;
    float m_minZ;
    float m_maxZ;
    float m_verticalFade;
    float m_horizontalFade;
};

class CMapCompound final : public IMapShape {
public:
    CMapCompound();
    ~CMapCompound() override;
    CMapCompound(const CMapCompound&) = delete;
    CMapCompound& operator=(const CMapCompound&) = delete;

    // The largest weight of the children that hold the point; inside when
    // that weight is not 0. Without children nothing is inside.
    bool GetWeight(const Vec3& point, float* weight) const override;
    void GetBounds(MapShapeBox* box) const override { *box = m_box; }
    void GetBounds2D(RectF* rect) const override;
    void GetCenter(Vec3* center) const override;
    EMapShapeType QueryType() const override { return MAP_SHAPE_COMPOUND; }
    IMapShape* Clone() const override;

    // Takes ownership; a child already held is not added twice.
    void AddChild(IMapShape* child);
    // Removes and destroys a held child and clears the caller's pointer to
    // it; false (the pointer kept) when it is not held.
    bool RemoveChild(IMapShape*& child);
    // Removes a held child and hands it to the caller; false when not held.
    bool DetachChild(IMapShape* child);
    uint32_t ChildCount() const { return m_children.Count(); }
    IMapShape* Child(uint32_t index) const { return m_children[index]; }

private:
    void RebuildBox();

    MapShapeBox m_box;
    TFArray<IMapShape*> m_children;
};

// The type casts: the shape when its type matches, else null (and for null).
CMapSphere* AsSphere(IMapShape* shape);
CMapCylinder* AsCylinder(IMapShape* shape);
CMapPoly* AsPolygon(IMapShape* shape);
CMapCompound* AsCompound(IMapShape* shape);

// Destroys a shape made by this module (null allowed).
void MapShapeDestroy(IMapShape* shape);

}  // namespace NMap
