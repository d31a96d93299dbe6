/*
 * Draws user-interface triangles with pass 0 of a material's shader, from the caller's memory or
 * from a geoset's device buffers. Both draws go through Prepare, which begins a scene if needed,
 * sets the vertex shader, sends the matrices and vertex format and applies the pass, and then
 * through BindLayers for the textures. The order matters: setting the shader yields the registers
 * the matrices go to, and applying the pass yields the samplers the layers go to. The context's
 * vsConstants and the shared stream state record what the device was last given.
 */
#include "Engine/Gr/Dx9/Dx9Ui.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/Dx9/Dx9Buffer.h"
#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrMaterial.h"

#include <cstring>
#include <vector>

// Pure mapping from flag bits to values, with no device access, so it can be checked on its own.
// Flags 0 give additive blending, depth test on and a colour mask of 15.
Dx9UiPassStates Dx9UiPassStatesFor(uint32_t passFlags) {
    Dx9UiPassStates s{};
    s.blendOp = (passFlags & 0x2000) ? DX9_BLENDOP_REVSUBTRACT : DX9_BLENDOP_ADD;
    s.zEnable = (passFlags & 0x20) ? 0 : 1;
    s.zWrite = 0;
    // The alpha bit of the mask is worked out first because two branches below share it: 0x8 alone
    // gives 8, 0x4000 alone gives 7, and both together give 0. 0x4 is tested first and wins over
    // 0x8.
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
    // The marker for no register has to be caught before the word is split, or it would read as
    // first 65535 and count 65535.
    if (word == 0xFFFFFFFFu)
        return 0;
    // Low half is the first register, high half the count: 0x00030004 means registers 4, 5 and 6.
    const uint32_t first = word & 0xFFFF, count = word >> 16;
    ASSERTMSG(first + count <= cacheRegisters, "wIndex + wCount <= arrsize(context->vsConstant)");
    // Holds where the assertion does not stop the program: a range past the cache, or more than
    // the four rows a matrix has, is dropped whole.
    if (first + count > cacheRegisters || count > 4)
        return 0;
    // The range is compared as one block, byte for byte, so a single changed float sends all count
    // rows again. A count of 0 compares equal and writes nothing.
    if (!std::memcmp(cache[first], rows, count * sizeof(rows[0])))
        return 0;
    // The cache must change together with the device; if only one did, a later equal matrix would
    // be skipped wrongly.
    std::memcpy(cache[first], rows, count * sizeof(rows[0]));
    write(user, first, &rows[0][0], count);
    return count;
}

}  // namespace

// Builds both matrices even if just one register word is valid; WriteRows skips the other. The
// cache has to mirror the registers behind write.
uint32_t Dx9UiSetWorldConstants(uint32_t worldWord, uint32_t wvpWord, const float* t,
                                const float uiViewProj[4][4], float (*cache)[4], uint32_t cacheRegisters,
                                Dx9UiConstantWrite write, void* user) {
    if (worldWord == 0xFFFFFFFFu && wvpWord == 0xFFFFFFFFu)
        return 0;
    // The row-vector 4 x 4 of the transform: the 3 x 4 rows become columns.
    float world[4][4] = {};
    // Translation ends up in the bottom row: t[3], the x offset, lands in world[3][0].
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            world[c][r] = t[r * 4 + c];
    world[3][3] = 1;
    float wvp[4][4];
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            float sum = 0;
            // Row vectors multiply from the left, so world comes before view-projection. With an x
            // offset of 5 and a view-projection that scales x by 2, wvp[3][0] is 5 * 2 = 10.
            for (uint32_t k = 0; k < 4; ++k)
                sum += world[r][k] * uiViewProj[k][c];
            wvp[r][c] = sum;
        }
    // Both go to the registers transposed: one row of the column form each.
    float worldT[4][4], wvpT[4][4];
    // After transposing, the translation is the fourth column again, so a shader that takes only
    // three world registers still gets all of it; the row left out is 0, 0, 0, 1.
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            worldT[r][c] = world[c][r];
            wvpT[r][c] = wvp[c][r];
        }
    return WriteRows(worldWord, worldT, cache, cacheRegisters, write, user) +
           WriteRows(wvpWord, wvpT, cache, cacheRegisters, write, user);
}

