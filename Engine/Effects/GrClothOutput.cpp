// The cloth output converters: one per texture-set count (0 to 4), side and
// tangent frame, each interleaving the cloth's arrays into its vertex format.

#include "Engine/Effects/GrCloth.h"

#include <cstring>

namespace {

template <uint32_t TEX_SETS, uint32_t BACK_SIDE, uint32_t FRAMES>
void ClothOutput(void* destination, const Vec3* positions, const Vec3* normals, const Vec3* tangents,
                 const Vec3* bitangents, const float* texCoords, uint32_t count) {
    float* out = static_cast<float*>(destination);
    for (uint32_t i = 0; i < count; ++i) {
        *out++ = positions[i].x;
        *out++ = positions[i].y;
        *out++ = positions[i].z;
        const float sign = BACK_SIDE ? -1.0f : 1.0f;
        *out++ = sign * normals[i].x;
        *out++ = sign * normals[i].y;
        *out++ = sign * normals[i].z;
        if constexpr (FRAMES != 0) {
            memcpy(out, &tangents[i], 12);
            memcpy(out + 3, &bitangents[i], 12);
            out += 6;
        }
        if constexpr (TEX_SETS != 0) {
            memcpy(out, texCoords + static_cast<size_t>(i) * 2 * TEX_SETS, 8 * TEX_SETS);
            out += 2 * TEX_SETS;
        }
    }
}

template <uint32_t TEX_SETS>
constexpr GrClothOutputFn ROW[2][2] = {
    {ClothOutput<TEX_SETS, 0, 0>, ClothOutput<TEX_SETS, 0, 1>},
    {ClothOutput<TEX_SETS, 1, 0>, ClothOutput<TEX_SETS, 1, 1>},
};

// Indexed by [numTexSets][backSide][frames].
constexpr const GrClothOutputFn (*TABLE[GR_CLOTH_MAX_TEX_SETS + 1])[2] = {ROW<0>, ROW<1>, ROW<2>, ROW<3>, ROW<4>};

}  // namespace

GrClothOutputFn GrClothOutputFind(uint32_t numTexSets, uint32_t backSide, uint32_t frames) {
    if (numTexSets > GR_CLOTH_MAX_TEX_SETS || backSide > 1 || frames > 1)
        return nullptr;
    return TABLE[numTexSets][backSide][frames];
}
