#pragma once
// For tests of the environment's drawn parts: what a graphics model holds
// after the environment set it up (its submodel 0).

#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"

#include <array>
#include <optional>

namespace EnvTest {

// The value of a shader constant of the model, if it was set.
inline std::optional<std::array<float, 4>> ModelConstant(CIGrModel* model, uint32_t id) {
    uint32_t count;
    const uint32_t* tokens;
    const GrConstValue* values;
    GrSubmodelRenderDataGetConstants(model->Sub(0).renderData, &count, &tokens, &values);
    for (uint32_t i = 0; i < count; ++i)
        if (tokens[i] == id)
            return std::array<float, 4>{values[i].v[0], values[i].v[1], values[i].v[2], values[i].v[3]};
    return std::nullopt;
}

inline bool ModelEnabled(CIGrModel* model) {
    return (model->Sub(0).info & GrSubmodel::ENABLE) != 0;
}

inline std::pair<uint32_t, uint32_t> ModelShaderKey(CIGrModel* model) {
    uint32_t low, high;
    GrSubmodelRenderDataGetShaderKey(model->Sub(0).renderData, &low, &high);
    return {low, high};
}

// The textures of the model's material, in order.
inline std::vector<CIGrTexture*> ModelTextures(CIGrModel* model) {
    CIGrMaterial* material = model->Sub(0).material;
    CIGrCollage* collage = material ? (material->m_collage ? material->m_collage : material->m_keyCollage) : nullptr;
    return collage ? collage->m_textures : std::vector<CIGrTexture*>{};
}

// World transform 0 of the model.
inline Mat34 ModelWorld(CIGrModel* model) {
    const Mat34* matrices = nullptr;
    return GrModelGetWorldTransforms(model, &matrices) ? matrices[0] : Mat34{};
}

}  // namespace EnvTest
