#pragma once
// Debug shapes: solid models the server places in the world, and cylinders
// that follow agents.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/DebugInfo/DebugInfoClientContext.h"

#include <vector>

class CIGrModel;
struct GrBuildVertex;

namespace DebugInfoClient {

constexpr uint32_t SHAPE_SEGMENTS = 10;
constexpr uint32_t SHAPE_MATERIAL_FLAGS = 0x58000;
constexpr uint32_t SECTOR_ARC_POINTS = 6;
constexpr float FULL_TURN = 6.2831855f;

// The outline of a sector: its centre when the angle is below a full turn,
// then six points on its arc.
void SectorOutline(const SectorShape& shape, std::vector<Vec2>* points);
// A prism standing on the outline, sides only: vertex 2k the bottom and
// 2k + 1 the top of point k, two triangles per side. False below 3 points.
bool OutlinePrismData(const Vec2* points, uint32_t count, float bottom, float top, std::vector<GrBuildVertex>* vertices,
                      std::vector<uint16_t>* indices);
// The server's colour word as material colour bytes (its bytes reversed).
void ShapeColour(uint32_t colour, uint8_t out[4]);

// A shape the server placed: the model in world coordinates on the map.
class CShape {
public:
    explicit CShape(CIGrModel* model);
    virtual ~CShape();
    CShape(const CShape&) = delete;
    CShape& operator=(const CShape&) = delete;
    CIGrModel* GetModel() const { return m_model; }

    // Each builder answers null (logged) when its model cannot be made.
    static CShape* Sector(const SectorShape& shape);
    static CShape* Cylinder(const CylinderShape& shape);
    static CShape* Outline(const OutlineShape& shape, const Vec2* points);
    static CShape* Sphere(const SphereShape& shape);

private:
    CIGrModel* m_model;
};

// A cylinder from the owner's position down by its height.
class CMovingShape {
public:
    CMovingShape(const void* owner, const uint8_t colour[4], float radius, float height, PositionCallback position);
    virtual ~CMovingShape();
    CMovingShape(const CMovingShape&) = delete;
    CMovingShape& operator=(const CMovingShape&) = delete;

    void SetShown(bool shown);
    bool IsShown() const { return m_isShown; }
    // Moves the model to the owner's position; only while shown.
    void Move();
    const void* GetOwner() const { return m_owner; }
    CIGrModel* GetModel() const { return m_model; }

private:
    bool m_isShown = false;
    CIGrModel* m_model = nullptr;
    const void* m_owner;
    PositionCallback m_position;
    uint8_t m_colour[4];
    float m_radius;
    float m_height;
};

}  // namespace DebugInfoClient
