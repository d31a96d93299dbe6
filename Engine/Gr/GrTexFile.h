#pragma once
// File textures: the texture level of detail and the finishing of a decoded
// file image before it becomes a texture's pixels.

#include "Engine/Gr/Img/ImgMem.h"

// The level of detail (set by GrTextureSetLod) drops that many top levels of
// every file texture that does not ignore it; from GR_TEX_LOD_PLACEHOLDER
// on, such files are not read.
uint32_t GrTextureGetLod();

struct GrTexImage {
    ImgBits bits;
    uint32_t format;
    Coord2u dims;
    uint32_t levels;
};
// A decoded image made ready for its texture, by the request's key and load
// flags (GrTex2dKeyFlags, GrTex2dLoadFlags) and the level of detail:
// missing levels generated when the key asks for them, the top level
// dropped for low resolution (a one-level request keeps the second level),
// then the level of detail's top levels dropped while at least one more
// level remains. Levels the image never had are not invented. False, with
// the image freed, when memory ran out.
bool GrTex2dCompleteImage(GrTexImage* image, uint32_t keyFlags, uint32_t loadFlags, uint32_t lod);
