#pragma once
// Blending of reflection cube maps: a source and a target cube, each a day
// and a night image, blended into a result by the source's weight and the
// time of day. While a blend is in progress one face is written per call;
// pure copies write all six faces.

#include "Core/Basics/Types.h"

namespace NMap {

constexpr uint32_t CUBE_MAP_FACES = 6;
constexpr uint32_t CUBE_MAP_MAX_LEVELS = 16;
constexpr uint32_t CUBE_MAP_ALL_FACES = 0x3F;

// A cube image of 32-bit pixels (four 8-bit channels): level l of a face
// has edge length size >> l. An unloaded image has no pixels.
struct CubeMapImage {
    uint8_t* bits[CUBE_MAP_FACES][CUBE_MAP_MAX_LEVELS];
    uint32_t format;
    uint32_t size;
    uint32_t levels;
};

// The faces written (bits 0 to 5); 0 when an image has no pixels or no
// common level or size (logged).
uint32_t CubeMapLerp(CubeMapImage* result, const CubeMapImage& sourceDay, const CubeMapImage& sourceNight,
                     const CubeMapImage& targetDay, const CubeMapImage& targetNight, float sourceWeight,
                     float time);
// Restarts the face order (the next blend in progress writes face 1).
void CubeMapLerpResetFaceCounter();

}  // namespace NMap
