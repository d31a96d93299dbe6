#include "Engine/Gr/GrTexFile.h"

#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgMip.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t s_lod;

Coord2u Shifted(Coord2u dims, uint32_t by) {
    return {std::max(dims.x >> by, 1u), std::max(dims.y >> by, 1u)};
}

// Grows the chain to levels, generating the new smaller levels.
bool Grow(GrTexImage* image, uint32_t levels) {
    ImgBits grown = ImgMemAlloc(image->format, image->dims, levels, IMG_MEM_CATEGORY);
    if (!grown)
        return false;
    for (uint32_t level = 0; level < image->levels; ++level)
        std::memcpy(grown[level], image->bits[level], ImgCalcFmtLevelSize(image->format, image->dims, level));
    ImgMipGenerateLevels(grown, image->format, image->dims, nullptr, image->levels, levels);
    ImgMemFree(image->bits);
    image->bits = grown;
    image->levels = levels;
    return true;
}

// Drops the top drop levels, keeping at most keep of the rest.
bool DropTop(GrTexImage* image, uint32_t drop, uint32_t keep) {
    const Coord2u dims = Shifted(image->dims, drop);
    const uint32_t levels = std::min(keep, image->levels - drop);
    ImgBits bits = ImgMemSetLevelCount(image->bits, image->format, dims, levels);
    if (!bits)
        return false;
    image->bits = bits;
    image->dims = dims;
    image->levels = levels;
    return true;
}

}  // namespace

void GrTextureSetLod(uint32_t lod) {
    // File textures are not loaded from files yet, so none is reloaded.
    s_lod = lod;
}

uint32_t GrTextureGetLod() {
    return s_lod;
}

bool GrTex2dCompleteImage(GrTexImage* image, uint32_t keyFlags, uint32_t loadFlags, uint32_t lod) {
    bool ok = image->bits && image->levels;
    if (ok && (keyFlags & GR_TEX_KEY_GEN_MIPS)) {
        const uint32_t full = ImgCalcFmtLevels(image->format, image->dims);
        if (image->levels < full)
            ok = Grow(image, full);
    }
    if (ok && (loadFlags & GR_TEX_LOAD_DROP_TOP)) {
        if (keyFlags & GR_TEX_KEY_ONE_LEVEL) {
            if (image->levels < 2 && ImgCalcFmtLevels(image->format, image->dims) >= 2)
                ok = Grow(image, 2);
            if (ok && image->levels >= 2)
                ok = DropTop(image, 1, 1);
        } else if (image->levels >= 2) {
            ok = DropTop(image, 1, ImgCalcFmtLevels(image->format, Shifted(image->dims, 1)));
        }
    }
    if (ok && lod && !(keyFlags & GR_TEX_KEY_IGNORE_LOD) && lod + 1 < image->levels)
        ok = DropTop(image, lod, ImgCalcFmtLevels(image->format, Shifted(image->dims, lod)));
    if (!ok && image->bits) {
        ImgMemFree(image->bits);
        image->bits = nullptr;
    }
    return ok;
}
