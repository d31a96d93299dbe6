#include "Engine/Gr/Dx9/Dx9Ui.h"

#include "Core/Platform/Common/Error.h"

#include <cstring>

Dx9UiPassStates Dx9UiPassStatesFor(uint32_t passFlags) {
    Dx9UiPassStates s{};
    s.blendOp = (passFlags & 0x2000) ? DX9_BLENDOP_REVSUBTRACT : DX9_BLENDOP_ADD;
    s.zEnable = (passFlags & 0x20) ? 0 : 1;
    s.zWrite = 0;
    const uint32_t alpha = (passFlags & 0x4000) ? 0 : 8;
    if (passFlags & 0x4)
        s.colorWrite = 0;
    else if (passFlags & 0x8)
        s.colorWrite = alpha;
    else
        s.colorWrite = 7 | alpha;
    s.depthBias = 0;
    return s;
}

namespace {

// Writes the rows that differ from the cache; the registers written.
uint32_t WriteRows(uint32_t word, const float rows[4][4], float (*cache)[4], uint32_t cacheRegisters,
                   Dx9UiConstantWrite write, void* user) {
    if (word == 0xFFFFFFFFu)
        return 0;
    const uint32_t first = word & 0xFFFF, count = word >> 16;
    ASSERTMSG(first + count <= cacheRegisters, "wIndex + wCount <= arrsize(context->vsConstant)");
    if (first + count > cacheRegisters || count > 4)
        return 0;
    if (!std::memcmp(cache[first], rows, count * sizeof(rows[0])))
        return 0;
    std::memcpy(cache[first], rows, count * sizeof(rows[0]));
    write(user, first, &rows[0][0], count);
    return count;
}

}  // namespace

uint32_t Dx9UiSetWorldConstants(uint32_t worldWord, uint32_t wvpWord, const float* t,
                                const float uiViewProj[4][4], float (*cache)[4], uint32_t cacheRegisters,
                                Dx9UiConstantWrite write, void* user) {
    if (worldWord == 0xFFFFFFFFu && wvpWord == 0xFFFFFFFFu)
        return 0;
    // The row-vector 4 x 4 of the transform: the 3 x 4 rows become columns.
    float world[4][4] = {};
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            world[c][r] = t[r * 4 + c];
    world[3][3] = 1;
    float wvp[4][4];
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            float sum = 0;
            for (uint32_t k = 0; k < 4; ++k)
                sum += world[r][k] * uiViewProj[k][c];
            wvp[r][c] = sum;
        }
    // Both go to the registers transposed: one row of the column form each.
    float worldT[4][4], wvpT[4][4];
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            worldT[r][c] = world[c][r];
            wvpT[r][c] = wvp[c][r];
        }
    return WriteRows(worldWord, worldT, cache, cacheRegisters, write, user) +
           WriteRows(wvpWord, wvpT, cache, cacheRegisters, write, user);
}
