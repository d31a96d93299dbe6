#pragma once
// File textures: a request returns a handle at once; the file is read
// through the asset layer, decoded by the image library and applied on the
// client thread by the per-frame texture update (GrTextureUpdate). Requests
// with equal names (compared without case) and key flags share one data
// object. A file that cannot be found, read or decoded is logged and its
// texture shows the error texture, ready, with GrTex2dLoadFailed true.

#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgMem.h"

// The level of detail (set by GrTextureSetLod) drops that many top levels of
// every file texture that does not ignore it; from GR_TEX_LOD_PLACEHOLDER
// on, such files are not read.
uint32_t GrTextureGetLod();

struct GrTex2dFileParams {
    uint32_t category = GR_TEX2D_CATEGORY;
    // With GR_TEXTURE_PRESIZED: the main-memory image the file decodes into.
    uint32_t format = GR_FORMATS;
    Coord2u dims{0, 0};
    uint32_t levels = 0;
    uint32_t arena = 2;
};
// A handle with one reference for the caller; null only when presized
// memory could not be taken. Flags may not hold GR_TEXTURE_CPU_ONLY or
// GR_TEXTURE_TRANSFER_OWNERSHIP (GR_TEXTURE_BLIT_SOURCE keeps the pixels in
// main memory).
CIGrTexture* GrTex2dCreateFromFileEx(const wchar* name, uint32_t flags, const GrTex2dFileParams& params);
CIGrTexture* GrTex2dCreateFromFile(const wchar* name, uint32_t flags, uint32_t category = GR_TEX2D_CATEGORY);
// Reads the texture's file again; blocking finishes it at once.
void GrTex2dReload(CIGrTexture* texture, bool blocking);
// Finishes a load in flight at once, blocking.
void GrTex2dForceLoad(CIGrTexture* texture);
// File records still loading.
uint32_t GrTex2dGetPendingCount();

struct GrTexImage {
    ImgBits bits;
    uint32_t format;
    Coord2u dims;
    uint32_t levels;
};
// A decoded image made ready for its texture, by the request's key and load
// flags (GrTex2dKeyFlags, GrTex2dLoadFlags) and the level of detail:
// missing levels generated when the key asks for them (as far as the sizes
// halve evenly), the top level
// dropped for low resolution (a one-level request keeps the second level),
// then the level of detail's top levels dropped while at least one more
// level remains. Levels the image never had are not invented. False, with
// the image freed, when memory ran out.
bool GrTex2dCompleteImage(GrTexImage* image, uint32_t keyFlags, uint32_t loadFlags, uint32_t lod);

// The largest width or height of a texture file.
constexpr uint32_t GR_TEX_FILE_MAX_DIM = 8192;

// Decodes a whole texture file for a request of those key flags (the
// levels the key asks for; paletted, non-2-D and too large files refused) and
// completes it (GrTex2dCompleteImage). into, when given, is the block to
// decode into: the file must have its format and size. False with an
// Error line naming displayName when the file is refused.
bool GrTex2dDecodeFile(const uint8_t* bytes, uint32_t size, const char* displayName, uint32_t keyFlags,
                       uint32_t loadFlags, uint32_t lod, const GrTexImage* into, uint32_t category,
                       uint32_t arena, GrTexImage* out);