namespace {

// Indices into the register table that Dx9ShaderSetVertexShader fills in Prepare.
constexpr uint32_t UI_ID_WORLD = 3;
constexpr uint32_t UI_ID_WVP = 5;

// Callback for Dx9UiSetWorldConstants; user is the Dx9Context. It goes straight to the device
// because WriteRows has already updated the cache.
void WriteVs(void* user, uint32_t first, const float* values, uint32_t count) {
    Dx9Context* context = static_cast<Dx9Context*>(user);
    context->device->SetVertexShaderConstantF(first, values, count);
}

// Steps shared by both draws up to the pass: the device is there, a scene
// is begun, the vertex shader set, the world constants and vertex format
// sent, and pass 0 applied; false when nothing is to be drawn (result set).
bool Prepare(Dx9Context* context, uint32_t shaderId, const uint64_t* effectKey, const float* transform,
             uint32_t code, uint32_t drawFlags, bool clearStreams, DxShaderContext** shadersOut,
             DxPassOutputs* pass, uint32_t* result) {
    *result = GR_RESULT_OK;
    // The result is already GR_RESULT_OK here, so a lost device or a vertex format code of 0 skips
    // the draw without an error for the caller.
    if (!context || !context->device || context->devLost || !code)
        return false;
    if (!context->inScene) {
        *result = Dx9BeginScene(context);
        // The lost flag is read again after the scene has begun; if it is now set, the draw ends
        // even with an OK result.
        if (*result != GR_RESULT_OK || context->devLost)
            return false;
    }
    DxShaderContext* shaders = Dx9ShaderContextGet(context);
    if (!shaders)
        return false;
    // A missing effect key counts as key 0. The shader layer takes the key in halves:
    // 0x0000000200000001 gives low 1 and high 2.
    const uint64_t key = effectKey ? *effectKey : 0;
    const uint32_t keyLow = static_cast<uint32_t>(key), keyHigh = static_cast<uint32_t>(key >> 32);
    uint32_t registers[DX_CONST_COUNT];
    // Filled beforehand so that a slot the shader leaves alone holds a known marker and not stack
    // garbage.
    for (uint32_t& word : registers)
        word = DX_INVALID;
    if (!Dx9ShaderSetVertexShader(shaders, shaderId, keyLow, keyHigh, drawFlags, 0, code, 0, 0, 0, nullptr, nullptr,
                                  0, registers, 0))
        return false;
    Dx9UiSetWorldConstants(registers[UI_ID_WORLD], registers[UI_ID_WVP], transform, context->uiTransform,
                           context->vsConstants, DX9_VS_CONSTANTS, WriteVs, context);
    if (rd9::Failed(Dx9FvfSetVertexFormat(context, code)))
        return false;
    // In Direct3D 9 a draw from user memory leaves stream 0 and the index buffer null. Clearing
    // device and record beforehand keeps the two in step; a stale record could make a later
    // buffered draw believe its buffer is still bound.
    if (clearStreams) {
        Dx9StreamState* streams = Dx9DrawStreamState();
        if (streams->stream0) {
            context->device->SetStreamSource(0, nullptr, 0, 0);
            streams->stream0 = nullptr;
            streams->stride0 = 0;
        }
        if (streams->indices) {
            context->device->SetIndices(nullptr);
            streams->indices = nullptr;
        }
    }
    uint32_t last = 1;
    if (!Dx9ShaderApplyPass(shaders, shaderId, 0, keyLow, keyHigh, 0, pass, &last))
        return false;
    Dx9DrawSetUiPassStates(context, pass->effectFlags);
    // Global constants of the pass to their pixel registers.
    if (pass->pixelConstants) {
        // Ids below DX_CONST_COUNT are passed over. The value is used only if the lookup succeeds,
        // and fills the one register named by the word's low half.
        for (const auto& [id, word] : *pass->pixelConstants) {
            float value[4];
            if (id >= DX_CONST_COUNT && Dx9GetGlobalConstant(id, value))
                Dx9SetPsConstant(context, word & 0xFFFF, value);
        }
    }
    *shadersOut = shaders;
    return true;
}

// The collage's layer textures to the pass's samplers.
void BindLayers(Dx9Context* context, uint32_t collageId, const DxPassOutputs& pass) {
    std::vector<void*> layers;
    uint64_t vertexMask = 0;
    uint32_t layerCount = 0;
    // An invalid or unknown collage leaves layerCount at 0, so the first sampler that wants a
    // layer ends the loop below.
    if (collageId != DDI_INVALID_ID && GrIdLookup(DDI_ID_COLLAGE, collageId))
        layerCount = GrCollageGetDeviceTextures(collageId, &layers, &vertexMask);
    // Starts all null: samplers without a layer, and those after an early break, are passed on as
    // null.
    Dx9Texture* pixel[DX_MAX_SAMPLERS] = {};
    const uint32_t samplers = pass.samplerCount < DX_MAX_SAMPLERS ? pass.samplerCount : DX_MAX_SAMPLERS;
    for (uint32_t s = 0; s < samplers; ++s) {
        const uint32_t layer = pass.samplerLayers[s];
        if (layer == DX_INVALID)
            continue;
        ASSERTMSG(layer < layerCount, "layer < layerCount");
        if (layer >= layerCount)
            break;
        pixel[s] = static_cast<Dx9Texture*>(layers[layer]);
    }
    Dx9TexSetSamplers(context, pixel, samplers, nullptr, 0);
}

}  // namespace

