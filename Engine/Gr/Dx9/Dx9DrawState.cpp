/*
 * Turns bit masks and flag words into the values a draw sends, without touching the device. Lights
 * and winds take two steps: a gather function picks table indices from the mask, then a constants
 * function reads the same table through those indices, so the table must not change in between.
 * Depth state and colour-write mask are worked out from the flags alone, with pass flags and draw
 * flags able to ask for the same restrictions.
 */
#include "Engine/Gr/Dx9/Dx9DrawState.h"

#include "Core/Platform/Common/Error.h"

#include <bit>

namespace {

constexpr float DEPTH_BIAS_STEP = 1.0f / 65535.0f;
constexpr float WIND_STRENGTH_SCALE = 200.0f;

// The two pass keys that draw slightly in front.
bool BiasedForward(const uint32_t key[2]) {
    return (key[0] == 0xD816C9EE && key[1] == 0x6584) || (key[0] == 0x64F711EC && key[1] == 0x2C26C0B);
}

// Equal distances would divide by zero and give 1 instead; 30 and 10 give 0.05.
float Reciprocal(float farDist, float nearDist) {
    return farDist == nearDist ? 1.0f : 1.0f / (farDist - nearDist);
}

}  // namespace

void Dx9DrawGatherLights(const Dx9Light* table, uint64_t mask, const float* ownSh, Dx9DrawLights* out) {
    out->pointCount = 0;
    for (auto& row : out->sh)
        row[0] = row[1] = row[2] = row[3] = 0;
    // dominantA and dominantB are not reset here: they mean something only while this weight is
    // above zero, which Dx9DrawLightConstants checks before reading them.
    out->dominantWeight = 0;
    if (mask & DX9_LIGHT_MASK_OWN_SH) {
        ASSERTMSG(ownSh, "item->sh");
        for (uint32_t i = 0; i < 12; ++i)
            out->sh[i / 4][i % 4] += ownSh[i];
        // Without this the loop below would take bit 63 for a table index.
        mask &= ~DX9_LIGHT_MASK_OWN_SH;
    }
    // Clearing the lowest set bit each round visits lights in ascending index: mask 0b1010 gives
    // 1, then 3.
    for (; mask; mask &= mask - 1) {
        const uint32_t index = static_cast<uint32_t>(std::countr_zero(mask));
        const Dx9Light& light = table[index];
        switch (light.kind) {
        case DDI_LIGHT_POINT:
            // Point lights past the eighth are dropped, but the loop goes on because later
            // harmonics lights still add to the sum.
            if (out->pointCount < DX9_DRAW_MAX_POINT_LIGHTS)
                out->point[out->pointCount++] = index;
            break;
        case DDI_LIGHT_SH: {
            const float* v = light.record.values;
            for (uint32_t i = 0; i < 16; ++i)
                out->sh[i / 4][i % 4] += v[i];
            // 16 coefficients, direction, colour, weight, extra value.
            const float weight = v[22];
            // Strictly greater, so on equal weights the lower index stays, and a weight of zero or
            // less is never dominant.
            if (weight > out->dominantWeight) {
                out->dominantWeight = weight;
                out->dominantA[0] = v[16];
                out->dominantA[1] = v[17];
                out->dominantA[2] = v[18];
                out->dominantA[3] = v[23];
                out->dominantB[0] = v[19];
                out->dominantB[1] = v[20];
                out->dominantB[2] = v[21];
                out->dominantB[3] = weight;
            }
            break;
        }
        default:
            ASSERTMSG(false, "No valid case for switch variable 'light.type'");
        }
    }
}

uint32_t Dx9DrawLightConstants(const Dx9Light* table, const Dx9DrawLights& lights, Dx9DrawConstant* out) {
    uint32_t n = 0;
    // Colours take ids 7 to 14 and positions 15 to 22, right up to the harmonics at 23, so a ninth
    // light would run into the next range.
    for (uint32_t i = 0; i < lights.pointCount; ++i) {
        const uint32_t index = lights.point[i];
        ASSERTMSG(index < DX9_LIGHTS, "lightIndex < arrsize(context->lights)");
        const float* v = table[index].record.values;
        out[n++] = {DX_CONST_LIGHT_POSITION + i, {v[0], v[1], v[2], v[7]}};
        out[n++] = {DX_CONST_LIGHT_COLOR + i, {v[3], v[4], v[5], Reciprocal(v[7], v[6])}};
    }
    for (uint32_t i = 0; i < 4; ++i)
        out[n++] = {DX_CONST_SH_SUM + i, {lights.sh[i][0], lights.sh[i][1], lights.sh[i][2], lights.sh[i][3]}};
    if (lights.dominantWeight > 0) {
        out[n++] = {DX_CONST_DOMINANT_A, {lights.dominantA[0], lights.dominantA[1], lights.dominantA[2],
                                          lights.dominantA[3]}};
        out[n++] = {DX_CONST_DOMINANT_B, {lights.dominantB[0], lights.dominantB[1], lights.dominantB[2],
                                          lights.dominantB[3]}};
    } else {
        // Zeros are written rather than skipped, so the count is always twice the point lights
        // plus 6: 12 for three lights.
        out[n++] = {DX_CONST_DOMINANT_A, {0, 0, 0, 0}};
        out[n++] = {DX_CONST_DOMINANT_B, {0, 0, 0, 0}};
    }
    return n;
}

