#pragma once
// The parameters module (the map rectangle, flags and GUID) and the mission
// module (the map's mission interest points), which every map type has.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

class CMapParams final : public IMapParams {
public:
    void ClearFlags(uint32_t mask) override { m_record.flags &= ~mask; }
    uint32_t GetFlags() const override { return m_record.flags; }
    const uint32_t* GetGuid() const override { return m_record.guid; }
    const MapParamsRecord* GetParams() const override { return &m_record; }
    void SetFlags(uint32_t mask) override { m_record.flags |= mask; }
    void SetRect(const RectF& rect) override { m_record.rect = rect; }

    // The rectangle of a map of the given width and height, whole multiples
    // of a terrain chunk, centred on the origin (an odd chunk count puts the
    // extra chunk on the positive side).
    static RectF RectFromDims(float width, float height);

private:
    MapParamsRecord m_record{};
};

class CMission final : public IMission {
public:
    CMission();
    uint32_t GetPointCount() const override { return m_points.Count(); }
    void GetPoint(uint32_t index, MapMissionPoint* out) const override;
    // Appends a point; a null description reads "Old Point", a long one is cut.
    void AddPoint(const Vec3& position, const Vec3& forward, const wchar* description);

private:
    TFArray<MapMissionPoint> m_points;
};

}  // namespace NMap
