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

// The twenty converters, objects of the registry's cloth family.
template <uint32_t TEX_SETS, uint32_t BACK_SIDE, uint32_t FRAMES>
class TClothOutput final : public CClothOutputInterface {
public:
    TClothOutput() : CClothOutputInterface({TEX_SETS, BACK_SIDE, FRAMES}) {}
    void Convert(void* destination, const Vec3* positions, const Vec3* normals, const Vec3* tangents,
                 const Vec3* bitangents, const float* texCoords, uint32_t count) const override {
        ClothOutput<TEX_SETS, BACK_SIDE, FRAMES>(destination, positions, normals, tangents, bitangents, texCoords,
                                                 count);
    }
};

// One row of four, registered in key order.
template <uint32_t TEX_SETS>
struct Row {
    TClothOutput<TEX_SETS, 0, 0> front;
    TClothOutput<TEX_SETS, 0, 1> frontFramed;
    TClothOutput<TEX_SETS, 1, 0> back;
    TClothOutput<TEX_SETS, 1, 1> backFramed;
    void Register() {
        for (CClothOutput* output : {static_cast<CClothOutput*>(&front), static_cast<CClothOutput*>(&frontFramed),
                                     static_cast<CClothOutput*>(&back), static_cast<CClothOutput*>(&backFramed)})
            ImgClothOutputRegister(output);
    }
};

// Built at the first lookup, so they leave the registry's table (each node
// unlinks itself) before the table goes at exit.
struct Converters {
    Row<0> r0;
    Row<1> r1;
    Row<2> r2;
    Row<3> r3;
    Row<4> r4;
    Converters() {
        r0.Register();
        r1.Register();
        r2.Register();
        r3.Register();
        r4.Register();
    }
};

}  // namespace

const CClothOutputInterface* GrClothOutputFind(uint32_t numTexSets, uint32_t backSide, uint32_t frames) {
    static const Converters s_converters;
    (void)s_converters;
    return static_cast<const CClothOutputInterface*>(ImgClothOutputFind(numTexSets, backSide, frames));
}
