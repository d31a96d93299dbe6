#pragma once
// The terrain client: the map module that builds drawable chunks from the
// terrain data, and answers normal and triangle queries from its heights.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

class ITerrainInternal;
class CTrnBuild;
class CTrnMaterialMgr;

constexpr float TRN_NEAR_DISTANCE = 6144.0f;
constexpr float TRN_NEAR_DISTANCE_STANDARD_MAX = 9216.0f;
constexpr uint32_t TRN_BUILD_RADIUS_START = 8;
constexpr uint32_t TRN_BUILD_RADIUS_MIN = 3;
constexpr uint32_t TRN_BUDGET_LEVELS = 3;
constexpr uint32_t TRN_PERF_TRIANGLES = 0;
constexpr uint32_t TRN_PERF_TERM = 2;

struct TrnCircle {
    float x;
    float y;
    float radius;
};

class ITerrainClientTool : public ITerrainClient {
public:
    virtual void SetBudget(uint32_t level) = 0;
    // Appends three points per triangle of the cells inside the rectangle.
    virtual void GetTriangles(const RectF& rect, TFArray<Vec3>* out) = 0;
    virtual void GetSmoothNormal(const TrnCircle& circle, Vec3* out) = 0;
    virtual void GetNormal(const Vec2& point, Vec3* out) = 0;
    virtual uint32_t GetPerf(uint32_t type) = 0;
    virtual uint32_t IsNearDistanceStandard() = 0;
    virtual float GetNearDistance() const = 0;
    virtual uint32_t GetBuildRadius() const = 0;
    // The chunk grid and build pipeline (null without terrain) and the
    // material manager.
    virtual CTrnBuild* GetBuild() = 0;
    virtual CTrnMaterialMgr* GetMaterials() = 0;
};

// The height of terrain vertex (x, y), 0 <= x <= 32 x columns and likewise y;
// 0 where the chunk holds no heights.
float TrnHeightAt(const ITerrainInternal* terrain, uint32_t x, uint32_t y);

}  // namespace NMap
