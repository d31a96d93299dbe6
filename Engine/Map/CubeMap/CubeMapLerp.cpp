/*
 * Mixes four cube images into a result on the CPU, first reducing all five to the levels and size
 * they have in common. The clamped weights then decide between a plain copy, an integer blend of
 * two images and a float blend of four. A face counter shared by all callers spreads unfinished
 * blends over successive calls, and the returned mask tells the caller which faces changed.
 */
#include "Engine/Map/CubeMap/CubeMapLerp.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstring>

namespace NMap {

namespace {

// Holds the face written last; it is advanced before use.
uint32_t s_faceCounter;

// out = (a wa + b wb) >> 8 per channel, wa for the favoured image.
void Blend2(uint8_t* out, const uint8_t* a, const uint8_t* b, float w, uint32_t bytes) {
    // A weight of 0.7 gives 179 and 77, which add up to 256, so equal inputs come back unchanged.
    const int32_t wa = MathRoundToInt(w * 256.0f);
    const int32_t wb = MathRoundToInt((1.0f - w) * 256.0f);
    for (uint32_t i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(std::min<int32_t>((a[i] * wa + b[i] * wb) >> 8, 255));
}

// t mixes day over night within each pair, then s mixes the source pair over the target pair.
void Blend4(uint8_t* out, const uint8_t* sd, const uint8_t* sn, const uint8_t* td, const uint8_t* tn, float s,
            float t, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i) {
        const float source = sn[i] / 255.0f + (sd[i] / 255.0f - sn[i] / 255.0f) * t;
        const float target = tn[i] / 255.0f + (td[i] / 255.0f - tn[i] / 255.0f) * t;
        const float value = std::clamp(target + (source - target) * s, 0.0f, 1.0f);
        // The cast truncates: 249.9 becomes 249.
        out[i] = static_cast<uint8_t>(value * 255.0f);
    }
}

// Looks at the common levels only, since an image with fewer levels may hold null pointers beyond
// its own.
bool HasPixels(const CubeMapImage& image, uint32_t levels) {
    for (uint32_t f = 0; f < CUBE_MAP_FACES; ++f) {
        for (uint32_t l = 0; l < levels; ++l) {
            if (!image.bits[f][l])
                return false;
        }
    }
    return true;
}

}  // namespace

void CubeMapLerpResetFaceCounter() {
    s_faceCounter = 0;
}

uint32_t CubeMapLerp(CubeMapImage* result, const CubeMapImage& sourceDay, const CubeMapImage& sourceNight,
                     const CubeMapImage& targetDay, const CubeMapImage& targetNight, float sourceWeight,
                     float time) {
    if (!result)
        return 0;
    const CubeMapImage* all[5] = {result, &sourceDay, &sourceNight, &targetDay, &targetNight};
    uint32_t levels = CUBE_MAP_MAX_LEVELS, size = 0xFFFFFFFFu;
    for (const CubeMapImage* image : all) {
        levels = std::min(levels, image->levels);
        size = std::min(size, image->size);
    }
    if (!levels || !size) {
        LogPrintf(LOG_ERROR, u"CubeMapLerp: a cube map has no levels or no size (cubeLevels, cubeDims)");
        return 0;
    }
    // A mismatch is logged but does not stop the blend; it goes on with the smaller value.
    if (levels != result->levels)
        LogPrintf(LOG_ERROR, u"CubeMapLerp: Mismatched cube maps levels");
    if (size != result->size)
        LogPrintf(LOG_ERROR, u"CubeMapLerp: Mismatched cube maps dims");
    // Checked before anything is written and before the counter moves, so a refused call uses up
    // no face.
    for (const CubeMapImage* image : all) {
        if (!HasPixels(*image, levels)) {
            LogPrintf(LOG_ERROR, "CubeMapLerp: a cube map has no pixels (sampleResult->bits != NULL)");
            return 0;
        }
    }
    const float s = std::clamp(sourceWeight, 0.0f, 1.0f);
    const float t = std::clamp(time, 0.0f, 1.0f);
    const bool inProgress = (s > 0 && s < 1) || (t > 0 && t < 1);
    uint32_t mask = CUBE_MAP_ALL_FACES;
    // Six calls in a row renew the whole cube; after face 5 the counter wraps to 0.
    if (inProgress) {
        s_faceCounter = (s_faceCounter + 1) % CUBE_MAP_FACES;
        mask = 1u << s_faceCounter;
    }
    const bool sBetween = s > 0 && s < 1, tBetween = t > 0 && t < 1;
    for (uint32_t f = 0; f < CUBE_MAP_FACES; ++f) {
        if (!(mask & (1u << f)))
            continue;
        for (uint32_t l = 0; l < levels; ++l) {
            // Size 64 at level 2 gives edge 16 and 1024 bytes; the lower bound of 1 keeps small
            // levels at one pixel.
            const uint32_t edge = std::max(size >> l, 1u);
            const uint32_t bytes = edge * edge * 4;
            uint8_t* out = result->bits[f][l];
            const uint8_t* sd = sourceDay.bits[f][l];
            const uint8_t* sn = sourceNight.bits[f][l];
            const uint8_t* td = targetDay.bits[f][l];
            const uint8_t* tn = targetNight.bits[f][l];
            // A weight that is not between 0 and 1 is exactly 0 or 1 after the clamp, so it simply
            // picks a side. With s = 0.5 and t = 1 the two day images are blended by s.
            if (sBetween && tBetween)
                Blend4(out, sd, sn, td, tn, s, t, bytes);
            else if (sBetween)
                Blend2(out, t >= 1 ? sd : sn, t >= 1 ? td : tn, s, bytes);
            else if (tBetween)
                Blend2(out, s >= 1 ? sd : td, s >= 1 ? sn : tn, t, bytes);
            else
                memcpy(out, s >= 1 ? (t >= 1 ? sd : sn) : (t >= 1 ? td : tn), bytes);
        }
    }
    return mask;
}

}  // namespace NMap
