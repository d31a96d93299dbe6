/*
 * Turns the server's shape records into models in the current map's scene, and keeps the cylinders
 * that follow an agent. A server shape passes through a check for finite numbers, the building of
 * its model, its placing in the scene and its wrapping in a CShape; a failed step logs a line and
 * gives null, so callers must test the result. Sectors and outlines share one prism builder. A
 * CShape holds its model for life, a CMovingShape only while it is shown.
 */
#include "Game/DebugInfo/DiCliShape.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Map/MapWorld.h"

#include <cmath>

namespace DebugInfoClient {

namespace {

CIGrMaterial* ColourMaterial(const uint8_t colour[4]) {
    return GrBuildColorMaterial(colour, SHAPE_MATERIAL_FLAGS, 0);
}

CIGrMaterial* ServerMaterial(uint32_t colour) {
    uint8_t bytes[4];
    ShapeColour(colour, bytes);
    return ColourMaterial(bytes);
}

// The model in world coordinates, on the current map.
void Place(CIGrModel* model) {
    // The vertices are already in world coordinates, so anything left in the world transform would
    // shift the shape.
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(model, 0);
    GrModelSetScene(model, static_cast<CIGrScene*>(MapWorld()->GetScene()));
}

// Gives null when the outline cannot form a prism or the geometry, material or model cannot be
// made; Made then logs it.
CIGrModel* PrismModel(const Vec2* points, uint32_t count, float bottom, float top, uint32_t colour) {
    std::vector<GrBuildVertex> vertices;
    std::vector<uint16_t> indices;
    if (!OutlinePrismData(points, count, bottom, top, &vertices, &indices))
        return nullptr;
    CIGrGeoset* geoset = GrGeosetCreateDefault(static_cast<uint32_t>(vertices.size()), GR_BUILD_FVF_TEX,
                                               vertices.data(), static_cast<uint32_t>(indices.size()), indices.data());
    if (!geoset)
        return nullptr;
    CIGrMaterial* material = ServerMaterial(colour);
    CIGrIdObject* geometry = geoset;
    CIGrModel* model = material ? GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr) : nullptr;
    // These local references are dropped whether or not a model came out of it. Only the model's
    // own reference passes to the caller.
    RefCountPtrRelease(geoset);
    RefCountPtrRelease(material);
    return model;
}

// A server's shape with a number that is not finite makes no model.
bool Finite(std::initializer_list<float> values) {
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

CShape* Refused(const char* kind) {
    LogPrintf(LOG_ERROR, "DebugInfo: the %s shape has numbers that are not finite", kind);
    return nullptr;
}

// Takes over the caller's reference to the model, which the new CShape releases in its destructor.
CShape* Made(CIGrModel* model, const char* kind) {
    if (!model) {
        LogPrintf(LOG_ERROR, "DebugInfo: the %s shape's model could not be made (m_model)", kind);
        return nullptr;
    }
    Place(model);
    return MEM_NEW(MEM_ARENA_DEFAULT, 128, CShape)(model);
}

}  // namespace

// The highest byte comes first: 0x11223344 gives 0x11, 0x22, 0x33, 0x44.
void ShapeColour(uint32_t colour, uint8_t out[4]) {
    out[0] = static_cast<uint8_t>(colour >> 24);
    out[1] = static_cast<uint8_t>(colour >> 16);
    out[2] = static_cast<uint8_t>(colour >> 8);
    out[3] = static_cast<uint8_t>(colour);
}

void SectorOutline(const SectorShape& shape, std::vector<Vec2>* points) {
    const float x = shape.position[0], y = shape.position[1];
    const float a = shape.angle;
    // The direction is not brought to length 1, so a longer or shorter one scales the radius.
    const float ux = shape.direction[0] * shape.radius, uy = shape.direction[1] * shape.radius;
    points->clear();
    // The centre closes a wedge; from a full turn on, the arc closes on its own.
    if (a < FULL_TURN)
        points->push_back({x, y});
    for (uint32_t k = 0; k < SECTOR_ARC_POINTS; ++k) {
        // Dividing by one less than the number of points puts the first and last exactly on the
        // edges. With six points and an angle of 1, theta runs -0.5, -0.3, -0.1, 0.1, 0.3, 0.5.
        const float theta = a * static_cast<float>(k) / static_cast<float>(SECTOR_ARC_POINTS - 1) - a / 2.0f;
        const float c = std::cos(theta), s = std::sin(theta);
        points->push_back({x + ux * c - uy * s, y + ux * s + uy * c});
    }
}

// Builds the side walls only, with no top or bottom face, as two triangles for each side of the
// closed outline.
bool OutlinePrismData(const Vec2* points, uint32_t count, float bottom, float top, std::vector<GrBuildVertex>* vertices,
                      std::vector<uint16_t>* indices) {
    // Emptied before the check, so a refused call leaves no old data behind.
    vertices->clear();
    indices->clear();
    // 16-bit indices: 2 × count vertices.
    if (count < 3 || count > 0x7FFF)
        return false;
    // Point k becomes vertices 2k (bottom) and 2k + 1 (top); the index arithmetic below relies on
    // this order.
    for (uint32_t k = 0; k < count; ++k) {
        vertices->push_back({{points[k].x, points[k].y, bottom}, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f});
        vertices->push_back({{points[k].x, points[k].y, top}, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f});
    }
    auto side = [indices](uint32_t a0, uint32_t a1, uint32_t a2, uint32_t b0, uint32_t b1, uint32_t b2) {
        for (uint32_t i : {a0, a1, a2, b0, b1, b2})
            indices->push_back(static_cast<uint16_t>(i));
    };
    // Joins point k - 1 to point k: for k = 1 the triangles are 0, 2, 1 and 2, 3, 1.
    for (uint32_t k = 1; k < count; ++k)
        side(2 * k - 2, 2 * k, 2 * k - 1, 2 * k, 2 * k + 1, 2 * k - 1);
    const uint32_t n = count;
    // The last side wraps to the first point, which the loop cannot reach: for three points it is
    // 4, 0, 5 and 0, 1, 5.
    side(2 * n - 2, 0, 2 * n - 1, 0, 1, 2 * n - 1);
    return true;
}

CShape::CShape(CIGrModel* model) : m_model(model) {}

CShape::~CShape() {
    if (m_model) {
        // The release gives up only this reference, so the model leaves the scene first and is not
        // drawn on behalf of another holder.
        GrModelSetScene(m_model, nullptr);
        RefCountPtrRelease(m_model);
    }
}

CShape* CShape::Sector(const SectorShape& shape) {
    if (!Finite({shape.position[0], shape.position[1], shape.position[2], shape.direction[0], shape.direction[1],
                 shape.height, shape.radius, shape.angle}))
        return Refused("sector");
    std::vector<Vec2> points;
    SectorOutline(shape, &points);
    // The position is the middle of the height: z 0 and height 2 give a prism from -1 to 1.
    const float z = shape.position[2], h = shape.height / 2.0f;
    return Made(PrismModel(points.data(), static_cast<uint32_t>(points.size()), z - h, z + h, shape.colour), "sector");
}

CShape* CShape::Cylinder(const CylinderShape& shape) {
    if (!Finite({shape.position[0], shape.position[1], shape.bottom, shape.top, shape.radius}))
        return Refused("cylinder");
    CIGrMaterial* material = ServerMaterial(shape.colour);
    CIGrModel* model = material ? GrBuildCylinderModel(shape.position[0], shape.position[1], shape.bottom, shape.top,
                                                       shape.radius, SHAPE_SEGMENTS, material)
                                : nullptr;
    RefCountPtrRelease(material);
    return Made(model, "cylinder");
}

// The points array must hold at least pointCount entries, since the loop reads them all; the
// caller compares that number with the points it collected. Too few points for a prism end as a
// null model.
CShape* CShape::Outline(const OutlineShape& shape, const Vec2* points) {
    if (!Finite({shape.bottom, shape.top}))
        return Refused("outline");
    for (uint32_t k = 0; k < shape.pointCount; ++k)
        if (!Finite({points[k].x, points[k].y}))
            return Refused("outline");
    return Made(PrismModel(points, shape.pointCount, shape.bottom, shape.top, shape.colour), "outline");
}

CShape* CShape::Sphere(const SphereShape& shape) {
    if (!Finite({shape.centre[0], shape.centre[1], shape.centre[2], shape.radius}))
        return Refused("sphere");
    CIGrMaterial* material = ServerMaterial(shape.colour);
    const Vec3 centre{shape.centre[0], shape.centre[1], shape.centre[2]};
    CIGrModel* model =
        material ? GrBuildSphereModel(centre, SHAPE_SEGMENTS, shape.radius, SHAPE_SEGMENTS, material) : nullptr;
    RefCountPtrRelease(material);
    return Made(model, "sphere");
}

// Makes no model yet; SetShown(true) does. The colour is copied, but the owner stays a bare
// pointer handed to the callback, so the shape must be removed before its owner goes.
CMovingShape::CMovingShape(const void* owner, const uint8_t colour[4], float radius, float height,
                           PositionCallback position)
    : m_owner(owner), m_position(position), m_colour{colour[0], colour[1], colour[2], colour[3]}, m_radius(radius),
      m_height(height) {}

CMovingShape::~CMovingShape() {
    // Hiding is what releases the model; for a shape already hidden this does nothing.
    SetShown(false);
}

void CMovingShape::SetShown(bool shown) {
    // Without this a second show would build another model over the first and lose its reference.
    if (shown == m_isShown)
        return;
    // Set before the model is built, because Move does nothing while the flag is clear.
    m_isShown = shown;
    if (!shown) {
        // A shape can count as shown and still have no model, when building it failed.
        if (m_model) {
            GrModelSetScene(m_model, nullptr);
            RefCountPtrRelease(m_model);
        }
        return;
    }
    CIGrMaterial* material = ColourMaterial(m_colour);
    // Built round the origin with its top at zero, so the callback's position is the top: height
    // 100 and an owner at z 3 span -97 to 3.
    m_model = material ? GrBuildCylinderModel(0.0f, 0.0f, -m_height, 0.0f, m_radius, SHAPE_SEGMENTS, material) : nullptr;
    RefCountPtrRelease(material);
    if (!m_model) {
        LogPrintf(LOG_ERROR, "DebugInfo: an agent shape's model could not be made (m_model)");
        return;
    }
    GrModelSetScene(m_model, static_cast<CIGrScene*>(MapWorld()->GetScene()));
    // Places the model at once; otherwise it would stay at the origin until the next move.
    Move();
}

void CMovingShape::Move() {
    // Returns before the callback, so hidden shapes never ask their owner for a position.
    if (!m_isShown || !m_model)
        return;
    // Reset first, because the translation is applied on top of what the world transform already
    // holds.
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, m_position(m_owner));
    GrModelSetWorldTransform(m_model, 0);
}

}  // namespace DebugInfoClient
