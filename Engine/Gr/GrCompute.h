#pragma once
// Compute objects: a box in the world with a callback that runs at most once
// per graphics frame while the box is seen. The occlusion object's user
// pointer is the object's address with bit 0 set, which tells compute
// objects from submodels. Also the bounding cylinder and sphere of a list
// of models.

#include "Core/Basics/Ref.h"
#include "Core/Collections/List.h"
#include "Engine/Gr/GrBound.h"

class CIGrScene;
class CIGrModel;
class CIGrFrustum;
struct GrOcclusionObject;

using GrComputeCallback = void (*)(void* userData);

// Skipped in passes whose render flags have 0x10.
constexpr uint32_t GR_COMPUTE_FLAG_NO_SHADOW = 0x1;
constexpr uint32_t GR_RENDER_CALL_SHADOW = 0x10;

class CIGrCompute final : public CRefObject {
public:
    ~CIGrCompute() override;

    TLink<CIGrCompute> m_sceneLink;
    GrBound m_bound = {};
    GrComputeCallback m_callback = nullptr;
    void* m_userData = nullptr;
    uint32_t m_flags = 0;
    CIGrScene* m_scene = nullptr;
    uint32_t m_lastRun = 0;
    GrOcclusionObject* m_kitObject = nullptr;
};

CIGrCompute* GrComputeCreate(GrComputeCallback callback, void* userData, uint32_t flags);
void GrComputeSetScene(CIGrCompute* compute, CIGrScene* scene);
void GrComputeSetBox(CIGrCompute* compute, const Vec3& min, const Vec3& max);
void GrComputeSetSphere(CIGrCompute* compute, const Vec3& centre, float radius);
void GrComputeGetBox(const CIGrCompute* compute, Vec3* min, Vec3* max);
void GrComputeRun(CIGrCompute* compute, uint32_t renderFlags);
// With a frustum, only when the bound is not outside it (the margin is the
// frustum test's length).
void GrComputeRunIfInFrustum(CIGrCompute* compute, uint32_t renderFlags, const CIGrFrustum* frustum, float margin);

void GrModelsGetCylinder(uint32_t count, CIGrModel* const* models, float centreXy[2], float* radius,
                         float zRange[2]);
void GrModelsGetSphere(uint32_t count, CIGrModel* const* models, Vec3* centre, float* radius);
