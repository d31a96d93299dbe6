#pragma once
// Dynamic geometry sets: geometry whose vertices and indices their owner
// writes on demand into the device's dynamic buffers. A dynaset carries the
// bounds and the group-to-transform table that a model using it needs.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrId.h"

class CIGrFrustum;

enum EGrDynasetType : uint16_t {
    GR_DYNASET_TYPE_GENERIC = 0,
    GR_DYNASET_TYPE_APP = 1,
    GR_DYNASET_TYPE_CLOUD = 2,
    GR_DYNASET_TYPE_HEIGHTMAP = 3,
    GR_DYNASET_TYPE_LIGHTNING = 4,
    GR_DYNASET_TYPE_STREAK = 5,
    GR_DYNASET_TYPE_CLOTH = 6,
};

// Bounds components outside this range are refused.
constexpr float GR_DYNASET_BOUNDS_LIMIT = 1000000.0f;
constexpr float GR_DYNASET_MIN_EXTENT = 1.0f;

using GrDynasetBoundsFn = void (*)(uint32_t submodel, const BoundsVec4& center, const BoundsVec4& extent,
                                   void* user, uint32_t worldSpace);
using GrDynasetPrepareFn = void (*)(void* user);

// What the output passes through to a conversion.
struct GrDynasetConvertArgs {
    const CIGrFrustum* frustum;
    const uint32_t* indexTable;
    const Mat34* matrices;
    uint32_t options;
};

class CIGrDynaset : public CIGrIdObject {
public:
    // One group of one transform, index transformIndex.
    CIGrDynaset(uint32_t transformIndex, uint16_t type);
    // groupCount 0: indexCount groups of one transform each. Null arrays
    // give one transform per group and transform index 0.
    CIGrDynaset(uint32_t groupCount, const uint32_t* transformCounts, uint32_t indexCount,
                const uint32_t* transformIndices, uint16_t type);
    ~CIGrDynaset() override = default;

    virtual void* GetAssociatedObject() { return nullptr; }
    // The effect's record that a submodel drawing this dynaset binds
    // (clouds, streaks and lightning); null for the others.
    virtual const void* GetRenderData() { return nullptr; }
    virtual uint32_t GetVertexFormat() const = 0;
    virtual uint32_t NeedsConversion(uint32_t requestedFvf) const = 0;
    virtual void Output(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount,
                        uint16_t* indices, const GrDynasetConvertArgs& args, uint32_t* converted) = 0;
    virtual uint32_t GetIndexCount() const { return 0; }
    virtual uint32_t GetVertexCount() const = 0;

    uint16_t GetDynasetType() const { return m_dynasetType; }

    BoundsVec4 m_center = {};
    BoundsVec4 m_extent = {};
    uint16_t m_dynasetType;
    uint16_t m_worldSpace = 0;
    TFArray<uint32_t> m_groupTransformCount;
    TFArray<uint32_t> m_transformIndex;
    uint32_t m_transformCount = 0;
    uint32_t m_groupCount = 0;
    GrDynasetBoundsFn m_boundsFn;
    void* m_boundsUser = nullptr;
    uint32_t m_boundsSubmodel = ~0u;
    GrDynasetPrepareFn m_prepareFn;
    void* m_prepareUser = nullptr;
};

void GrDynasetSetBounds(CIGrDynaset* dynaset, const BoundsVec4& center, const BoundsVec4& extent,
                        uint32_t worldSpace);
void GrDynasetSetBoundsMinMax(CIGrDynaset* dynaset, const Vec3& min, const Vec3& max, uint32_t worldSpace);
void GrDynasetClearBounds(CIGrDynaset* dynaset);
void GrDynasetSetBoundsCallback(CIGrDynaset* dynaset, GrDynasetBoundsFn fn, void* user, uint32_t submodel);
// A null dynaset is ignored.
void GrDynasetSetPrepareCallback(CIGrDynaset* dynaset, GrDynasetPrepareFn fn, void* user);
uint32_t GrDynasetGetVertexFormat(uint32_t dynasetId);
uint32_t GrDynasetGetIndexCount(uint32_t dynasetId);
uint32_t GrDynasetGetVertexCount(uint32_t dynasetId);
// Runs the prepare callback, then the dynaset's output.
void GrDynasetOutput(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount, uint16_t* indices,
                     uint32_t dynasetId, uint32_t frustumId, const uint32_t* indexTable, const Mat34* matrices,
                     uint32_t options, uint32_t* converted);
