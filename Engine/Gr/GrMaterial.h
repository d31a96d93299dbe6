#pragma once
// Materials as the model layer uses them: draw information, readiness and
// the per-draw use report. Material files, shaders and collages are not
// built yet: a material is made from its draw information alone, is ready
// when told so, and reports no texture use.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"

constexpr uint32_t GR_SORTS = 15;
constexpr uint32_t GR_SORT_DEFAULT = 0;

struct GrMaterialDrawInfo {
    uint32_t shaderId;
    uint32_t shaderFlags;
    uint32_t collageId;
    uint32_t debugFlags;
    uint32_t materialFlags;
    uint32_t sortOrder;
};

class CIGrMaterial final : public CRefObject {
public:
    GrMaterialDrawInfo m_info = {};
    bool m_loaded = true;
};

// A material with the given draw information, ready, one reference held.
CIGrMaterial* GrMaterialCreateFromDrawInfo(const GrMaterialDrawInfo& info);
void GrMaterialGetDrawInfo(const CIGrMaterial* material, GrMaterialDrawInfo* info);
uint32_t GrMaterialIsLoaded(const CIGrMaterial* material);
// Reports the material's textures as used at that depth.
void GrMaterialMarkUsed(CIGrMaterial* material, uint32_t pass, float depth);