uint32_t Dx9UiDrawVertices(Dx9Context* context, const GrDdiDrawUiArgs& args) {
    const uint32_t code = Dx9FvfFromGrFvf(args.fvf);
    const uint32_t stride = GrFvfCalcStride(args.fvf);
    // Fewer than three indices make no triangle; these cases return before any device state is
    // touched.
    if (!args.vertexCount || args.indexCount < 3 || !args.vertices || !args.indices || !stride)
        return GR_RESULT_OK;
    DxShaderContext* shaders = nullptr;
    DxPassOutputs pass;
    uint32_t result;
    if (!Prepare(context, args.shaderId, args.effectKey, args.transform, code, args.drawFlags, true, &shaders, &pass,
                 &result))
        return result;
    BindLayers(context, args.collageId, pass);
    // Leftover indices are dropped: 7 indices draw 2 triangles.
    context->device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 0, args.vertexCount, args.indexCount / 3,
                                            args.indices, rd9::INDEX_FORMAT_16, args.vertices, stride);
    return GR_RESULT_OK;
}

uint32_t Dx9UiDrawGeoset(Dx9Context* context, const GrDdiDrawUiBufferedArgs& args) {
    // Prepare makes the same test, but the geoset is prepared with this context before Prepare
    // runs.
    if (!context || !context->device || context->devLost)
        return GR_RESULT_OK;
    Dx9GeosetOutput geoset = {};
    if (!Dx9BufferPrepareGeoset(context, DDI_INVALID_ID, DDI_INVALID_ID, 0, args.geosetId, args.vertexBufferId,
                                args.shaderNeeds, args.drawFlags, &geoset) ||
        !geoset.vertices || !geoset.indices)
        return GR_RESULT_OK;
    DxShaderContext* shaders = nullptr;
    DxPassOutputs pass;
    uint32_t result;
    if (!Prepare(context, args.shaderId, args.effectKey, args.transform, geoset.deviceFvf, args.drawFlags, false,
                 &shaders, &pass, &result))
        return result;
    BindLayers(context, args.collageId, pass);
    // Buffers are bound after Prepare, which was told to leave the streams as they are.
    Dx9StreamState* streams = Dx9DrawStreamState();
    Dx9BufferSetStream(context, streams, geoset.vertices);
    Dx9BufferSetIndices(context, streams, geoset.indices);
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexSlots = 0;
    Dx9BufferGetRange(geoset.vertices, &firstVertex, &vertexCount);
    Dx9BufferGetRange(geoset.indices, &firstIndex, &indexSlots);
    // Direct3D adds the base vertex to each index: with firstVertex 100, index 2 reads vertex 102.
    // The triangle count comes from the geoset, not from the size of the index range.
    context->device->DrawIndexedPrimitive(rd9::PRIMITIVE_TRIANGLELIST, static_cast<int32_t>(firstVertex), 0,
                                          vertexCount, firstIndex, geoset.indexCount / 3);
    return GR_RESULT_OK;
}