void Dx9DrawGatherWinds(const GrDdiWind* table, uint64_t mask, Dx9DrawWinds* out) {
    out->count = 0;
    // Stops at four winds, lowest indices first: mask 0x3E takes 1 to 4 and leaves out 5.
    for (; mask && out->count < DX9_DRAW_MAX_WINDS; mask &= mask - 1) {
        const uint32_t index = static_cast<uint32_t>(std::countr_zero(mask));
        ASSERTMSG(table[index].kind == 0, "No valid case for switch variable 'wind.type'");
        out->wind[out->count++] = index;
    }
}

uint32_t Dx9DrawWindConstants(const GrDdiWind* table, const Dx9DrawWinds& winds, Dx9DrawConstant* out) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < winds.count; ++i) {
        const uint32_t index = winds.wind[i];
        ASSERTMSG(index < DX9_WINDS, "windIndex < arrsize(context->effectWind)");
        const GrDdiWind& wind = table[index];
        out[n++] = {DX_CONST_WIND_POSITION + i, {wind.position[0], wind.position[1], wind.position[2], -1.0f}};
        out[n++] = {DX_CONST_WIND_PARAMS + i, {wind.outerRadius, Reciprocal(wind.outerRadius, wind.innerRadius),
                                               wind.strength * WIND_STRENGTH_SCALE, -1.0f}};
    }
    return n;
}

Dx9DepthState Dx9DrawDepthState(bool depthDisabled, uint32_t pass, uint32_t passFlags, uint32_t drawFlags,
                                uint32_t shaderFlags, const uint32_t shaderKey[2]) {
    // These defaults are what a disabled depth buffer starts from; the flag tests below still
    // apply to it, and later ones override earlier ones.
    Dx9DepthState state = {DX9_CMP_ALWAYS, 0, 1, 0};
    if (!depthDisabled) {
        state.func = (pass == 0 || (passFlags & 0x10) || (drawFlags & 0x4000)) ? DX9_CMP_LESSEQUAL : DX9_CMP_EQUAL;
        // Shader flag 0x4000 stops depth writes unless 0x2000 is set too and the draw has none of
        // the 0x3800000 bits: shader flags 0x6000 write with draw flags 0, but not with 0x800000.
        state.write = !(shaderFlags & 0x4000) || ((shaderFlags & 0x2000) && !(drawFlags & 0x3800000));
    }
    if ((passFlags & 0x40) || (drawFlags & 0x4000))
        state.write = 0;
    if ((passFlags & 0x20) || (drawFlags & 0x2000))
        state.enable = 0;
    if (drawFlags & 0x100)
        state.func = DX9_CMP_EQUAL;
    // The first matching case sets the bias and they never add up. Pass 2 gets -2/65535 unless
    // draw flag 0x200 hands the choice to the cases below.
    if (pass != 0 && !(drawFlags & 0x200))
        state.bias = -static_cast<float>(pass) * DEPTH_BIAS_STEP;
    else if (BiasedForward(shaderKey))
        state.bias = DEPTH_BIAS_STEP;
    else if ((passFlags & 0x8000) || (drawFlags & 0x80))
        state.bias = -DEPTH_BIAS_STEP;
    return state;
}

uint32_t Dx9DrawColorWriteMask(uint32_t passFlags, uint32_t drawFlags) {
    const bool off = (passFlags & 0x4) || (drawFlags & 0x400);
    const bool alphaOnly = (passFlags & 0x8) || (drawFlags & 0x1000);
    const bool colorOnly = (passFlags & 0x4000) || (drawFlags & 0x800);
    // The two "only" requests may come from different words and together leave no channel: pass
    // flag 0x8 with draw flag 0x800 gives 0.
    if (off || (alphaOnly && colorOnly))
        return 0;
    if (alphaOnly)
        return 8;
    if (colorOnly)
        return 7;
    return 15;
}
