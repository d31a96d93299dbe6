#include "Engine/Gr/GrMaterial.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrId.h"

namespace {

constexpr uint32_t MATERIAL_CATEGORY = 41;

}  // namespace

CIGrMaterial* GrMaterialCreateFromDrawInfo(const GrMaterialDrawInfo& info) {
    ASSERTMSG(info.sortOrder < GR_SORTS, "sortOrder < GR_SORTS");
    CIGrMaterial* material = MEM_NEW(MEM_ARENA_DEFAULT, MATERIAL_CATEGORY, CIGrMaterial)();
    material->m_info = info;
    material->AddRef();
    return material;
}

void GrMaterialGetDrawInfo(const CIGrMaterial* material, GrMaterialDrawInfo* info) {
    ASSERTMSG(material, "ptr");
    *info = material->m_info;
}

uint32_t GrMaterialIsLoaded(const CIGrMaterial* material) {
    ASSERTMSG(material, "ptr");
    return material->m_loaded ? 1 : 0;
}

void GrMaterialMarkUsed(CIGrMaterial* material, uint32_t pass, float depth) {
    ASSERTMSG(material, "ptr");
    (void)pass;
    // No collage yet: no texture ids to report; the depth is still checked.
    GrIdMarkUsed(0, nullptr, 0, depth);
}
