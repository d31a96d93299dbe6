#pragma once
// For tests that draw: a cube geoset around the origin (2 units a side, 12
// triangles, positions only) and a material file without textures drawn at
// a sort order.

#include "Engine/Gr/GrAmatTestSupport.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"

#include <vector>

namespace GrTest {

constexpr uint32_t CUBE_FVF = 1;

// A geoset with one reference for the caller.
inline CIGrGeoset* NewCubeGeoset() {
    const Vec3 corners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const uint16_t faces[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
    return GrGeosetCreateDefault(8, CUBE_FVF, corners, 36, faces);
}

// Translucent from sort order 5 on.
inline CIGrMaterial* NewPlainMaterial(uint32_t sortOrder, uint32_t flags = 0) {
    AmatTest::Material file;
    file.grmt.texCount = 0;
    if (sortOrder >= 5)
        file.grmt.flags = 0x80;
    const std::vector<uint8_t> bytes = AmatTest::Write(file);
    return GrMaterialCreate(static_cast<uint32_t>(bytes.size()), bytes.data(), 0, nullptr, flags, sortOrder);
}

}  // namespace GrTest
